// How every screen drives its skeletons. Everything plays on track 0; an animation that
// already plays with the same loop flag is not restarted (its handlers stay, the new ones
// are not attached); and the avatar and the monsters are dressed by composing skins whose
// names follow fixed patterns (a name the data lacks is skipped).
//
// A non-looping animation that has played to its end counts as no longer playing: asking
// for it again restarts it with the new handlers, so that a caller waiting for its
// completion is always answered.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "data/master/MasterDataEnums.h"
#include "engine/core/Math.h"
#include "engine/skeleton/SkeletonGraphic.h"
#include "engine/skeleton/TrackEntry.h"
#include "ui/list/SortScrollListCellAnimationBaseData.h"

namespace quorbit {

class AvatarData;

class SkeletonExtension {
public:
    using Entry = std::shared_ptr<engine::TrackEntry>;

    static constexpr int TrackIndex = 0;
    static constexpr const char* BaseSkinName = "base_skin";

    // ---- playing
    static Entry PlayAnimation(engine::SkeletonGraphic& graphic, const std::string& animationName,
                               bool loop, engine::TrackEntry::CompleteHandler onComplete = {},
                               engine::TrackEntry::EventHandler onEvent = {});
    static void ClearAnimation(engine::SkeletonGraphic& graphic);
    // Plays a non-looping animation again and again: first after a pause drawn from
    // [minDelay, maxDelay] (or at once from a progress, resuming an interrupted one), then
    // after pauses drawn from [minInterval, maxInterval], for as long as the graphic lives.
    static void PlayAnimationWithInterval(engine::SkeletonGraphic& graphic,
                                          const std::string& animationName, float minDelay,
                                          float maxDelay, float minInterval, float maxInterval,
                                          std::optional<float> currentAnimationTimeRate = {});
    static Entry PlayNextAnimation(engine::SkeletonGraphic& graphic, bool loop);

    // ---- progress and speed
    // Looping: the fraction of the current loop; otherwise track time / duration (above 1
    // past the end); 0 without an entry or for a zero duration.
    static float GetCurrentAnimationTrackTimeRate(const engine::SkeletonGraphic& graphic);
    static void SetCurrentAnimationTrackTimeRate(engine::SkeletonGraphic& graphic, float rate);
    static void SetCurrentAnimationTrackTimeRateRandomly(engine::SkeletonGraphic& graphic);
    static void SetCurrentAnimationTrackTime(engine::SkeletonGraphic& graphic, float time);
    static Entry PauseAnimation(engine::SkeletonGraphic& graphic);
    static Entry ResumeAnimation(engine::SkeletonGraphic& graphic, float timeScale);
    static Entry SetCurrentTrackEntryTimeScale(engine::SkeletonGraphic& graphic, float timeScale);
    static float GetCurrentTrackEntryTimeScale(const engine::SkeletonGraphic& graphic);
    static Entry GetCurrentTrackEntry(const engine::SkeletonGraphic& graphic);
    static std::string GetCurrentAnimName(const engine::SkeletonGraphic& graphic);
    // The progress and speed of the current entry; both absent without one, so that a
    // snapshot of an empty cell never freezes the figure it is applied to.
    static SortScrollListCellAnimationBaseData GetAnimationDataForScrollListCell(
        const engine::SkeletonGraphic& graphic);
    // Only a snapshot with both values moves the progress and sets the speed.
    static void SetAnimationDataForScrollListCell(engine::SkeletonGraphic& graphic,
                                                  const SortScrollListCellAnimationBaseData& data);
    // The time of the first key of an event in an animation; "Invalid event name" when
    // there is none.
    static float GetEventTime(const engine::SkeletonGraphic& graphic,
                              const std::string& animationName, const std::string& eventName);

    // ---- skins and data
    static void ChangeSkeletonDataAsset(engine::SkeletonGraphic& graphic,
                                        std::shared_ptr<const engine::SkeletonData> data);
    static void ChangeSkin(engine::SkeletonGraphic& graphic, const std::string& skinName);
    static void ChangeSkin(engine::SkeletonGraphic& graphic,
                           std::shared_ptr<const engine::Skin> skin);
    // Dresses the player's avatar; an unknown personality throws NotFoundException naming
    // its id.
    static void ReloadAvatar(engine::SkeletonGraphic& graphic, const AvatarData& avatarData);
    // The skin ReloadAvatar dresses the avatar of this data in; throws as it does.
    static std::shared_ptr<const engine::Skin> AvatarSkin(const engine::SkeletonData& data,
                                                          const AvatarData& avatarData);
    static void ReloadMonsterSkin(engine::SkeletonGraphic& graphic, std::int32_t monsterId);
    // The skin ReloadMonsterSkin dresses a monster in: the base skin with the monster's own.
    static std::shared_ptr<const engine::Skin> MonsterSkin(const engine::SkeletonData& data,
                                                           std::int32_t monsterId);

    // ---- geometry
    // The skeleton's current bounds (drawing units are layout units); a zero rectangle
    // at the origin when nothing is drawn.
    static engine::Rect GetRect(const engine::SkeletonGraphic& graphic);
    static engine::Vec2 GetCenterWorldPos(const engine::SkeletonGraphic& graphic);

    // ---- the skin names the code asks for
    static std::string EquipmentSkinName(EquipmentPosition position, std::int32_t equipmentId);
    static std::string VariantSkinName(const std::string& skinName, std::int32_t suffix);
    static std::string HeadSkinName(std::int32_t spineHeadId);
    static std::string MonsterSkinName(std::int32_t monsterId);
};

}  // namespace quorbit
