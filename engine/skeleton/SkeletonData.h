// The shared, read-only data of a skeleton file in our format (docs/skeleton-format.md):
// bones, slots in draw order, skins, events, animations in file order and the mix
// times. Many graphics share one data, and a data is compared by identity (the same
// pointer is the same data). Reading checks everything a runtime relies on and throws
// SkeletonDataException naming the file and the place in it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/skeleton/Animation.h"
#include "engine/skeleton/Skin.h"

namespace engine {

class SkeletonData {
public:
    struct BoneData {
        std::string name;
        int parent = -1;
        float x = 0;
        float y = 0;
        float rotation = 0;
        float scaleX = 1;
        float scaleY = 1;
    };
    struct SlotData {
        std::string name;
        int bone = 0;
        Color color = Color::White();
        std::string attachment;  // the setup attachment; empty for none
    };
    struct MixPair {
        std::string from;
        std::string to;
        float duration = 0;
    };

    // Reads a file's text; fileName names it in errors.
    static std::shared_ptr<const SkeletonData> Load(std::string_view json,
                                                    const std::string& fileName);
    static std::shared_ptr<const SkeletonData> LoadFile(const std::string& path);

    const std::string& Name() const { return _name; }
    const std::vector<std::string>& Atlases() const { return _atlases; }
    // The setup pose's bounds from the file, in drawing units.
    Rect FileBounds() const { return _bounds; }
    const std::vector<BoneData>& Bones() const { return _bones; }
    const std::vector<SlotData>& Slots() const { return _slots; }
    const std::vector<std::shared_ptr<const Skin>>& Skins() const { return _skins; }
    const std::vector<std::string>& EventNames() const { return _events; }
    // In file order.
    const std::vector<std::unique_ptr<Animation>>& Animations() const { return _animations; }

    int FindBone(const std::string& name) const;
    int FindSlot(const std::string& name) const;
    // Case-sensitive, by the whole name ("helm/helm_10001"); null when absent.
    std::shared_ptr<const Skin> FindSkin(const std::string& name) const;
    const Animation* FindAnimation(const std::string& name) const;
    bool HasEvent(const std::string& name) const;
    // The skin named "default", or null.
    const Skin* DefaultSkin() const { return _defaultSkin; }

    float DefaultMix() const { return _defaultMix; }
    // The mix when `to` replaces `from`: a named pair's, else the default.
    float MixDuration(const std::string& from, const std::string& to) const;

private:
    friend class SkeletonDataReader;

    std::string _name;
    std::vector<std::string> _atlases;
    Rect _bounds;
    std::vector<BoneData> _bones;
    std::vector<SlotData> _slots;
    std::vector<std::shared_ptr<const Skin>> _skins;
    const Skin* _defaultSkin = nullptr;
    std::vector<std::string> _events;
    std::vector<std::unique_ptr<Animation>> _animations;
    float _defaultMix = 0;
    std::vector<MixPair> _mixPairs;
};

}  // namespace engine
