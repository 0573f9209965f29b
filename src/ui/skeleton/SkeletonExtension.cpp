/*
 * Stateless helpers that act on the animation state and the skeleton of the graphic they are
 * given. The playing, progress and speed calls meet in the current entry of one track: most look
 * it up through GetCurrentTrackEntry and quietly do nothing, or give 0, when there is none. The
 * dressing calls build a fresh skin from parts found by name in the skeleton data and pass it to
 * ChangeSkin, which puts it on and refreshes the graphic. Update(0) appears wherever a change must
 * be applied at once without moving time on.
 */
#include "ui/skeleton/SkeletonExtension.h"

#include <cmath>
#include <string>

#include "data/DataUtil.h"
#include "data/master/MasterData.h"
#include "engine/core/Exception.h"
#include "engine/core/Object.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skin.h"
#include "player/records/AvatarData.h"

namespace quorbit {
namespace {

engine::AnimationState* StateOf(const engine::SkeletonGraphic& graphic) {
    return graphic.GetAnimationState();
}

// Callers use the result unchecked, so a missing row has to throw here and not come back as null.
const PersonalitySettingData& PersonalityOf(const AvatarData& avatarData) {
    const auto* personality = MasterData::Instance().Personality().ByID(avatarData.PersonalityId());
    if (!personality) {
        throw engine::NotFoundException("No Personality row with id " +
                                        std::to_string(avatarData.PersonalityId()) +
                                        " for the avatar");
    }
    return *personality;
}

}  // namespace

// A graphic without an animation state also gives null, so callers need to test only the entry.
SkeletonExtension::Entry SkeletonExtension::GetCurrentTrackEntry(
    const engine::SkeletonGraphic& graphic) {
    engine::AnimationState* state = StateOf(graphic);
    return state ? state->GetCurrent(TrackIndex) : nullptr;
}

std::string SkeletonExtension::GetCurrentAnimName(const engine::SkeletonGraphic& graphic) {
    const Entry entry = GetCurrentTrackEntry(graphic);
    return entry ? entry->Name() : std::string();
}

SkeletonExtension::Entry SkeletonExtension::PlayAnimation(
    engine::SkeletonGraphic& graphic, const std::string& animationName, bool loop,
    engine::TrackEntry::CompleteHandler onComplete, engine::TrackEntry::EventHandler onEvent) {
    engine::AnimationState* state = StateOf(graphic);
    if (!state)
        return nullptr;
    // All four conditions must hold to keep the running entry. The caller then gets an entry with
    // someone else's handlers, so it must not count on its own onComplete being called.
    if (const Entry current = state->GetCurrent(TrackIndex);
        current && current->Name() == animationName && current->Loop() == loop &&
        !current->IsComplete()) {
        return current;
    }
    Entry entry = state->SetAnimation(TrackIndex, animationName, loop);
    entry->OnEvent = std::move(onEvent);
    entry->OnComplete = std::move(onComplete);
    return entry;
}

void SkeletonExtension::ClearAnimation(engine::SkeletonGraphic& graphic) {
    if (engine::AnimationState* state = StateOf(graphic))
        state->SetEmptyAnimation(TrackIndex, 0);
}

// Each call arranges one play, and the completion handler calls the method again for the next.
// With delays 0 to 1 and intervals 3 to 5, the first play waits 0 to 1 and each later one 3 to 5.
// The progress rate is not passed on, so only the first play can start part-way.
void SkeletonExtension::PlayAnimationWithInterval(engine::SkeletonGraphic& graphic,
                                                  const std::string& animationName, float minDelay,
                                                  float maxDelay, float minInterval,
                                                  float maxInterval,
                                                  std::optional<float> currentAnimationTimeRate) {
    engine::AnimationState* state = StateOf(graphic);
    if (!state)
        return;
    // The track is emptied first. Otherwise PlayAnimation below could find the same animation
    // still running and return that old entry instead of starting a new one.
    state->SetEmptyAnimation(TrackIndex, 0);
    Entry entry;
    if (currentAnimationTimeRate) {
        entry = PlayAnimation(graphic, animationName, false);
        // Acts on the current entry, so it has to follow the PlayAnimation call that puts the new
        // one there.
        SetCurrentAnimationTrackTimeRate(graphic, *currentAnimationTimeRate);
    } else {
        // Looks draw from the cosmetic stream: the figures on screen never move the rules'.
        const float delay =
            DataUtil::GetRandomNumber(DataUtil::CosmeticRandomGenerator(), minDelay, maxDelay);
        entry = state->AddAnimation(TrackIndex, animationName, false, delay);
        graphic.Update(0);
    }
    if (!entry)
        return;
    // The chain holds the graphic weakly: a graphic destroyed between two plays ends it.
    entry->OnComplete = [handle = engine::Handle<engine::SkeletonGraphic>(&graphic), animationName,
                         minInterval, maxInterval](engine::TrackEntry&) {
        engine::SkeletonGraphic* g = handle.GetIfExists();
        if (!g)
            return;
        // The interval is passed twice: as the delay before the next play and as the interval for
        // the plays after it.
        PlayAnimationWithInterval(*g, animationName, minInterval, maxInterval, minInterval,
                                  maxInterval);
    };
}

// Steps through the animations in the data's order and wraps round: with three of them and the
// last one playing, (2 + 1) % 3 gives 0, the first. When nothing plays, or the current name is not
// in the list, next stays 0 and the first is played.
SkeletonExtension::Entry SkeletonExtension::PlayNextAnimation(engine::SkeletonGraphic& graphic,
                                                              bool loop) {
    // The check for an empty list protects animations[next] below, which would otherwise read past
    // the end.
    const auto& data = graphic.SkeletonDataPointer();
    if (!data || data->Animations().empty() || !StateOf(graphic))
        return nullptr;
    const auto& animations = data->Animations();
    const std::string current = GetCurrentAnimName(graphic);
    std::size_t next = 0;
    for (std::size_t i = 0; i < animations.size(); ++i) {
        if (animations[i]->Name() == current) {
            next = (i + 1) % animations.size();
            break;
        }
    }
    return PlayAnimation(graphic, animations[next]->Name(), loop);
}

float SkeletonExtension::GetCurrentAnimationTrackTimeRate(const engine::SkeletonGraphic& graphic) {
    const Entry entry = GetCurrentTrackEntry(graphic);
    if (!entry)
        return 0;
    const float duration = entry->Duration();
    // Written as a negation so that a NaN duration is refused along with zero and negative ones.
    if (!(duration > 0))
        return 0;
    const float rate = entry->TrackTime() / duration;
    if (!entry->Loop())
        return rate;
    // For a loop of duration 2 at track time 5 the rate is 2.5 and the fraction 0.5; a non-looping
    // entry would have given 2.5.
    const float fraction = rate - std::floor(rate);
    // A tiny negative rate such as -1e-9 has floor -1, and the difference rounds to exactly 1 in a
    // float. Turning that into 0 keeps the result below 1.
    return fraction >= 1 ? 0 : fraction;
}

// The reverse of GetCurrentAnimationTrackTimeRate: rate 0.25 of a duration of 2 sets track time
// 0.5. Whole loops already played are not restored, since the getter drops them.
void SkeletonExtension::SetCurrentAnimationTrackTimeRate(engine::SkeletonGraphic& graphic,
                                                         float rate) {
    const Entry entry = GetCurrentTrackEntry(graphic);
    if (!entry)
        return;
    entry->SetTrackTime(rate * entry->Duration());
    graphic.Update(0);
}

void SkeletonExtension::SetCurrentAnimationTrackTimeRateRandomly(engine::SkeletonGraphic& graphic) {
    SetCurrentAnimationTrackTimeRate(
        graphic, DataUtil::GetRandomNumber(DataUtil::CosmeticRandomGenerator(), 0.0f, 1.0f));
}

// Takes a track time, not a rate, and does not call Update(0) as the rate setter does: refreshing
// the graphic is left to the caller.
void SkeletonExtension::SetCurrentAnimationTrackTime(engine::SkeletonGraphic& graphic, float time) {
    if (const Entry entry = GetCurrentTrackEntry(graphic))
        entry->SetTrackTime(time);
}

// A time scale of 0 stops the entry but keeps it and its track time. The former scale is not
// stored, so a caller that wants it back must read it before pausing and give it to
// ResumeAnimation.
SkeletonExtension::Entry SkeletonExtension::PauseAnimation(engine::SkeletonGraphic& graphic) {
    return SetCurrentTrackEntryTimeScale(graphic, 0);
}

SkeletonExtension::Entry SkeletonExtension::ResumeAnimation(engine::SkeletonGraphic& graphic,
                                                            float timeScale) {
    return SetCurrentTrackEntryTimeScale(graphic, timeScale);
}

SkeletonExtension::Entry SkeletonExtension::SetCurrentTrackEntryTimeScale(
    engine::SkeletonGraphic& graphic, float timeScale) {
    const Entry entry = GetCurrentTrackEntry(graphic);
    if (entry)
        entry->SetTimeScale(timeScale);
    return entry;
}

// 0 means either a paused entry or no entry; GetCurrentTrackEntry tells the two apart.
float SkeletonExtension::GetCurrentTrackEntryTimeScale(const engine::SkeletonGraphic& graphic) {
    const Entry entry = GetCurrentTrackEntry(graphic);
    return entry ? entry->TimeScale() : 0;
}

SortScrollListCellAnimationBaseData SkeletonExtension::GetAnimationDataForScrollListCell(
    const engine::SkeletonGraphic& graphic) {
    const Entry entry = GetCurrentTrackEntry(graphic);
    if (!entry)
        return {std::nullopt, std::nullopt};
    return {GetCurrentAnimationTrackTimeRate(graphic), entry->TimeScale()};
}

// The snapshot carries no animation name, so the graphic must already be playing the right
// animation when this is called.
void SkeletonExtension::SetAnimationDataForScrollListCell(
    engine::SkeletonGraphic& graphic, const SortScrollListCellAnimationBaseData& data) {
    // Tests whether the values are present, not what they are: a stored scale of 0 passes, and a
    // paused figure is restored as paused.
    if (!data.AnimationTimeRate() || !data.AnimationTimeScale())
        return;
    SetCurrentAnimationTrackTimeRate(graphic, *data.AnimationTimeRate());
    if (const Entry entry = GetCurrentTrackEntry(graphic))
        entry->SetTimeScale(*data.AnimationTimeScale());
}

float SkeletonExtension::GetEventTime(const engine::SkeletonGraphic& graphic,
                                      const std::string& animationName,
                                      const std::string& eventName) {
    if (const auto& data = graphic.SkeletonDataPointer()) {
        if (const engine::Animation* animation = data->FindAnimation(animationName)) {
            for (const engine::SkeletonEvent& e : animation->Events()) {
                if (e.name == eventName)
                    return e.time;
            }
        }
    }
    // Reached for missing data and for an unknown animation too, not just for an unknown event, so
    // the message does not tell which name was wrong.
    throw engine::InvalidOperationException("Invalid event name");
}

void SkeletonExtension::ChangeSkeletonDataAsset(engine::SkeletonGraphic& graphic,
                                                std::shared_ptr<const engine::SkeletonData> data) {
    // Compares pointers, not contents. Graphics that share one data object leave here with their
    // animation and skin untouched.
    if (graphic.SkeletonDataPointer() == data)
        return;
    // Comes before the new data, so that the initial skin chosen for the old data is no longer set
    // when the new one arrives.
    graphic.SetInitialSkinName("");
    graphic.SetSkeletonData(std::move(data));
}

// An unknown name leaves the present skin on, because the other overload is called only with a
// skin that was found.
void SkeletonExtension::ChangeSkin(engine::SkeletonGraphic& graphic, const std::string& skinName) {
    const auto& data = graphic.SkeletonDataPointer();
    if (!data)
        return;
    if (auto skin = data->FindSkin(skinName))
        ChangeSkin(graphic, std::move(skin));
}

void SkeletonExtension::ChangeSkin(engine::SkeletonGraphic& graphic,
                                   std::shared_ptr<const engine::Skin> skin) {
    engine::Skeleton* skeleton = graphic.GetSkeleton();
    if (!skeleton)
        return;
    skeleton->SetSkin(std::move(skin));
    // The slots are reset after the skin is in place, so that they are set up against the new
    // skin; the other way round they would be reset against the old one.
    skeleton->SetSlotsToSetupPose();
    graphic.Update(0);
}

// Weapon with id 12 gives "weapon/weapon_12". A position outside the four cases keeps the starting
// value and is named as a helm.
std::string SkeletonExtension::EquipmentSkinName(EquipmentPosition position,
                                                 std::int32_t equipmentId) {
    const char* part = "helm";
    switch (position) {
        case EquipmentPosition::Helm:
            part = "helm";
            break;
        case EquipmentPosition::Weapon:
            part = "weapon";
            break;
        case EquipmentPosition::Shield:
            part = "shield";
            break;
        case EquipmentPosition::Armor:
            part = "armor";
            break;
    }
    return std::string(part) + "/" + part + "_" + std::to_string(equipmentId);
}

// "weapon/weapon_12" with suffix 2 becomes "weapon/weapon_12_2".
std::string SkeletonExtension::VariantSkinName(const std::string& skinName, std::int32_t suffix) {
    return skinName + "_" + std::to_string(suffix);
}

std::string SkeletonExtension::HeadSkinName(std::int32_t spineHeadId) {
    return "head/head_" + std::to_string(spineHeadId);
}

// The folder is the id divided by 1000 without the remainder: 12345 gives "12/monster_12345", and
// 7 gives "0/monster_7".
std::string SkeletonExtension::MonsterSkinName(std::int32_t monsterId) {
    return std::to_string(monsterId / 1000) + "/monster_" + std::to_string(monsterId);
}

void SkeletonExtension::ReloadAvatar(engine::SkeletonGraphic& graphic,
                                     const AvatarData& avatarData) {
    const auto& data = graphic.SkeletonDataPointer();
    if (!data) {
        PersonalityOf(avatarData);  // an unknown look throws all the same
        return;
    }
    ChangeSkin(graphic, AvatarSkin(*data, avatarData));
}

std::shared_ptr<const engine::Skin> SkeletonExtension::AvatarSkin(const engine::SkeletonData& data,
                                                                  const AvatarData& avatarData) {
    const PersonalitySettingData& personality = PersonalityOf(avatarData);
    // A new skin is filled for each call, so the shared skeleton data is never changed. Only the
    // name comes from BaseSkinName; no skin of that name is looked up in the data.
    auto skin = std::make_shared<engine::Skin>(BaseSkinName);
    const std::int32_t suffix = personality.equipment_desired_suffix;
    for (const EquipmentPosition position : {EquipmentPosition::Helm, EquipmentPosition::Weapon,
                                             EquipmentPosition::Shield, EquipmentPosition::Armor}) {
        // A position with no equipment counts as id 0, so an empty shield slot looks for
        // "shield/shield_0".
        const std::int32_t id = DataUtil::GetOrDefault(avatarData.EquipmentIds(), position, 0);
        const std::string name = EquipmentSkinName(position, id);
        std::shared_ptr<const engine::Skin> part;
        // With suffix 2 and helm 5, "helm/helm_5_2" is tried first and "helm/helm_5" only if that
        // is missing. Suffix 0 means no variant, so the plain name is looked up straight away.
        if (suffix != 0)
            part = data.FindSkin(VariantSkinName(name, suffix));
        if (!part)
            part = data.FindSkin(name);
        if (part)
            skin->AddSkin(*part);
    }
    if (auto head = data.FindSkin(HeadSkinName(personality.spine_head_id)))
        skin->AddSkin(*head);
    return skin;
}

void SkeletonExtension::ReloadMonsterSkin(engine::SkeletonGraphic& graphic,
                                          std::int32_t monsterId) {
    const auto& data = graphic.SkeletonDataPointer();
    if (!data)
        return;
    ChangeSkin(graphic, MonsterSkin(*data, monsterId));
}

// For an unknown monster the skin comes back with nothing added, not null. ReloadMonsterSkin still
// applies it, so the previous monster's look does not stay on.
std::shared_ptr<const engine::Skin> SkeletonExtension::MonsterSkin(const engine::SkeletonData& data,
                                                                   std::int32_t monsterId) {
    auto skin = std::make_shared<engine::Skin>(BaseSkinName);
    if (auto monster = data.FindSkin(MonsterSkinName(monsterId)))
        skin->AddSkin(*monster);
    return skin;
}

engine::Rect SkeletonExtension::GetRect(const engine::SkeletonGraphic& graphic) {
    // Drawing units are layout units, so the canvas's reference pixels per unit is 1.
    const engine::Rect r = graphic.Bounds();
    // One infinite or NaN component is enough to discard the whole rectangle; otherwise it would
    // spread through Center() into the positions worked out from it.
    if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.width) ||
        !std::isfinite(r.height)) {
        return {0, 0, 0, 0};
    }
    return r;
}

// The centre is taken in the graphic's own space and then moved to world space. With the zero
// rectangle this gives the world position of the graphic's origin.
engine::Vec2 SkeletonExtension::GetCenterWorldPos(const engine::SkeletonGraphic& graphic) {
    return graphic.Transform().WorldMatrix().Apply(GetRect(graphic).Center());
}

}  // namespace quorbit
