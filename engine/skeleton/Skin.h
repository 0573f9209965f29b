// A named set of attachments: for each slot, attachments by name. The skins of a file
// belong to its data; a game can make its own skin and add others to it, where a later
// skin's attachment wins over an earlier one's for the same slot and name.
#pragma once

#include <string>
#include <vector>

#include "engine/skeleton/RegionAttachment.h"

namespace engine {

class Skin {
public:
    explicit Skin(std::string name) : _name(std::move(name)) {}

    const std::string& Name() const { return _name; }
    // Adds or replaces an attachment of a slot.
    void SetAttachment(int slotIndex, const RegionAttachment& attachment);
    // Every attachment of another skin, replacing those of the same slot and name.
    void AddSkin(const Skin& other);
    // The attachment of a slot by name, or nullptr.
    const RegionAttachment* GetAttachment(int slotIndex, const std::string& name) const;
    // How many attachments the skin holds.
    int AttachmentCount() const;
    // Calls f(slotIndex, attachment) for every attachment.
    template <class F>
    void ForEachAttachment(F&& f) const {
        for (std::size_t slot = 0; slot < _bySlot.size(); ++slot)
            for (const RegionAttachment& a : _bySlot[slot])
                f(static_cast<int>(slot), a);
    }
    bool IsEmpty() const { return AttachmentCount() == 0; }

private:
    std::string _name;
    std::vector<std::vector<RegionAttachment>> _bySlot;
};

}  // namespace engine
