/*
 * Turns battle events into tweens, skeleton animations and number popups for the monster's side.
 * Init comes first, since it hides the templates and fixes the scales and attack speed rate that
 * later calls use. ReloadMonster brings in each monster, the moves and OnFinishAttack play its
 * turns, and PlayDefeatedAnim fades it out. Fades are registered on the skeleton's object and
 * slides on its root's object, so replacing one kind leaves the other running. Power save mode
 * drops the numbers and the fire effect, while HP, slides and callbacks carry on.
 */
#include "scenes/battle/view/MonsterUi.h"

#include <string>

#include "core/Constant.h"
#include "data/DataUtil.h"
#include "data/master/MasterData.h"
#include "data/text/LocalizeUtil.h"
#include "engine/core/Object.h"
#include "engine/tween/Tweens.h"
#include "player/UserData.h"
#include "player/records/AvatarUtil.h"
#include "scenes/battle/BattleLogicUtil.h"
#include "scenes/battle/view/HpBar.h"
#include "scenes/battle/view/PlayerUi.h"
#include "ui/animation/TweenExtension.h"
#include "ui/skeleton/SkeletonAssetCache.h"
#include "ui/skeleton/SkeletonExtension.h"
#include "ui/util/SceneObjectUtil.h"

namespace quorbit::BattleScene {

namespace {

bool IsPowerSaveMode() {
    return UserData::Instance().IsPowerSaveMode();
}

// Switches the graphic to the data (and its parts' atlases) unless it already shows it.
void UseSkeletonData(engine::SkeletonGraphic& graphic,
                     const std::shared_ptr<const engine::SkeletonData>& data) {
    if (graphic.SkeletonDataPointer() == data)
        return;
    graphic.SetRegionResolver(SkeletonAssetCache::ResolverFor(*data));
    SkeletonExtension::ChangeSkeletonDataAsset(graphic, data);
}

}  // namespace

// The attack speed rate is read only here, so a later change takes effect at the next Init. Attack
// slides and their animations use this plain rate, the fire effect the adjusted one.
void MonsterUi::Init(float playerSkeletonScale, float monsterSkeletonScale) {
    _playerSkeletonScale = playerSkeletonScale;
    _monsterSkeletonScale = monsterSkeletonScale;
    UserData& user = UserData::Instance();
    _cachedBattleAttackSpeedRate = user.BattleAttackSpeedRate();
    _droppedItemImageTemplate->GetObject().SetActive(false);
    _fireEffect->Hide();
    _fireEffect->SetSpeed(user.BattleAttackSpeedAdjustedRate());
    _levelUpAnimator->Hide();
    _baseDamageText->GetObject().SetActive(false);
    _fireDamageText->GetObject().SetActive(false);
}

void MonsterUi::OnLevelUp() {
    _levelUpAnimator->Play(LevelUpAnimationName);
}

// Does nothing while the graphic has no valid skeleton, and then onComplete is never called.
// Nothing that advances the battle may hang on it; here it only chains the wait loop.
void MonsterUi::PlayMonster(const char* animationName, bool loop, float speed,
                            engine::TrackEntry::CompleteHandler onComplete) {
    if (!MonsterSkeleton->IsValid())
        return;
    if (auto entry = SkeletonExtension::PlayAnimation(*MonsterSkeleton, animationName, loop,
                                                      std::move(onComplete)))
        entry->SetTimeScale(speed);
}

void MonsterUi::ReloadMonster(std::int32_t monsterId, std::int64_t monsterHp) {
    const MonsterSettingData& row = MasterData::Instance().Monster().Get(monsterId);
    engine::RectTransform& skeletonTransform = MonsterSkeleton->GetObject().Transform();
    if (row.is_player_spine == 1) {
        if (_playerSkeletonData) {
            UseSkeletonData(*MonsterSkeleton, _playerSkeletonData);
            // Reapplied even when the data is unchanged, because the avatar is built from the user
            // data as it stands now.
            SkeletonExtension::ReloadAvatar(
                *MonsterSkeleton, AvatarUtil::CreateAvatarFromUserData(UserData::Instance()));
        }
        // The negative x mirrors the double: a scale of 0.5 becomes (-0.5, 0.5). The other
        // branch's plain scale also undoes the mirroring left by an earlier double.
        skeletonTransform.SetLocalScale(engine::Vec2{-_playerSkeletonScale, _playerSkeletonScale});
    } else {
        if (_monsterSkeletonData) {
            UseSkeletonData(*MonsterSkeleton, _monsterSkeletonData);
            SkeletonExtension::ReloadMonsterSkin(*MonsterSkeleton, monsterId);
        }
        skeletonTransform.SetLocalScale(_monsterSkeletonScale);
    }
    SkeletonExtension::ClearAnimation(*MonsterSkeleton);
    PlayMonster("wait", true, 1.0f);

    engine::Object& skeletonObject = MonsterSkeleton->GetObject();
    TweenExtension::Kill(skeletonObject);
    _monsterSkeletonCanvasGroup->SetAlpha(0);
    // Copied now, so the sequence calls the callback that was set when the fade began. The fade
    // runs even when there was no skeleton data to show, so the battle still moves on.
    std::function<void()> onFinish = OnFinishAppearMonster;
    auto sequence = TweenExtension::CreateSequenceWithAddTo(skeletonObject);
    sequence->Append(engine::Tweens::Fade(*_monsterSkeletonCanvasGroup, 1, AppearDuration));
    sequence->OnComplete([onFinish] {
        if (onFinish)
            onFinish();
    });
    sequence->Play();

    _displayedNameMonsterId = monsterId;
    ReloadMonsterName();
    OnChangeMonsterHp(monsterHp, monsterHp);
}

void MonsterUi::ReloadMonsterName() {
    if (_displayedNameMonsterId)
        MonsterNameText->SetText(LocalizeUtil::GetMonsterName(*_displayedNameMonsterId));
}

// The damage bar takes over the HP bar's old fill before the HP bar jumps, so the lost part stays
// visible while it trails. With the HP bar at 0.8 and a new ratio of 0.5, the damage bar starts at
// 0.8 and heads for 0.5.
void MonsterUi::OnChangeMonsterHp(std::int64_t hp, std::int64_t hpMax) {
    MonsterDamageSlider->SetFillAmount(MonsterHpSlider->FillAmount());
    const float ratio = BattleLogicUtil::CalcHpFillAmount(hp, hpMax);
    MonsterHpSlider->SetFillAmount(ratio);
    HpBar::Trail(*MonsterDamageSlider, ratio);
}

void MonsterUi::MoveMonsterSkeleton(float duration, const engine::RectTransform& to) {
    engine::Object& root = MonsterSkeletonRoot->Owner();
    // PlayDefeatedAnim starts its fade just before this runs, so root and skeleton must be
    // different objects: on a shared one this Kill would end the fade and OnFinishDefeatedMonster
    // would never come.
    TweenExtension::Kill(root);
    auto tween = engine::Tweens::LocalMove(*MonsterSkeletonRoot, to.AnchoredPosition(), duration);
    tween->SetEase(engine::Ease::OutCubic);
    TweenExtension::AddTo(tween, root)->Play();
}

void MonsterUi::MoveToAttackPos() {
    const float r = _cachedBattleAttackSpeedRate;
    PlayMonster("move_to_attack", false, r);
    MoveMonsterSkeleton(BattleLogicUtil::DivideDurationByAttackSpeedRate(MoveDuration, r),
                        *MonsterSkeletonAttackPoint);
}

void MonsterUi::MoveToWaitPos() {
    const float r = _cachedBattleAttackSpeedRate;
    // The animation may end after this component is gone, so the handler checks a handle instead
    // of capturing the raw pointer.
    const engine::Handle<MonsterUi> self(this);
    PlayMonster("move_to_wait", false, r, [self](engine::TrackEntry&) {
        if (MonsterUi* ui = self.GetIfExists())
            ui->PlayMonster("wait", true, 1.0f);
    });
    MoveMonsterSkeleton(BattleLogicUtil::DivideDurationByAttackSpeedRate(MoveDuration, r),
                        *MonsterSkeletonWaitPoint);
}

void MonsterUi::PlayDefeatedAnim() {
    engine::Object& skeletonObject = MonsterSkeleton->GetObject();
    TweenExtension::Kill(skeletonObject);
    std::function<void()> onFinish = OnFinishDefeatedMonster;
    auto sequence = TweenExtension::CreateSequenceWithAddTo(skeletonObject);
    sequence->Append(engine::Tweens::Fade(*_monsterSkeletonCanvasGroup, 0, DefeatFadeDuration));
    sequence->OnComplete([onFinish] {
        if (onFinish)
            onFinish();
    });
    sequence->Play();
    // No completion handler here, unlike MoveToWaitPos: the fading monster does not return to its
    // wait loop.
    PlayMonster("move_to_wait", false, 1.0f);
    // The defeat's slide keeps its own length whatever the attack speed.
    MoveMonsterSkeleton(MoveDuration, *MonsterSkeletonWaitPoint);
}

// When the player did not survive, the numbers and the HP change are all skipped. A miss still
// updates the HP bars from the result.
void MonsterUi::OnFinishAttack(const AttackResultData& data) {
    if (!data.IsPlayerAlive)
        return;
    PlayDamageTextAnimation(data.PlayerAttackResultData.BaseDamage);
    PlayFireDamageAnimation(data.PlayerAttackResultData.FireDamage);
    OnChangeMonsterHp(data.AfterMonsterHp, data.MonsterHpMax);
}

void MonsterUi::PlayDamageTextAnimation(const std::optional<std::int64_t>& baseDamage) {
    if (IsPowerSaveMode())
        return;
    // Absent damage means a miss; a present 0 is shown as the number 0.
    if (baseDamage)
        PlayNumberCopy(*_baseDamageText, std::to_string(*baseDamage), engine::Color::White());
    else
        PlayNumberCopy(*_baseDamageText, "Miss...", Constant::EquipmentColor::Red);
}

void MonsterUi::PlayFireDamageAnimation(const std::optional<std::int64_t>& fireDamage) {
    if (IsPowerSaveMode() || !fireDamage)
        return;
    IRandomGenerator& random = DataUtil::CosmeticRandomGenerator();
    const float x = DataUtil::GetRandomNumber(random, -NumberJitter, NumberJitter);
    const float y = DataUtil::GetRandomNumber(random, -NumberJitter, NumberJitter);
    PlayNumberCopy(*_fireDamageText, std::to_string(*fireDamage), engine::Color::White(), {x, y});
    _fireEffect->Play(FireEffectAnimationName);
}

void MonsterUi::ShowDroppedItem(std::int32_t itemId) {
    engine::Object& source = _droppedItemImageTemplate->GetObject();
    engine::Object* copy = engine::Object::Create("DroppedItem", source.Parent());
    copy->Transform().SetAnchors(source.Transform().AnchorMin(), source.Transform().AnchorMax());
    copy->Transform().SetSizeDelta(source.Transform().SizeDelta());
    copy->Transform().SetAnchoredPosition(source.Transform().AnchoredPosition());
    auto* image = copy->AddComponent<engine::Image>();
    image->SetRaycastTarget(false);
    image->SetPreserveAspect(true);
    _itemIconSpriteProvider->SetItemIcon(*image, itemId);
    // The fade starts from the current alpha, so the icon is made fully opaque first.
    engine::Color c = image->GetColor();
    c.a = 1;
    image->SetColor(c);
    if (MonsterSkeleton->IsValid())
        copy->Transform().SetWorldPosition(SkeletonExtension::GetCenterWorldPos(*MonsterSkeleton));
    // Read after the icon was moved to the monster's centre, since the rise is relative to that
    // place: a y of -30 ends at 70.
    const float y = copy->Transform().AnchoredPosition().y;
    auto sequence = TweenExtension::CreateSequenceWithAddTo(*copy);
    sequence->Append(engine::Tweens::Fade(*image, 0, DroppedItemDuration));
    sequence->Join(
        engine::Tweens::LocalMoveY(copy->Transform(), y + DroppedItemRise, DroppedItemDuration));
    sequence->OnComplete([copy] { engine::Object::Destroy(copy); });
    sequence->Play();
}

}  // namespace quorbit::BattleScene
