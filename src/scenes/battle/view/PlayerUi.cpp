/*
 * Plays the player's side of each turn and reports back when a slide or the losing sequence ends.
 * Init prepares the panel; after that the battle alternates the moves to the attack and wait
 * points, with OnFinishAttack showing what the monster's hit did. Slides share one root object, so
 * a new one replaces the old, and their end, not the skeleton animation's, triggers the callbacks.
 * Power save mode drops the balloon, numbers and water and holy effects, but not HP or movement.
 * PlayNumberCopy also serves the monster's panel.
 */
#include "scenes/battle/view/PlayerUi.h"

#include <string>

#include "core/Constant.h"
#include "data/DataUtil.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Object.h"
#include "engine/tween/Tweens.h"
#include "player/UserData.h"
#include "scenes/battle/BattleLogicUtil.h"
#include "scenes/battle/view/HpBar.h"
#include "ui/animation/TweenExtension.h"
#include "ui/skeleton/SkeletonExtension.h"

namespace quorbit::BattleScene {

// Each call makes its own copy, so several numbers can be up at once and the template stays hidden
// for the next. The offset is added to the template's place: (10, 200) with (-15, 5) gives (-5,
// 205).
DamageText* PlayNumberCopy(const DamageText& templateText, const std::string& text,
                           engine::Color color, engine::Vec2 offset) {
    const engine::Object& source = templateText.GetObject();
    engine::Object* parent = source.Parent();
    DamageText* copy =
        DamageText::Create(*parent, source.Name() + "(Clone)", templateText.GetText()->Style(),
                           source.Transform().AnchoredPosition() + offset,
                           source.Transform().SizeDelta(), templateText.GetSettings());
    engine::Object& object = copy->GetObject();
    object.Transform().SetAnchors(source.Transform().AnchorMin(), source.Transform().AnchorMax());
    object.Transform().SetLocalScale(source.Transform().LocalScale());
    object.SetActive(true);
    copy->GetText()->SetText(text);
    copy->GetText()->SetColor(color);
    copy->PlayDamageAnimation();
    return copy;
}

namespace {

bool IsPowerSaveMode() {
    return UserData::Instance().IsPowerSaveMode();
}

engine::Vec2 Jitter(float range) {
    IRandomGenerator& random = DataUtil::CosmeticRandomGenerator();
    const float x = DataUtil::GetRandomNumber(random, -range, range);
    const float y = DataUtil::GetRandomNumber(random, -range, range);
    return {x, y};
}

}  // namespace

// Leaves _lastHp at 0, so OnChangePlayerHp has to run before OnLevelUp can redraw a real value.
void PlayerUi::Init(float playerSkeletonScale) {
    _playerSkeletonScale = playerSkeletonScale;
    UserData& user = UserData::Instance();
    _cachedBattleAttackSpeedRate = user.BattleAttackSpeedRate();
    const float adjusted = user.BattleAttackSpeedAdjustedRate();
    _playerSkeletonUi->Init();
    _waterEffect->SetSpeed(adjusted);
    _holyEffect->SetSpeed(adjusted);
    _waterEffect->Hide();
    _holyEffect->Hide();
    _levelUpAnimator->Hide();
    _playerDamageText->GetObject().SetActive(false);
    _holyRecoverText->GetObject().SetActive(false);
    _playerSkeletonUi->GetObject().Transform().SetLocalScale(playerSkeletonScale);
    HidePlayerVoiceBalloon();
}

void PlayerUi::UpdatePlayerInfo() {
    const UserBattleBaseData& battle = UserData::Instance().BattleBaseData();
    _playerLevelText->SetText("LV " + std::to_string(battle.Level()));
    const std::int64_t required = battle.GetRequiredExpOnCurrentLevel();
    // Cast before dividing, as integer division would give 0 for an unfinished level: 30 of 120
    // fills 0.25. A requirement of 0 or less gives an empty bar instead of a division.
    _playerExpSlider->SetFillAmount(required > 0 ? static_cast<float>(battle.ExpOnCurrentLevel()) /
                                                       static_cast<float>(required)
                                                 : 0.0f);
}

void PlayerUi::OnLevelUp() {
    _playerHpMaxText->SetText(std::to_string(UserData::Instance().BattleBaseData().HpMax()));
    // The maximum grew while the HP stayed: the bar is redrawn against the new maximum,
    // or it would stay full while the HP is below it.
    OnChangePlayerHp(_lastHp, 0);
    _levelUpAnimator->Play(LevelUpAnimationName);
}

// The sign of hpDiff picks the drawing: zero or a gain snaps both bars to the new ratio, while a
// loss drops the HP bar at once and lets the damage bar trail from its old fill. The maximum comes
// from the user data, not the caller.
void PlayerUi::OnChangePlayerHp(std::int64_t hp, std::int64_t hpDiff) {
    _lastHp = hp;
    const std::int64_t hpMax = UserData::Instance().BattleBaseData().HpMax();
    _playerHpText->SetText(std::to_string(hp));
    _playerHpMaxText->SetText(std::to_string(hpMax));
    const float ratio = BattleLogicUtil::CalcHpFillAmount(hp, hpMax);
    // A trail left from the previous hit would keep writing over the fill set below.
    TweenExtension::Kill(_playerDamageSlider->GetObject());
    if (hpDiff >= 0) {
        _playerHpSlider->SetFillAmount(ratio);
        _playerDamageSlider->SetFillAmount(ratio);
        return;
    }
    _playerDamageSlider->SetFillAmount(_playerHpSlider->FillAmount());
    _playerHpSlider->SetFillAmount(ratio);
    HpBar::Trail(*_playerDamageSlider, ratio);
}

void PlayerUi::MovePlayerSkeleton(float duration, const engine::RectTransform& to,
                                  std::function<void()> finishCallback) {
    engine::Object& root = _playerSkeletonMoveRoot->Owner();
    // Only the newest slide calls back: the one it replaces dies without completing.
    TweenExtension::Kill(root);
    auto tween =
        engine::Tweens::LocalMove(*_playerSkeletonMoveRoot, to.AnchoredPosition(), duration);
    tween->SetEase(engine::Ease::OutCubic);
    if (finishCallback)
        tween->OnComplete(std::move(finishCallback));
    TweenExtension::AddTo(tween, root)->Play();
}

// Skipped without a valid avatar, while the slide started beside it still runs and calls back, so
// the battle does not wait on the artwork.
void PlayerUi::PlayAvatar(const char* animationName, bool loop, float speed) {
    engine::SkeletonGraphic* avatar = _playerSkeletonUi->PlayerSkeleton();
    if (!avatar || !avatar->IsValid())
        return;
    if (auto entry = SkeletonExtension::PlayAnimation(*avatar, animationName, loop))
        entry->SetTimeScale(speed);
}

void PlayerUi::MoveToAttackPos() {
    const float r = _cachedBattleAttackSpeedRate;
    ShowPlayerVoiceBalloon();
    PlayAvatar("move_to_attack", false, r);
    MovePlayerSkeleton(BattleLogicUtil::DivideDurationByAttackSpeedRate(MoveDuration, r),
                       *_playerSkeletonAttackPoint, OnFinishMoveToAttackPoint);
}

void PlayerUi::MoveToWaitPos() {
    const float r = _cachedBattleAttackSpeedRate;
    PlayAvatar("move_to_wait", false, r);
    MovePlayerSkeleton(BattleLogicUtil::DivideDurationByAttackSpeedRate(MoveDuration, r),
                       *_playerSkeletonWaitPoint, OnFinishMoveToWaitPoint);
}

// The same slide as MoveToWaitPos, but it leaves out OnFinishMoveToWaitPoint and only starts the
// wait loop, because the monster's defeat fade ends this step.
void PlayerUi::WaitMonsterDefeatedAnim() {
    const float r = _cachedBattleAttackSpeedRate;
    PlayAvatar("move_to_wait", false, r);
    const engine::Handle<PlayerUi> self(this);
    MovePlayerSkeleton(BattleLogicUtil::DivideDurationByAttackSpeedRate(MoveDuration, r),
                       *_playerSkeletonWaitPoint, [self] {
                           if (PlayerUi* ui = self.GetIfExists())
                               ui->PlayWaitAnim();
                       });
}

void PlayerUi::PlayWaitAnim() {
    PlayAvatar("wait", true, 1.0f);
}

void PlayerUi::PlayLoseAnim() {
    HidePlayerVoiceBalloon();
    if (engine::SkeletonGraphic* pet = _playerSkeletonUi->PetSkeleton()) {
        engine::RectTransform& t = pet->GetObject().Transform();
        const engine::Vec2 scale = t.LocalScale();
        // Turns the pet round by negating its x scale, so a second call would turn it back.
        t.SetLocalScale(engine::Vec2{-scale.x, scale.y});
    }
    PlayAvatar("lose", false, 1.0f);
    MovePlayerSkeleton(PlayerLoseMoveDuration, *_playerSkeletonLosePoint, {});
    // The callback is the one set now; the sequence outlives the hidden panel.
    std::function<void()> onFinish = OnFinishLosingAnim;
    engine::Object& panel = GetObject();
    const engine::Handle<PlayerUi> self(this);
    auto sequence = TweenExtension::CreateSequenceWithAddTo(panel);
    // The timing is fixed whatever the attack speed: the panel hides at 0.75, then 2.5 - 0.75 =
    // 1.75 more pass, so onFinish comes at 2.5.
    sequence->AppendInterval(PlayerLoseHideDelay);
    sequence->AppendCallback([self] {
        if (PlayerUi* ui = self.GetIfExists())
            ui->GetObject().SetActive(false);
    });
    sequence->AppendInterval(PlayerLoseKeepDuration - PlayerLoseHideDelay);
    sequence->OnComplete([onFinish] {
        if (onFinish)
            onFinish();
    });
    sequence->Play();
}

void PlayerUi::OnFinishAttack(const AttackResultData& data) {
    // HP going from 100 to 70 gives -30 and a trailing bar. At 0 the bars are left alone, but the
    // effects and numbers below still play.
    const std::int64_t hpDiff = data.AfterPlayerHp - data.BeforePlayerHp;
    if (hpDiff != 0)
        OnChangePlayerHp(data.AfterPlayerHp, hpDiff);
    PlayWaterAnimation(data.MonsterAttackResultData.ReducedDamageByWater);
    PlayHolyRecoverAnimation(data.PlayerHolyRecoveredValue);
    // BaseDamage only decides between hit and miss; the number shown is FinalDamage, so a hit
    // reduced to 0 pops as 0, not as a miss.
    if (data.MonsterAttackResultData.BaseDamage)
        PlayDamageTextAnimation(data.MonsterAttackResultData.FinalDamage);
    else
        PlayDamageTextAnimation(std::nullopt);
}

void PlayerUi::ShowPlayerVoiceBalloon() {
    if (IsPowerSaveMode())
        return;
    // Ends the last balloon's hold and fade first, or that fade would pull the new balloon's alpha
    // down too early.
    HidePlayerVoiceBalloon();
    const std::int32_t n = DataUtil::GetRandomNumber(DataUtil::CosmeticRandomGenerator(), 1, 3);
    _playerVoiceText->SetText(LocalizedString::Instance().Get("battle_voice_" + std::to_string(n)));
    engine::Object& balloon = _playerVoiceBalloon->GetObject();
    _playerVoiceBalloon->SetAlpha(1);
    auto sequence = TweenExtension::CreateSequenceWithAddTo(balloon);
    sequence->AppendInterval(VoiceBalloonHoldDuration);
    sequence->Append(engine::Tweens::Fade(*_playerVoiceBalloon, 0, VoiceBalloonFadeDuration));
    sequence->Play();
}

// Both steps are needed: a fade left running would write its own alpha over the 0.
void PlayerUi::HidePlayerVoiceBalloon() {
    TweenExtension::Kill(_playerVoiceBalloon->GetObject());
    _playerVoiceBalloon->SetAlpha(0);
}

// The amount only decides whether the effect plays; its value is not shown.
void PlayerUi::PlayWaterAnimation(const std::optional<std::int64_t>& reducedDamage) {
    if (IsPowerSaveMode() || !reducedDamage)
        return;
    _waterEffect->Play(WaterEffectAnimationName);
}

void PlayerUi::PlayHolyRecoverAnimation(const std::optional<std::int32_t>& recoveredValue) {
    if (IsPowerSaveMode() || !recoveredValue)
        return;
    // Shifted by up to 40 units on each axis, so repeated recoveries seldom cover each other; 12
    // reads "+12".
    PlayNumberCopy(*_holyRecoverText, "+" + std::to_string(*recoveredValue), engine::Color::White(),
                   Jitter(NumberJitter));
    _holyEffect->Play(HolyEffectAnimationName);
}

void PlayerUi::PlayDamageTextAnimation(const std::optional<std::int64_t>& damage) {
    if (IsPowerSaveMode())
        return;
    if (damage)
        PlayNumberCopy(*_playerDamageText, std::to_string(*damage), engine::Color::White());
    else
        PlayNumberCopy(*_playerDamageText, "Miss!!", Constant::EquipmentColor::Green);
}

}  // namespace quorbit::BattleScene
