// The skeleton reader and runtime: any text either reads as a skeleton or fails with a
// SkeletonDataException; a skeleton that reads poses, plays every animation, wears every
// skin and measures its bounds without crashing.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonDataException.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    std::shared_ptr<const engine::SkeletonData> data;
    try {
        data = engine::SkeletonData::Load(text, "fuzz.json");
    } catch (const engine::SkeletonDataException&) {
        return 0;
    }
    engine::Skeleton skeleton(data);
    engine::AnimationState state(data);
    bool loop = false;
    for (const auto& animation : data->Animations()) {
        auto entry = state.SetAnimation(0, *animation, loop);
        entry->OnEvent = [](engine::TrackEntry&, const engine::SkeletonEvent&) {};
        entry->OnComplete = [&state](engine::TrackEntry&) { state.SetEmptyAnimation(0, 0.1f); };
        for (const float step : {0.0f, 0.37f, 5.0f, 1e6f}) {
            state.Update(step);
            state.Apply(skeleton);
            skeleton.UpdateWorldTransform();
            (void)skeleton.Bounds();
        }
        loop = !loop;
    }
    for (const auto& skin : data->Skins()) {
        skeleton.SetSkin(skin);
        skeleton.SetSlotsToSetupPose();
        skeleton.UpdateWorldTransform();
        (void)skeleton.Bounds();
    }
    return 0;
}
