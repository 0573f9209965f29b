/*
 * Keeps one instance's bone poses and slot looks, starting from the setup values in the shared
 * data. Local poses become world transforms in UpdateWorldTransform, which must run after the
 * poses change and before Bounds reads them. Attachments are found by name in the skin, and
 * SetSlotsToSetupPose keeps the results for the cheaper reset done each frame. SetSkin alone
 * leaves the slots and those kept results as they were, so SetSlotsToSetupPose has to follow it.
 */
#include "engine/skeleton/Skeleton.h"

#include <algorithm>
#include <cmath>

#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/Skin.h"

namespace engine {

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : _data(std::move(data)) {
    const auto& bones = _data->Bones();
    _bones.resize(bones.size());
    for (std::size_t i = 0; i < bones.size(); ++i) {
        const SkeletonData::BoneData& b = bones[i];
        _bones[i].parent = b.parent;
        _bones[i].setup = {b.x, b.y, b.rotation, b.scaleX, b.scaleY};
        _bones[i].pose = _bones[i].setup;
    }
    _slots.resize(_data->Slots().size());
    _setupAttachments.resize(_slots.size(), nullptr);
    SetToSetupPose();
    UpdateWorldTransform();
}

void Skeleton::SetSkin(std::shared_ptr<const Skin> skin) {
    _skin = std::move(skin);
    ++_skinGeneration;
}

const RegionAttachment* Skeleton::FindAttachment(int slotIndex, const std::string& name) const {
    if (_skin) {
        if (const RegionAttachment* a = _skin->GetAttachment(slotIndex, name))
            return a;
    }
    // The default skin is skipped when it is also the current one, as it has already been asked.
    if (const Skin* fallback = _data->DefaultSkin(); fallback && fallback != _skin.get()) {
        return fallback->GetAttachment(slotIndex, name);
    }
    return nullptr;
}

void Skeleton::SetToSetupPose() {
    SetBonesToSetupPose();
    SetSlotsToSetupPose();
}

void Skeleton::SetBonesToSetupPose() {
    for (Bone& b : _bones)
        b.pose = b.setup;
}

void Skeleton::SetSlotsToSetupPose() {
    const auto& slots = _data->Slots();
    for (std::size_t i = 0; i < slots.size(); ++i) {
        _slots[i].bone = slots[i].bone;
        _slots[i].color = slots[i].color;
        const std::string& name = slots[i].attachment;
        _setupAttachments[i] = name.empty() ? nullptr : FindAttachment(static_cast<int>(i), name);
        _slots[i].attachment = _setupAttachments[i];
    }
}

// Copies the kept pointers without any lookup by name and leaves the colours alone.
void Skeleton::SetSlotAttachmentsToSetupPose() {
    for (std::size_t i = 0; i < _slots.size(); ++i)
        _slots[i].attachment = _setupAttachments[i];
}

void Skeleton::SetAttachment(int slotIndex, const std::string* attachmentName) {
    if (slotIndex < 0 || static_cast<std::size_t>(slotIndex) >= _slots.size())
        return;
    _slots[static_cast<std::size_t>(slotIndex)].attachment =
        attachmentName ? FindAttachment(slotIndex, *attachmentName) : nullptr;
}

void Skeleton::UpdateWorldTransform() {
    for (Bone& b : _bones) {
        const Affine2 local =
            Affine2::TRS({b.pose.x, b.pose.y}, b.pose.rotation, {b.pose.scaleX, b.pose.scaleY});
        // One pass is enough because the reader accepts only an earlier bone as parent, so the
        // parent's world is already new here.
        b.world = b.parent < 0 ? local : _bones[static_cast<std::size_t>(b.parent)].world * local;
    }
}

Rect Skeleton::Bounds() const {
    bool any = false;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (const Slot& slot : _slots) {
        if (!slot.attachment)
            continue;
        const Affine2& m = _bones[static_cast<std::size_t>(slot.bone)].world;
        for (const Vec2& c : slot.attachment->corners) {
            const Vec2 p = m.Apply(c);
            // A corner that is not finite would spoil the minimum and maximum, so it is left out.
            if (!std::isfinite(p.x) || !std::isfinite(p.y))
                continue;
            // The first point sets both ends; starting from zero would stretch a span of 10..20 to
            // 0..20.
            if (!any) {
                x0 = x1 = p.x;
                y0 = y1 = p.y;
                any = true;
            }
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y);
            y1 = std::max(y1, p.y);
        }
    }
    if (!any)
        return {0, 0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace engine
