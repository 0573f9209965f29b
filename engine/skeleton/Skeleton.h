// One posed instance of a skeleton's data: the local pose and world transform of every
// bone, and the colour and attachment of every slot, dressed by a skin. Many instances
// share one data.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/skeleton/RegionAttachment.h"

namespace engine {

class SkeletonData;
class Skin;

class Skeleton {
public:
    struct BonePose {
        float x = 0;
        float y = 0;
        float rotation = 0;
        float scaleX = 1;
        float scaleY = 1;
    };
    struct Bone {
        int parent = -1;
        BonePose setup;
        BonePose pose;
        Affine2 world;  // skeleton space
    };
    struct Slot {
        int bone = 0;
        Color color = Color::White();
        const RegionAttachment* attachment = nullptr;
    };

    explicit Skeleton(std::shared_ptr<const SkeletonData> data);

    const SkeletonData& Data() const { return *_data; }
    const std::shared_ptr<const SkeletonData>& DataPointer() const { return _data; }
    std::span<Bone> Bones() { return _bones; }
    std::span<const Bone> Bones() const { return _bones; }
    std::span<Slot> Slots() { return _slots; }
    std::span<const Slot> Slots() const { return _slots; }

    // The skin that dresses the slots (the data's "default" skin answers after it); null
    // leaves only the default. A skin in use must not change: build a new one instead.
    void SetSkin(std::shared_ptr<const Skin> skin);
    const Skin* GetSkin() const { return _skin.get(); }
    // The skin itself, to dress another skeleton of the same data with it.
    const std::shared_ptr<const Skin>& SkinPointer() const { return _skin; }
    // Counts skin changes, so that caches of attachments know when to forget them.
    std::uint64_t SkinGeneration() const { return _skinGeneration; }

    void SetToSetupPose();
    void SetBonesToSetupPose();
    // Setup colours and setup attachments, looked up in the current skin.
    void SetSlotsToSetupPose();
    // Only the attachments (every frame, before the animations apply theirs).
    void SetSlotAttachmentsToSetupPose();
    // The named attachment (nullptr empties the slot).
    void SetAttachment(int slotIndex, const std::string* attachmentName);
    const RegionAttachment* FindAttachment(int slotIndex, const std::string& name) const;

    void UpdateWorldTransform();
    // The bounds of every drawn rectangle in skeleton space; a zero rectangle at the
    // origin when nothing is drawn.
    Rect Bounds() const;

private:
    std::shared_ptr<const SkeletonData> _data;
    std::shared_ptr<const Skin> _skin;
    std::vector<Bone> _bones;
    std::vector<Slot> _slots;
    std::vector<const RegionAttachment*> _setupAttachments;
    std::uint64_t _skinGeneration = 0;
};

}  // namespace engine
