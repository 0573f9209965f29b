/*
 * Keeps a list of attachments per slot, searched linearly by name. SetAttachment is what keeps a
 * name single within a slot, and AddSkin goes through it, so a merge overwrites matches and
 * appends the rest.
 */
#include "engine/skeleton/Skin.h"

namespace engine {

void Skin::SetAttachment(int slotIndex, const RegionAttachment& attachment) {
    if (slotIndex < 0)
        return;
    // Slots below the index get empty lists: index 5 on an empty skin makes six.
    if (static_cast<std::size_t>(slotIndex) >= _bySlot.size()) {
        _bySlot.resize(static_cast<std::size_t>(slotIndex) + 1);
    }
    auto& list = _bySlot[static_cast<std::size_t>(slotIndex)];
    for (RegionAttachment& existing : list) {
        if (existing.name == attachment.name) {
            existing = attachment;
            return;
        }
    }
    // Growing the list can move its attachments, so pointers GetAttachment gave for this slot may
    // not outlive it.
    list.push_back(attachment);
}

void Skin::AddSkin(const Skin& other) {
    if (&other == this)
        return;
    for (std::size_t slot = 0; slot < other._bySlot.size(); ++slot) {
        for (const RegionAttachment& a : other._bySlot[slot])
            SetAttachment(static_cast<int>(slot), a);
    }
}

const RegionAttachment* Skin::GetAttachment(int slotIndex, const std::string& name) const {
    if (slotIndex < 0 || static_cast<std::size_t>(slotIndex) >= _bySlot.size())
        return nullptr;
    for (const RegionAttachment& a : _bySlot[static_cast<std::size_t>(slotIndex)]) {
        if (a.name == name)
            return &a;
    }
    return nullptr;
}

int Skin::AttachmentCount() const {
    int count = 0;
    for (const auto& list : _bySlot)
        count += static_cast<int>(list.size());
    return count;
}

}  // namespace engine
