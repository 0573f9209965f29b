/*
 * Turns keyframe timelines into a skeleton's pose at a given time. Apply starts each bone and slot
 * from its setup values, puts the sampled keys on top, then either overwrites what the skeleton
 * holds or moves it part of the way there. Sampling finds the two keys around the time and eases
 * between them by the earlier key's curve. The timeline tables must be sized before a reader fills
 * them, and sampling relies on keys sorted by time.
 */
#include "engine/skeleton/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine {
namespace {

// The value of a timeline at a time; count channels are blended.
std::array<float, 4> Sample(const std::vector<Animation::Key>& keys, float time, int count) {
    // Callers check that the timeline has keys, since front() on an empty one is undefined. This
    // test and the next also keep the search below strictly inside the list, so both next and next
    // - 1 exist.
    if (time <= keys.front().time)
        return keys.front().values;
    if (time >= keys.back().time)
        return keys.back().values;
    // The last key at or before time.
    const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                       [](float t, const Animation::Key& k) { return t < k.time; });
    const Animation::Key& k1 = *next;
    const Animation::Key& k0 = *(next - 1);
    const float span = k1.time - k0.time;
    // Linear keys at times 1 and 3 with values 10 and 30, sampled at 1.5, give f = 0.25 and so 15.
    const float f = span > 0 ? k0.curve.Apply((time - k0.time) / span) : 1;
    std::array<float, 4> out = k0.values;
    for (int c = 0; c < count; ++c) {
        const auto i = static_cast<std::size_t>(c);
        out[i] += (k1.values[i] - k0.values[i]) * f;
    }
    return out;
}

// The way from a to b the short way round, in degrees.
float AngleDelta(float a, float b) {
    // From 350 to 10 the remainder is -340, which the wrap below turns into +20.
    float d = std::fmod(b - a, 360.0f);
    if (d > 180)
        d -= 360;
    if (d < -180)
        d += 360;
    return d;
}

}  // namespace

float Animation::Curve::Apply(float t) const {
    if (kind == Kind::Linear)
        return t;
    if (kind == Kind::Stepped)
        return t >= 1 ? 1.0f : 0.0f;
    // Solve x(s) = t on the cubic from (0,0) over the two control points to (1,1).
    const float x1 = bezier[0], y1 = bezier[1], x2 = bezier[2], y2 = bezier[3];
    auto bx = [&](float s) {
        const float u = 1 - s;
        return 3 * u * u * s * x1 + 3 * u * s * s * x2 + s * s * s;
    };
    float lo = 0, hi = 1;
    // Halving finds s only while x rises with it, which holds for control points with x1 and x2
    // within 0..1. After 24 halvings the bracket is about 2^-24 wide.
    for (int i = 0; i < 24; ++i) {
        const float mid = (lo + hi) * 0.5f;
        (bx(mid) < t ? lo : hi) = mid;
    }
    const float s = (lo + hi) * 0.5f;
    const float u = 1 - s;
    return 3 * u * u * s * y1 + 3 * u * s * s * y2 + s * s * s;
}

void Animation::SetBoneTimelines(std::size_t boneCount, std::size_t slotCount) {
    // Discards timelines filled in earlier; Bone() and Slot() throw for an index outside these
    // sizes.
    _bones.assign(boneCount, {});
    _slots.assign(slotCount, {});
}

void Animation::AddEvent(SkeletonEvent event) {
    // Inserting after equal times keeps their order of arrival. AnimationState::Collect stops at
    // the first event past its window, so it would miss events in an unsorted list.
    const auto at = std::upper_bound(_events.begin(), _events.end(), event.time,
                                     [](float t, const SkeletonEvent& e) { return t < e.time; });
    _events.insert(at, std::move(event));
}

const Animation& Animation::Empty() {
    static const Animation empty(EmptyName, 0);
    return empty;
}

void Animation::Apply(Skeleton& skeleton, float time, float alpha, bool withAttachments) const {
    // Written this way round so that a NaN alpha is turned away too.
    if (!(alpha > 0))
        return;
    const bool full = alpha >= 1;
    auto bones = skeleton.Bones();
    for (std::size_t i = 0; i < bones.size(); ++i) {
        Skeleton::Bone& bone = bones[i];
        const Skeleton::BonePose& setup = bone.setup;
        // Bones without keys keep this setup target, so they return to the setup pose instead of
        // holding an earlier animation's.
        Skeleton::BonePose target = setup;
        if (i < _bones.size()) {
            const BoneTimelines& t = _bones[i];
            if (!t.rotate.empty())
                target.rotation += Sample(t.rotate, time, 1)[0];
            if (!t.translate.empty()) {
                const auto v = Sample(t.translate, time, 2);
                target.x += v[0];
                target.y += v[1];
            }
            if (!t.scale.empty()) {
                const auto v = Sample(t.scale, time, 2);
                target.scaleX *= v[0];
                target.scaleY *= v[1];
            }
        }
        if (full) {
            bone.pose = target;
        } else {
            Skeleton::BonePose& p = bone.pose;
            p.x += (target.x - p.x) * alpha;
            p.y += (target.y - p.y) * alpha;
            // With the pose at 350, a target of 10 and alpha 0.5, this gives 360, not 180; the
            // stored angle may therefore leave 0..360.
            p.rotation += AngleDelta(p.rotation, target.rotation) * alpha;
            p.scaleX += (target.scaleX - p.scaleX) * alpha;
            p.scaleY += (target.scaleY - p.scaleY) * alpha;
        }
    }
    auto slots = skeleton.Slots();
    for (std::size_t i = 0; i < slots.size(); ++i) {
        Skeleton::Slot& slot = slots[i];
        Color target = skeleton.Data().Slots()[i].color;
        const SlotTimelines* t = i < _slots.size() ? &_slots[i] : nullptr;
        if (t && !t->color.empty()) {
            const auto v = Sample(t->color, time, 4);
            // Colour keys replace the setup colour, unlike bone keys, which add to or multiply the
            // setup pose.
            target = {v[0], v[1], v[2], v[3]};
        }
        if (full) {
            slot.color = target;
        } else {
            slot.color = {slot.color.r + (target.r - slot.color.r) * alpha,
                          slot.color.g + (target.g - slot.color.g) * alpha,
                          slot.color.b + (target.b - slot.color.b) * alpha,
                          slot.color.a + (target.a - slot.color.a) * alpha};
        }
        // Attachments cannot be blended, so they switch at once for any alpha above 0.
        if (withAttachments && t && !t->attachment.empty()) {
            // The last key at or before the time holds (before the first, the first).
            const auto& keys = t->attachment;
            auto next =
                std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float tt, const AttachmentKey& k) { return tt < k.time; });
            const AttachmentKey& key = next == keys.begin() ? keys.front() : *(next - 1);
            skeleton.SetAttachment(static_cast<int>(i), key.name ? &*key.name : nullptr);
        }
    }
}

}  // namespace engine
