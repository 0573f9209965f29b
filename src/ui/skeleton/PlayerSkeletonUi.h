// The player's figure: the avatar dressed in the current personality and equipment, and
// beside it the pet the player brings. Home-style screens (home, equipment, interior)
// keep the idle loop continuous across screens: each stores the progress of both loops
// when it is left and the next one resumes from there. The progress lives in the
// player's view record, in memory only, so a launch starts both loops from 0.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/skeleton/SkeletonGraphic.h"

namespace quorbit {

class PlayerSkeletonUi : public engine::Component {
public:
    // The pet's own playback speed, and the avatar's speed in home-style screens.
    static constexpr float PetSkeletonAnimationTimeScaleBase = 0.8f;
    static constexpr float AnimationTimeScale = 0.7f;
    static constexpr const char* WaitAnimationName = "wait";

    // The widget on an object with two graphics the screen's layout made.
    static PlayerSkeletonUi* Attach(engine::Object& object, engine::SkeletonGraphic& playerSkeleton,
                                    engine::SkeletonGraphic& petSkeleton);
    // Makes both graphics under the object from the art build's avatar and monster
    // skeletons: the avatar at `playerAt`, the pet at `petAt` (local positions).
    static PlayerSkeletonUi* Create(engine::Object& object, engine::Vec2 playerAt,
                                    engine::Vec2 petAt, float scale = 1.0f);

    // Dresses the avatar and plays its idle loop; shows the brought pet in its skin, or
    // hides the pet graphic when none is brought.
    void Init();
    // Both idle loops at the home-style speeds, resumed at the stored progress.
    void ApplyHomeAnimation();
    // Stores both loops' progress for the next home-style screen.
    void SavePlayerSkeletonAnimRate();

    engine::SkeletonGraphic* PlayerSkeleton() const { return _playerSkeleton.Get(); }
    engine::SkeletonGraphic* PetSkeleton() const { return _petSkeleton.Get(); }

    std::string TypeName() const override { return "quorbit::PlayerSkeletonUi"; }

private:
    engine::Handle<engine::SkeletonGraphic> _playerSkeleton;
    engine::Handle<engine::SkeletonGraphic> _petSkeleton;
};

}  // namespace quorbit
