// A named animation of a skeleton: per bone, rotate / translate / scale timelines
// relative to the setup pose; per slot, attachment and colour timelines; and events. A
// timeline holds its first key's value before it and its last key's after it.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/skeleton/SkeletonEvent.h"

namespace engine {

class Skeleton;

class Animation {
public:
    struct Curve {
        enum class Kind { Linear, Stepped, Bezier };
        Kind kind = Kind::Linear;
        std::array<float, 4> bezier{0, 0, 1, 1};
        // The eased fraction of the way to the next key.
        float Apply(float t) const;
    };
    struct Key {
        float time = 0;
        std::array<float, 4> values{0, 0, 0, 0};  // angle | x, y | r, g, b, a
        Curve curve;
    };
    struct AttachmentKey {
        float time = 0;
        std::optional<std::string> name;  // none empties the slot
    };
    struct BoneTimelines {
        std::vector<Key> rotate, translate, scale;
        bool Empty() const { return rotate.empty() && translate.empty() && scale.empty(); }
    };
    struct SlotTimelines {
        std::vector<AttachmentKey> attachment;
        std::vector<Key> color;
    };

    Animation(std::string name, float duration) : _name(std::move(name)), _duration(duration) {}

    const std::string& Name() const { return _name; }
    float Duration() const { return _duration; }
    const std::vector<SkeletonEvent>& Events() const { return _events; }

    // Poses the skeleton at a time of the animation (0..duration). With alpha below 1
    // the pose moves only that fraction of the way from what the skeleton holds now,
    // and bones and colours the animation does not key move towards the setup pose.
    // Attachment keys apply when withAttachments is set.
    void Apply(Skeleton& skeleton, float time, float alpha, bool withAttachments) const;

    // Building (the file reader).
    void SetBoneTimelines(std::size_t boneCount, std::size_t slotCount);
    BoneTimelines& Bone(std::size_t index) { return _bones.at(index); }
    SlotTimelines& Slot(std::size_t index) { return _slots.at(index); }
    const BoneTimelines* BoneTimelinesOf(std::size_t index) const {
        return index < _bones.size() ? &_bones[index] : nullptr;
    }
    void AddEvent(SkeletonEvent event);

    // The empty animation: no keys, length 0, its own name.
    static const Animation& Empty();
    static constexpr const char* EmptyName = "<empty>";

private:
    std::string _name;
    float _duration;
    std::vector<BoneTimelines> _bones;   // one per bone of the skeleton (maybe empty)
    std::vector<SlotTimelines> _slots;   // one per slot
    std::vector<SkeletonEvent> _events;  // by time, file order for equal times
};

}  // namespace engine
