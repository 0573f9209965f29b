/*
 * Shows a challenge run on screen: the pet and monster, the route lanes, the point rush, the
 * messages and the gained counters. The panels read run state from ChallengeBattleModel's static
 * accessors, so the model must be changed before a panel is told to refresh. ChallengeBattleView
 * joins the panels' tween sequences into steps tied to its own object, and reports the end of a
 * step through OnFinish callbacks, which may be unset. Several steps raise an input blocker while
 * they run and lower it through the function HoldBlockerUntil returns. Fight steps refuse to start
 * while a tween still runs on the view's object.
 */
#include "scenes/challenge/battle/ChallengeBattleView.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "core/Constant.h"
#include "data/DataUtil.h"
#include "data/master/MasterData.h"
#include "data/text/LocalizeUtil.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Exception.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/sdl/SpriteAtlas.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RichText.h"
#include "player/UserData.h"
#include "player/challenge/ChallengeConstant.h"
#include "scenes/battle/view/BattleView.h"
#include "scenes/battle/view/HpBar.h"
#include "scenes/battle/view/PlayerUi.h"
#include "scenes/challenge/battle/ChallengeBattleModel.h"
#include "services/audio/AudioManager.h"
#include "services/sprites/SpriteAtlasHolder.h"
#include "ui/animation/AnimationUtil.h"
#include "ui/animation/TweenExtension.h"
#include "ui/front/FrontCanvas.h"
#include "ui/skeleton/SkeletonExtension.h"
#include "ui/util/SpriteUtil.h"

namespace quorbit::ChallengeBattleScene {

namespace {

using BattleScene::HpBar;
using BattleScene::PlayNumberCopy;
using engine::Ease;
using engine::Tweens;

// Both the length of a normal slide and the reference for playback speed when the point rush asks
// for a shorter one.
constexpr float kMoveToAttack = ChallengeConstant::Battle::MoveToAttackPosDuration;
constexpr float kMoveToWait = ChallengeConstant::Battle::MoveToWaitPosDuration;

std::string Number(std::int64_t value) {
    return std::to_string(value);
}

void SetShown(engine::Object* object, bool shown) {
    if (object)
        object->SetActive(shown);
}

// A maximum of zero or less gives an empty bar instead of a division by zero. The result is not
// clamped: 30 of 120 gives 0.25, and 150 of 120 would give 1.25.
float Fraction(std::int64_t value, std::int64_t max) {
    return max > 0 ? static_cast<float>(value) / static_cast<float>(max) : 0.0f;
}

std::string Text(const char* key) {
    return LocalizedString::Instance().Get(key);
}

// Challenge monsters have two ids: the setting id finds the challenge row, and that row's visual
// id finds the name, skin, icon and Monster row. Passing one where the other is expected looks up
// a different monster.
std::int32_t VisualMonsterId(std::int32_t challengeMonsterSettingId) {
    return MasterData::Instance()
        .ChallengeMonster()
        .Get(challengeMonsterSettingId)
        .visual_monster_id;
}

// Gives a random offset with x and y each drawn between minus range and range, so numbers that
// appear in quick succession do not lie exactly on top of each other.
engine::Vec2 Jitter(float range) {
    IRandomGenerator& random = DataUtil::CosmeticRandomGenerator();
    const float x = DataUtil::GetRandomNumber(random, -range, range);
    const float y = DataUtil::GetRandomNumber(random, -range, range);
    return {x, y};
}

// Reads a number back from a label. Parsing stops at the first character that is not part of a
// number, so "12,345" would read as 12; labels read this way must hold plain digits. An empty,
// non-numeric or too large text throws inside stoll and counts as 0.
std::int64_t ShownNumber(const engine::Text& text) {
    try {
        return std::stoll(text.GetText());
    } catch (const std::exception&) {
        return 0;
    }
}

// A 0.3 s count of the text from what it shows to the value.
void CountTo(engine::Text* text, std::int64_t value, float duration) {
    if (text)
        AnimationUtil::DOCount(*text, ShownNumber(*text), value, duration);
}

}  // namespace

// Raises the input blocker at once and returns a function that lowers it. The caller runs that
// function at the end of its sequence, and the kill hook runs it too if the sequence is killed
// early, so an interrupted animation does not leave the screen blocked.
std::function<void()> HoldBlockerUntil(engine::Sequence& sequence) {
    FrontCanvas::AddBlocker();
    // The flag is shared through a pointer because the function is copied into the kill hook and
    // into callbacks. With a flag per copy, the blocker would be lowered once by each of them and
    // fall out of step with AddBlocker.
    auto lowered = std::make_shared<bool>(false);
    auto lower = [lowered] {
        if (*lowered)
            return;
        *lowered = true;
        FrontCanvas::ReduceBlocker();
    };
    sequence.OnKill(lower);
    return lower;
}

// ---- PetUi

void PetUi::Play(const char* animationName, bool loop, float speed) {
    if (!_petSkeleton || !_petSkeleton->IsValid())
        return;
    // The speed is set on the started entry and not on the skeleton, so it does not carry over to
    // the next animation.
    if (auto entry = SkeletonExtension::PlayAnimation(*_petSkeleton, animationName, loop))
        entry->SetTimeScale(speed);
}

// Loads the pet's skin before starting the wait loop, then fills the numbers from the model. The
// model must already hold the challenging pet unit.
void PetUi::Init() {
    UserPetUnitData& unit = ChallengeBattleModel::ChallengeBattleData().ChallengingPetUnit();
    // The name is the player's own text, never markup.
    _petNameText->SetText(engine::RichText::Escape(unit.DisplayedName()));
    if (_petSkeleton && _petSkeleton->IsValid())
        SkeletonExtension::ReloadMonsterSkin(*_petSkeleton, unit.MonsterId());
    Play("wait", true);
    ApplyCurrentHp();
    ApplyCurrentAtk();
    // These two labels are templates: PlayNumberCopy shows copies of them, so the originals stay
    // hidden.
    SetShown(&_petDamageText->GetObject(), false);
    SetShown(&_recoverAnimationText->GetObject(), false);
    if (_recoverEffect)
        _recoverEffect->Hide();
    if (_levelUpAnimator)
        _levelUpAnimator->Hide();
}

void PetUi::PlayWaitAnim() {
    Play("wait", true);
}

// Hiding the status also stops a level-up effect from staying on screen without it. Showing the
// status again does not bring the effect back.
void PetUi::SetStatusRootVisibility(bool isVisible) {
    SetShown(_statusRoot, isVisible);
    if (!isVisible && _levelUpAnimator)
        _levelUpAnimator->Hide();
}

// Puts the pet at its waiting place at once, with no slide, ready for the next choice of lane.
void PetUi::OnWaitingSelectRoute() {
    _petSkeletonMoveRoot->SetLocalPosition(_waitPos->LocalPosition());
}

void PetUi::PlayLevelUpAnimation() {
    if (_levelUpAnimator)
        _levelUpAnimator->Play(LevelUpAnimationName);
}

// A loss and a gain move the two bars differently. Going from 100 to 60 of 120, the HP bar jumps
// to 0.5 while the damage bar starts at the old 0.83 and trails down to 0.5. For a gain, or an
// unchanged value, both bars go straight to the new fill.
void PetUi::OnChangeHp(std::int32_t beforeHp, std::int32_t afterHp, std::int32_t hpMax) {
    _petHpMaxText->SetText(Number(hpMax));
    _petHpText->SetText(Number(afterHp));
    const float end = Fraction(afterHp, hpMax);
    if (afterHp < beforeHp) {
        // The old fill must be copied before the next line overwrites it, or the trail would have
        // no distance to cover.
        _petDamageSlider->SetFillAmount(_petHpSlider->FillAmount());
        _petHpSlider->SetFillAmount(end);
        HpBar::Trail(*_petDamageSlider, end);
    } else {
        _petHpSlider->SetFillAmount(end);
        HpBar::Snap(*_petDamageSlider, end);
    }
}

// Builds the slide shared by the pet's moves. The target position is read now, so moving the
// target transform afterwards does not change a slide already made.
std::shared_ptr<engine::Sequence> PetUi::CreateMoveSkeletonSequence(
    float duration, const engine::RectTransform& to) {
    engine::Object& owner = _petSkeletonMoveRoot->Owner();
    // Has to come before the new sequence is tied to the same owner; the other way round, the new
    // slide would be killed as well.
    TweenExtension::Kill(owner);
    auto sequence = TweenExtension::CreateSequenceWithAddTo(owner);
    auto move = Tweens::LocalMove(*_petSkeletonMoveRoot, to.LocalPosition(), duration);
    move->SetEase(Ease::OutCubic);
    sequence->Append(move);
    return sequence;
}

// The skeleton animation starts with this call, while the slide runs as part of the returned
// sequence. Call it when the move should begin, not ahead of time.
std::shared_ptr<engine::Sequence> PetUi::CreateMoveToAttackPosSequence() {
    Play("move_to_attack_reverse", false);
    return CreateMoveSkeletonSequence(kMoveToAttack, *_attackPos);
}

std::shared_ptr<engine::Sequence> PetUi::CreateMoveToWaitPosSequence() {
    Play("move_to_wait_reverse", false);
    auto sequence = CreateMoveSkeletonSequence(kMoveToWait, *_waitPos);
    // The move animation does not loop, so the wait loop is started again once the pet has
    // arrived.
    sequence->AppendCallback([this] { PlayWaitAnim(); });
    return sequence;
}

// The animation speed grows as the slide gets shorter, which keeps the two in the same proportion
// as in a normal attack: a duration half of kMoveToAttack plays at speed 2. The duration must not
// be zero.
std::shared_ptr<engine::Sequence> PetUi::CreateMoveToPointRushDrawPosSequence(float duration) {
    Play("move_to_attack_reverse", false, kMoveToAttack / duration);
    return CreateMoveSkeletonSequence(duration, *_attackPos);
}

std::shared_ptr<engine::Sequence> PetUi::CreateMoveToPointRushWaitPosSequence(float duration) {
    Play("move_to_wait_reverse", false, kMoveToWait / duration);
    auto sequence = CreateMoveSkeletonSequence(duration, *_waitPos);
    sequence->AppendCallback([this] { PlayWaitAnim(); });
    return sequence;
}

// Turns the pet round, slides it to the lose position, keeps it there for a while, hides it and
// then waits once more before the sequence ends. The turn, the frozen pose and the sound happen
// during the call, before the sequence runs.
std::shared_ptr<engine::Sequence> PetUi::CreateLoseSequence() {
    engine::RectTransform& skeleton = _petSkeleton->GetObject().Transform();
    const engine::Vec2 scale = skeleton.LocalScale();
    // Negating x mirrors the pet. It is a toggle, so a second call would turn the pet back again.
    skeleton.SetLocalScale(engine::Vec2{-scale.x, scale.y});
    if (_petSkeleton->IsValid()) {
        // Starting "wait" replaces whatever move was playing, and the zero time scale then freezes
        // that pose for the whole slide.
        SkeletonExtension::PlayAnimation(*_petSkeleton, "wait", false);
        _petSkeleton->SetTimeScale(0);
    }
    if (AudioManager* audio = AudioManager::Instance())
        audio->PlayLoseSE();
    auto sequence = CreateMoveSkeletonSequence(LoseMoveDuration, *_losePos);
    sequence->AppendInterval(LoseKeepBeforeDuration);
    // A handle is captured instead of a pointer, so the callback does nothing if the pet object
    // has been destroyed by the time it runs.
    const engine::Handle<engine::Object> pet(&_petSkeleton->GetObject());
    sequence->AppendCallback([pet] {
        if (engine::Object* o = pet.GetIfExists())
            o->SetActive(false);
    });
    sequence->AppendInterval(LoseKeepAfterDuration);
    return sequence;
}

void PetUi::ApplyAttackResult(const AttackResultData& data) {
    OnChangeHp(data.BeforePetHp(), data.AfterPetHp(), data.PetHpMax());
    // Having no damage value means the monster missed and shows the miss text. A damage of 0 is
    // still a value and would be shown as "0".
    const auto& damage = data.GetMonsterAttackResultData().Damage();
    PlayDamageTextAnimation(damage ? std::optional<std::int64_t>(*damage) : std::nullopt);
}

void PetUi::PlayDamageTextAnimation(std::optional<std::int64_t> damage) {
    if (damage)
        PlayNumberCopy(*_petDamageText, Number(*damage), engine::Color::White());
    else
        PlayNumberCopy(*_petDamageText, "Miss!!", Constant::EquipmentColor::Green);
}

// Without a value nothing is played, so callers can pass an optional result straight through. A
// value of 15 appears as "+15" in the template's own colour, at a slightly random offset.
void PetUi::PlayRecoverAnimation(std::optional<std::int32_t> recoverValue) {
    if (!recoverValue)
        return;
    PlayNumberCopy(*_recoverAnimationText, "+" + Number(*recoverValue),
                   _recoverAnimationText->GetText()->GetColor(), Jitter(RecoverJitter));
    if (_recoverEffect)
        _recoverEffect->Play(HolyAnimationName);
}

// The model must already have applied the recovery, because the bar is refreshed from its current
// HP. The level-up effect is added only when the maximum HP was raised.
void PetUi::OnSelectRecoveryNode(bool isEnhancedMaxHp) {
    if (isEnhancedMaxHp)
        PlayLevelUpAnimation();
    ApplyCurrentHp();
}

// Passes the current HP as both the old and the new value, so OnChangeHp sees no loss and the bars
// snap without a damage trail.
void PetUi::ApplyCurrentHp() {
    const UserChallengePetData& pet = ChallengeBattleModel::PetData();
    OnChangeHp(pet.Hp(), pet.Hp(), pet.HpMax());
}

// Refreshes the two attack numbers in the pet's status; BattleUi keeps its own copies on the
// attack buttons, which UpdatePetParameterView refreshes.
void PetUi::ApplyCurrentAtk() {
    const UserChallengePetData& pet = ChallengeBattleModel::PetData();
    _petHardAttackDamageText->SetText(Number(pet.HardAttackDamage()));
    _petNormalAttackDamageText->SetText(Number(pet.NormalAttackDamage()));
}

// ---- BattleUi

void BattleUi::Play(const char* animationName, bool loop) {
    if (_monsterSkeleton && _monsterSkeleton->IsValid())
        SkeletonExtension::PlayAnimation(*_monsterSkeleton, animationName, loop);
}

void BattleUi::Init() {
    SetShown(&_baseDamageText->GetObject(), false);
    // The monster stays invisible until AppearMonster fades it in.
    _monsterSkeletonCanvasGroup->SetAlpha(0);
    UpdatePetParameterView();
    // A button without an Image component is passed over and keeps its default hit area.
    for (VnButton* button : {NormalAttackButton, HardAttackButton}) {
        if (auto* image = button->GetObject().GetComponent<engine::Image>())
            image->SetAlphaHitThreshold(1.0f);
    }
}

// Shows the fight with its input still off; ShowBattleInput turns that on as a separate step after
// the monster has been set up.
void BattleUi::Init(const UserChallengeBattleNodeMonsterData& monster) {
    SetShown(_root, true);
    SetShown(_inputRoot, false);
    AppearMonster(monster);
}

// Resets everything the last monster may have left behind: HP bars, name, attack, skin, animation
// and alpha. The same skeleton is used again for the next monster, so a value not set here would
// carry over.
void BattleUi::AppearMonster(const UserChallengeBattleNodeMonsterData& monster) {
    OnChangeMonsterHp(monster.Hp(), monster.HpMax(), false);
    const std::int32_t visual = VisualMonsterId(monster.SettingId());
    _opponentNameText->SetText(LocalizeUtil::GetChallengeMonsterName(visual));
    _monsterAtkText->SetText(Number(monster.Atk()));
    if (_monsterSkeleton && _monsterSkeleton->IsValid()) {
        // The old animation is cleared after the skin changes and before "wait" starts, so the new
        // monster does not carry on from the last one's pose.
        SkeletonExtension::ReloadMonsterSkin(*_monsterSkeleton, visual);
        SkeletonExtension::ClearAnimation(*_monsterSkeleton);
    }
    Play("wait", true);
    _monsterSkeletonCanvasGroup->SetAlpha(0);
    engine::Object& owner = _monsterSkeleton->GetObject();
    // An earlier fade on this object, such as the one for a defeated monster, drives the same
    // alpha and would work against the new fade if it were still running.
    TweenExtension::Kill(owner);
    auto fade = TweenExtension::CreateSequenceWithAddTo(owner);
    fade->Append(Tweens::Fade(*_monsterSkeletonCanvasGroup, 1, AppearFadeDuration));
}

// Unlike the pet's version, the caller decides whether the damage bar trails. A hit from 80 to 50
// of 100 sets the HP bar to 0.5 and lets the damage bar run down from 0.8; a newly shown monster
// passes false, so both bars snap.
void BattleUi::OnChangeMonsterHp(std::int64_t hp, std::int64_t hpMax, bool withDamageAnimation) {
    _monsterHpText->SetText(Number(hp));
    _monsterHpMaxText->SetText(Number(hpMax));
    // Takes over the HP bar's old fill as the start of the trail, so it must run before that bar
    // is changed below.
    _monsterDamageSlider->SetFillAmount(_monsterHpSlider->FillAmount());
    const float end = Fraction(hp, hpMax);
    _monsterHpSlider->SetFillAmount(end);
    if (withDamageAnimation)
        HpBar::Trail(*_monsterDamageSlider, end);
    else
        HpBar::Snap(*_monsterDamageSlider, end);
}

// The buttons are turned on one by one as well as their root, so a button that was hidden on its
// own also comes back.
void BattleUi::ShowBattleInput() {
    SetShown(_inputRoot, true);
    SetShown(&NormalAttackButton->GetObject(), true);
    SetShown(&HardAttackButton->GetObject(), true);
    UpdatePetParameterView();
}

void BattleUi::HideAllInput() {
    SetShown(_inputRoot, false);
}

void BattleUi::Hide() {
    SetShown(_root, false);
    SetShown(_inputRoot, false);
}

void BattleUi::PlaySkeletonWaitAnimation() {
    Play("wait", true);
}

void BattleUi::UpdatePetParameterView() {
    // The check comes before PetData is read. With no challenging pet, the labels keep the text
    // they have.
    if (!ChallengeBattleModel::ChallengeBattleData().ChallengingPetData())
        return;
    const UserChallengePetData& pet = ChallengeBattleModel::PetData();
    _normalAtkText->SetText(Number(pet.NormalAttackDamage()));
    _normalAttackPercentText->SetText(Number(pet.NormalAttackHitPercent()) + "%");
    _hardAtkText->SetText(Number(pet.HardAttackDamage()));
    _hardAttackPercentText->SetText(Number(pet.HardAttackHitPercent()) + "%");
}

// Does not kill an earlier slide of the monster, unlike the pet's counterpart. It relies on the
// view's fight steps, which call ValidateViewStatus before they start a new slide.
std::shared_ptr<engine::Sequence> BattleUi::CreateMonsterMoveSkeletonSequence(
    float duration, const engine::RectTransform& to) {
    auto sequence = TweenExtension::CreateSequenceWithAddTo(_monsterSkeletonMoveRoot->Owner());
    auto move = Tweens::LocalMove(*_monsterSkeletonMoveRoot, to.LocalPosition(), duration);
    move->SetEase(Ease::OutCubic);
    sequence->Append(move);
    return sequence;
}

std::shared_ptr<engine::Sequence> BattleUi::CreateMonsterMoveToAttackPosSequence() {
    Play("move_to_attack", false);
    return CreateMonsterMoveSkeletonSequence(kMoveToAttack, *_monsterSkeletonAttackPoint);
}

std::shared_ptr<engine::Sequence> BattleUi::CreateMonsterMoveToWaitPosSequence() {
    Play("move_to_wait", false);
    auto sequence = CreateMonsterMoveSkeletonSequence(kMoveToWait, *_monsterSkeletonWaitPoint);
    sequence->AppendCallback([this] { PlaySkeletonWaitAnimation(); });
    return sequence;
}

// Slides the monster back while it fades out. The slide is tied to the move root and the fade to
// the skeleton object, and joining them makes the returned sequence last as long as the longer
// one. The wait loop is not restarted, since the monster ends up invisible.
std::shared_ptr<engine::Sequence> BattleUi::CreateMonsterDefeatedSequence() {
    engine::Object& skeleton = _monsterSkeleton->GetObject();
    // Stops an appear fade that is still running, which would otherwise raise the alpha while the
    // defeat fade lowers it.
    TweenExtension::Kill(skeleton);
    Play("move_to_wait", false);
    auto sequence = CreateMonsterMoveSkeletonSequence(kMoveToWait, *_monsterSkeletonWaitPoint);
    auto fade = TweenExtension::CreateSequenceWithAddTo(skeleton);
    fade->Append(Tweens::Fade(*_monsterSkeletonCanvasGroup, 0, DefeatFadeDuration));
    sequence->Join(fade);
    return sequence;
}

void BattleUi::ApplyAttackResult(const AttackResultData& data) {
    // If the pet did not survive the exchange, it lands no blow, so the monster's HP and damage
    // text stay as they are.
    if (!data.IsPetAlive())
        return;
    PlayDamageTextAnimation(data.GetPetAttackResultData());
    OnChangeMonsterHp(data.AfterMonsterHp(), data.MonsterHpMax(), true);
}

// Picks the text by result: nothing if the pet died before striking, "Miss..." if there is no
// damage value, a plain white number for a normal attack, and an enlarged yellow number for the
// remaining case. The death case is tested first, because it would otherwise be taken for a miss
// or a hit.
void BattleUi::PlayDamageTextAnimation(const PetAttackResultData& result) {
    if (result.AttackType() == PetAttackType::NotAttackedWithDeath)
        return;
    if (!result.Damage()) {
        PlayNumberCopy(*_baseDamageText, "Miss...", Constant::EquipmentColor::Red);
        return;
    }
    if (result.AttackType() == PetAttackType::NormalAttack) {
        PlayNumberCopy(*_baseDamageText, Number(*result.Damage()), engine::Color::White());
        return;
    }
    // The tag is rich text markup that leaves a small gap before the exclamation mark, so a hit of
    // 120 reads "120 !".
    DamageText* copy = PlayNumberCopy(*_baseDamageText, Number(*result.Damage()) + "<space=0.2em>!",
                                      Constant::EquipmentColor::Yellow);
    // Only the copy is enlarged, relative to its own scale, so the template keeps its size for
    // later hits.
    const engine::Vec2 scale = copy->GetObject().Transform().LocalScale();
    copy->GetObject().Transform().SetLocalScale(
        engine::Vec2{scale.x * HardHitScale, scale.y * HardHitScale});
}

// ---- the lanes

void RouteNodeMonsterUi::Show(const UserChallengeBattleNodeMonsterData& data) {
    SetShown(_root, true);
    // The lane shows the monster's maximum HP, not its current HP.
    _hpText->SetText(Number(data.HpMax()));
    _atkText->SetText(Number(data.Atk()));
    const std::int32_t visual = VisualMonsterId(data.SettingId());
    const MonsterSettingData* row = MasterData::Instance().Monster().ByID(visual);
    // A missing Monster row gives type 0, which matches none of the types below, so all the frames
    // and marks are hidden. Every object is set either on or off, because a lane is reused for
    // different monsters.
    const std::int32_t type = row ? row->type : 0;
    SetShown(_baseNormalMob, type == 1);
    SetShown(_frameNormalMob, type == 1);
    SetShown(_baseRare, type == 2);
    SetShown(_frameRare, type == 2);
    SetShown(_rareMark, type == 2);
    SetShown(_baseNormalBoss, type == 3);
    SetShown(_frameNormalBoss, type == 3);
    SetShown(_bossMark, type == 3);
    SpriteAtlasHolder* holder = SpriteAtlasHolder::Instance();
    // The icon changes only if the sheet is present and holds a sprite for this monster; otherwise
    // the image stays as it was. White removes any tint, so the sprite shows in its own colours.
    if (_icon && holder && holder->HasSheet(SpriteAtlasHolder::Sheet::MonsterIcon)) {
        if (auto sprite = holder->GetMonsterIconSprite(visual)) {
            _icon->SetSprite(sprite);
            _icon->SetColor(engine::Color::White());
        }
    }
}

void RouteNodeMonsterUi::Hide() {
    SetShown(_root, false);
}

void RouteNodeRecoveryUi::Show() {
    SetShown(_root, true);
    _descText->SetText(LocalizedString::Instance().ReplaceWithKey(
        "cb_route_recovery", "value", ChallengeConstant::Battle::RecoveryHpPercentOnRecoveryNode));
}

void RouteNodeRecoveryUi::Hide() {
    SetShown(_root, false);
}

void RouteNodePlainUi::Show() {
    SetShown(_root, true);
}

void RouteNodePlainUi::Hide() {
    SetShown(_root, false);
}

void RouteButtonUi::HideAll() {
    _shopNodeUi.Hide();
    _monsterNodeUi.Hide();
    _stairNodeUi.Hide();
    _recoveryNodeUi.Hide();
    _pointRushNodeUi.Hide();
}

// With a sprite, the tint is reset to white so that a fallback colour from an earlier node does
// not stain it. Without one, only the colour changes, and it alone tells the node types apart.
void RouteButtonUi::SetBase(const std::shared_ptr<const engine::Sprite>& sprite,
                            engine::Color fallback) {
    if (sprite) {
        _baseImage->SetSprite(sprite);
        _baseImage->SetColor(engine::Color::White());
    } else {
        _baseImage->SetColor(fallback);
    }
}

// Fills a lane for one node. All the node panels are hidden first, since the lane may still show
// another type. _showsBoss holds a value only for monster nodes, and _shownType is updated only
// after the switch has succeeded.
void RouteButtonUi::Init(const UserChallengeBattleRouteNodeData& node) {
    HideAll();
    _showsBoss.reset();
    switch (node.NodeType()) {
        case ChallengeRouteNodeType::Monster: {
            const auto& monster = node.MonsterData();
            if (!monster)
                throw engine::InvalidOperationException("A monster node has no monster");
            _showsBoss = monster->IsBoss();
            SetBase(monster->IsBoss() ? _BossMonsterBaseSprite : _MobMonsterBaseSprite,
                    monster->IsBoss() ? engine::Color::FromBytes(255, 77, 94)
                                      : engine::Color::FromBytes(143, 176, 204));
            _monsterNodeUi.Show(*monster);
            break;
        }
        case ChallengeRouteNodeType::ChallengeBonusShop:
            SetBase(_ShopBaseSprite, engine::Color::FromBytes(255, 200, 58));
            _shopNodeUi.Show();
            break;
        case ChallengeRouteNodeType::Recovery:
            SetBase(_RecoveryBaseSprite, engine::Color::FromBytes(95, 211, 138));
            _recoveryNodeUi.Show();
            break;
        case ChallengeRouteNodeType::PointRush:
            SetBase(_PointRushBaseSprite, engine::Color::FromBytes(255, 159, 90));
            _pointRushNodeUi.Show();
            break;
        case ChallengeRouteNodeType::Stair:
            SetBase(_StairBaseSprite, engine::Color::FromBytes(164, 107, 255));
            _stairNodeUi.Show();
            break;
        default:
            throw engine::ArgumentOutOfRangeException(
                "nodeType", std::to_string(static_cast<std::int32_t>(node.NodeType())));
    }
    _shownType = node.NodeType();
}

// Undoes what a hide sequence leaves behind, which is an alpha and a scale of 0.
void RouteButtonUi::SetToShowStatus() {
    _rootCanvasGroup->SetAlpha(1);
    SelectButton->GetObject().Transform().SetLocalScale(1.0f);
}

// Shrinks and fades the lane at the same time. The object stays active afterwards; turning it off
// is left to InitRouteNodeUi.
std::shared_ptr<engine::Sequence> RouteButtonUi::CreateHideSequence() {
    engine::Object& lane = SelectButton->GetObject();
    auto sequence = TweenExtension::CreateSequenceWithAddTo(lane);
    auto scale = Tweens::Scale(lane.Transform(), 0, FadeDuration);
    scale->SetEase(Ease::OutQuad);
    auto alpha = Tweens::Fade(*_rootCanvasGroup, 0, FadeDuration);
    alpha->SetEase(Ease::OutQuad);
    sequence->Append(scale).Join(alpha);
    return sequence;
}

// Grows the lane past its size to 1.2 while it fades in, then settles to 1.0 over a further 0.2 s.
// There is no starting value, so it grows from wherever the lane is, normally the 0 left by the
// hide sequence.
std::shared_ptr<engine::Sequence> RouteButtonUi::CreateShowSequence() {
    engine::Object& lane = SelectButton->GetObject();
    auto sequence = TweenExtension::CreateSequenceWithAddTo(lane);
    auto grow = Tweens::Scale(lane.Transform(), 1.2f, FadeDuration);
    grow->SetEase(Ease::OutQuad);
    auto alpha = Tweens::Fade(*_rootCanvasGroup, 1, FadeDuration);
    alpha->SetEase(Ease::OutQuad);
    auto settle = Tweens::Scale(lane.Transform(), 1.0f, 0.2f);
    settle->SetEase(Ease::InQuad);
    sequence->Append(grow).Join(alpha).Append(settle);
    return sequence;
}

RouteButtonUi& RouteUi::Button(ChallengeNodeDirection direction) {
    switch (direction) {
        case ChallengeNodeDirection::Left:
            return LeftRouteButtonUi;
        case ChallengeNodeDirection::Center:
            return CenterRouteButtonUi;
        case ChallengeNodeDirection::Right:
            return RightRouteButtonUi;
    }
    // Reached only by a value outside the three directions, such as one cast from a bad number.
    throw engine::ArgumentOutOfRangeException("direction",
                                              std::to_string(static_cast<std::int32_t>(direction)));
}

// A null node means the lane is empty: its object is turned off and its old contents are left in
// place.
void RouteUi::InitRouteNodeUi(const UserChallengeBattleRouteNodeData* node, RouteButtonUi& button) {
    button.SelectButton->GetObject().SetActive(node != nullptr);
    if (node)
        button.Init(*node);
}

// Puts all lanes in their final state at once. It also ends the animated floor change, so it must
// give the right result from any point of a lane animation.
void RouteUi::InitAll() {
    SetShown(_root, true);
    const UserChallengeRouteData& route = ChallengeBattleModel::RouteData();
    for (const ChallengeNodeDirection direction : Directions) {
        RouteButtonUi& button = Button(direction);
        // A lane animation still running would go on changing scale and alpha after
        // SetToShowStatus, so it is stopped first.
        TweenExtension::Kill(button.SelectButton->GetObject());
        InitRouteNodeUi(route.GetRouteNode(direction), button);
        button.SetToShowStatus();
    }
}

// The route panel was hidden when the wave began, so it is shown again before the lane turns.
void RouteUi::ReplaceRoute(ChallengeNodeDirection direction) {
    SetShown(_root, true);
    ReplaceNode(direction);
}

// Shrinks one lane, swaps its contents while it cannot be seen and grows it again, with input
// blocked throughout. The other lanes are not touched.
void RouteUi::ReplaceNode(ChallengeNodeDirection direction) {
    RouteButtonUi& button = Button(direction);
    const UserChallengeBattleRouteNodeData* node =
        ChallengeBattleModel::RouteData().GetRouteNode(direction);
    auto sequence = TweenExtension::CreateSequenceWithAddTo(*_root);
    const auto lower = HoldBlockerUntil(*sequence);
    sequence->Append(button.CreateHideSequence());
    // The node is read again when the lane turns: it is the saved route at that time.
    RouteButtonUi* lane = &button;
    sequence->AppendCallback([lane, direction] {
        InitRouteNodeUi(ChallengeBattleModel::RouteData().GetRouteNode(direction), *lane);
    });
    // Whether the lane grows back is decided now, from the route at the time of the call. With no
    // node, the swap turns the lane off and the sequence ends there.
    if (node)
        sequence->Append(button.CreateShowSequence());
    sequence->AppendCallback(lower);
}

// Turns all lanes side by side for a new floor. The route is read during this call, so it must
// already be the new floor's. The blocker raised here is separate from the caller's and is lowered
// when the longest lane has finished.
std::shared_ptr<engine::Sequence> RouteUi::ReplaceAllNodeWithAnimation() {
    auto outer = TweenExtension::CreateSequenceWithAddTo(*_root);
    const auto lower = HoldBlockerUntil(*outer);
    const UserChallengeRouteData& route = ChallengeBattleModel::RouteData();
    for (const ChallengeNodeDirection direction : Directions) {
        RouteButtonUi& button = Button(direction);
        engine::Object& laneObject = button.SelectButton->GetObject();
        // An empty lane of the last floor comes back on to shrink away with the others.
        laneObject.SetActive(true);
        auto lane = TweenExtension::CreateSequenceWithAddTo(laneObject);
        lane->Append(button.CreateHideSequence());
        // A lane with no node on the new floor only shrinks. Its object is still active at the
        // end, and RouteUi::InitAll, which ApplyFloor calls last, turns it off.
        if (const UserChallengeBattleRouteNodeData* node = route.GetRouteNode(direction)) {
            RouteButtonUi* target = &button;
            // The callback keeps its own copy of the node, so it does not depend on the route's
            // storage at the time the lane turns.
            const UserChallengeBattleRouteNodeData copy = *node;
            lane->AppendCallback([target, copy] { InitRouteNodeUi(&copy, *target); });
            lane->Append(button.CreateShowSequence());
        }
        outer->Join(lane);
    }
    outer->AppendCallback(lower);
    return outer;
}

void RouteUi::Hide() {
    SetShown(_root, false);
}

// ---- PointRushUi

float PointRushUi::CalcPointRushAnimationDuration(std::int32_t continuedCount) {
    // Each further draw is 0.014 s shorter, down to a floor of 0.05 s: count 0 gives 0.3, count 10
    // gives 0.16, and count 18 would give 0.048 and is raised to 0.05. The floor also keeps the
    // durations above zero, which the speed division in PetUi needs.
    return std::max(0.3f - 0.014f * static_cast<float>(continuedCount), 0.05f);
}

// Keeps a plain pointer to the view, which must outlive this panel. PlayPointGainAnimation uses it
// to move the pet, so Init has to run first.
void PointRushUi::Init(ChallengeBattleView& parentView) {
    _parentView = &parentView;
    SetShown(&DrawButton->GetObject(), false);
    if (auto* image = DrawButton->GetObject().GetComponent<engine::Image>())
        image->SetAlphaHitThreshold(1.0f);
    SetShown(&_gainedPointPerOnceAnimatingText->GetObject(), false);
}

// Levels count from 1 and the sprite list from 0, so level 3 uses entry 2. ShowWaveUi passes 0 for
// a node without point rush data, and that is refused here before anything is shown.
void PointRushUi::Show(std::int32_t level) {
    if (level < 1 || static_cast<std::size_t>(level) > _boxSpriteList.size())
        throw engine::ArgumentOutOfRangeException("level", std::to_string(level));
    SetShown(_root, true);
    // Tweens on the label are stopped before it is reset, so a count from an earlier rush cannot
    // write over the "0". The next count then starts from that 0.
    TweenExtension::Kill(_gainedPointText->GetObject());
    _gainedPointText->SetText("0");
    SetShown(&DrawButton->GetObject(), true);
    if (const auto& sprite = _boxSpriteList[static_cast<std::size_t>(level - 1)]) {
        _boxImage->SetSprite(sprite);
        _boxImage->SetColor(engine::Color::White());
    }
}

void PointRushUi::Hide() {
    SetShown(_root, false);
    SetShown(&DrawButton->GetObject(), false);
}

void PointRushUi::ShowInput() {
    SetShown(&DrawButton->GetObject(), true);
}

void PointRushUi::PlayPointGainAnimation(std::int32_t continuedCount, std::int32_t gainedPoint,
                                         std::int32_t totalPoint) {
    engine::RectTransform& box = _boxImage->GetObject().Transform();
    TweenExtension::Kill(_boxImage->GetObject());
    // A shake that was killed midway may have left the box to one side, so it is put back in the
    // centre before the next one.
    box.SetLocalPosition({0, 0});
    // One draw is split into two equal parts, there and back. For the first draw with count 0, the
    // whole takes 0.3 s and each part 0.15 s.
    const float half = CalcPointRushAnimationDuration(continuedCount) * 0.5f;
    PetUi& pet = _parentView->Pet;
    auto sequence = TweenExtension::CreateSequenceWithAddTo(*_root);
    sequence->Append(pet.CreateMoveToPointRushDrawPosSequence(half));
    // The amounts are captured by value, so the labels show this draw's result even if the model
    // has moved on. The texts are updated before the callback, which may start further work.
    sequence->AppendCallback([this, gainedPoint, totalPoint] {
        if (AudioManager* audio = AudioManager::Instance())
            audio->PlayItemDropSE();
        PlayPointTextAnimation(gainedPoint);
        OnUpdateCurrentPointText(totalPoint);
        if (OnFinishWaitToAttackAnimation)
            OnFinishWaitToAttackAnimation();
    });
    auto back = pet.CreateMoveToPointRushWaitPosSequence(half);
    auto shake = TweenExtension::CreateSequenceWithAddTo(_boxImage->GetObject());
    // The box moves out and back in two loops of half / 2 each, so the shake takes exactly as long
    // as the pet's way back: with half at 0.15 s, 0.075 s out and 0.075 s back.
    auto out = Tweens::LocalMove(box, {ShakeDistance, 0}, half * 0.5f);
    out->SetEase(Ease::InSine).SetLoops(2, engine::LoopType::Yoyo);
    shake->Append(out);
    sequence->Append(back).Join(shake);
    sequence->AppendCallback([this] {
        if (OnFinishAttackToWaitAnimation)
            OnFinishAttackToWaitAnimation();
    });
}

void PointRushUi::PlayPointTextAnimation(std::int32_t gainedPoint) {
    PlayNumberCopy(*_gainedPointPerOnceAnimatingText, "+" + Number(gainedPoint),
                   _gainedPointPerOnceAnimatingText->GetText()->GetColor(), Jitter(NumberJitter));
}

void PointRushUi::OnUpdateCurrentPointText(std::int32_t point) {
    CountTo(_gainedPointText, point, PointCountDuration);
}

// ---- MessageUi

std::string MessageUi::ReplaceMonsterName(const std::string& message,
                                          const AttackResultData& attackResult) {
    return LocalizedString::Replace(message, "monster_name",
                                    LocalizeUtil::GetChallengeMonsterName(
                                        attackResult.ChallengeMonsterSetting().visual_monster_id));
}

std::string MessageUi::GetMonsterAttackDamageText(const AttackResultData& attackResult) {
    // Having no damage value means the pet dodged. The text ends in a line break, so a caller that
    // adds another one gets an empty line, while BattleWinText adds none and goes on directly
    // below.
    const auto& damage = attackResult.GetMonsterAttackResultData().Damage();
    const std::string line =
        damage ? LocalizedString::Instance().ReplaceWithKey("cb_monster_attack", "damage", *damage)
               : Text("cb_player_dodge");
    return line + "\n";
}

// Brings its own leading line break and is empty when nothing was recovered, so it can be added to
// a message without a check.
std::string MessageUi::GetRecoverHpValueWhenPetAttackHit(const PetAttackResultData& result) {
    const auto& recover = result.RecoverHpValueWhenPetAttackHit();
    if (!recover)
        return {};
    return "\n" + LocalizedString::Instance().ReplaceWithKey("cb_player_attack_recover", "recover",
                                                             *recover);
}

std::string MessageUi::AppearText(std::int32_t challengeMonsterSettingId) {
    return LocalizedString::Replace(
        Text("cb_monster_appeared"), "monster_name",
        LocalizeUtil::GetChallengeMonsterName(VisualMonsterId(challengeMonsterSettingId)));
}

std::string MessageUi::AttackResultText(const AttackResultData& attackResult) {
    const PetAttackResultData& pet = attackResult.GetPetAttackResultData();
    std::string petLine;
    // No damage value means the monster dodged. With one, every attack type other than
    // NormalAttack uses the hard attack text.
    if (pet.Damage()) {
        petLine = LocalizedString::Instance().ReplaceWithKey(
            pet.AttackType() == PetAttackType::NormalAttack ? "cb_player_normal_attack"
                                                            : "cb_player_hard_attack",
            "damage", *pet.Damage());
    } else {
        petLine = Text("cb_monster_dodge");
    }
    // The monster's name is filled in last, over the whole message, so any of the joined texts may
    // contain the placeholder.
    return ReplaceMonsterName(GetMonsterAttackDamageText(attackResult) + "\n" + petLine +
                                  GetRecoverHpValueWhenPetAttackHit(pet),
                              attackResult);
}

std::string MessageUi::BattleWinText(const AttackResultData& attackResult) {
    std::string text = GetMonsterAttackDamageText(attackResult) + Text("cb_win_base") +
                       GetRecoverHpValueWhenPetAttackHit(attackResult.GetPetAttackResultData());
    // Without reward data the message ends after the lines above. Coins and points of 0 are left
    // out, but the recovery line depends on whether a value is present, so a recovery of 0 would
    // still be shown.
    if (const auto& reward = attackResult.GetDefeatMonsterRewardData()) {
        const LocalizedString& s = LocalizedString::Instance();
        if (reward->GainedChallengeCoin() != 0)
            text += "\n" + s.ReplaceWithKey("cb_win_coin", "coin", reward->GainedChallengeCoin());
        if (reward->AddedChallengeBasePoint() != 0)
            text += "\n" + s.ReplaceWithKey("cb_win_base_point", "point",
                                            reward->AddedChallengeBasePoint());
        if (reward->RecoverHpValueWhenDefeatMonster())
            text += "\n" + s.ReplaceWithKey("cb_win_recover", "value",
                                            *reward->RecoverHpValueWhenDefeatMonster());
    }
    return ReplaceMonsterName(text, attackResult);
}

std::string MessageUi::BattleLoseText(const AttackResultData& attackResult) {
    return ReplaceMonsterName(GetMonsterAttackDamageText(attackResult) + "\n" + Text("cb_lose"),
                              attackResult);
}

// Both messages use the same "value" placeholder, so diffValue has to suit the one chosen by the
// flag.
std::string MessageUi::RecoveryText(bool isEnhancedMaxHp, std::int32_t diffValue) {
    return LocalizedString::Instance().ReplaceWithKey(
        isEnhancedMaxHp ? "cb_select_recovery_node_enhanced" : "cb_select_recovery_node", "value",
        diffValue);
}

void MessageUi::Set(const std::string& text) {
    if (_messageText)
        _messageText->SetText(text);
}

void MessageUi::OnAppearMonster(const UserChallengeBattleNodeMonsterData& monster) {
    Set(AppearText(monster.SettingId()));
}

void MessageUi::ShowAttackResultText(const AttackResultData& attackResult) {
    Set(AttackResultText(attackResult));
}

void MessageUi::ShowBattleWinText(const AttackResultData& attackResult) {
    Set(BattleWinText(attackResult));
}

void MessageUi::ShowBattleLoseText(const AttackResultData& attackResult) {
    Set(BattleLoseText(attackResult));
}

void MessageUi::OnSelectRecoveryNode(bool isEnhancedMaxHp, std::int32_t diffValue) {
    Set(RecoveryText(isEnhancedMaxHp, diffValue));
}

void MessageUi::OnFinishPointRush() {
    Set(Text("cb_route"));
}

void MessageUi::OnProceedFloor() {
    Set(Text("cb_route"));
}

// ---- background and counters

void BackgroundUi::ApplyFloor(std::int32_t floor) {
    const ChallengeFloorSettingData* row = MasterData::Instance().ChallengeFloor().ByID(floor);
    // Throws before anything changes, so the last background and _shownStageId stay as they were.
    if (!row)
        throw engine::NotFoundException("No ChallengeFloor row for floor " + Number(floor));
    // Recorded even when the atlas or the image is missing and no background is drawn.
    _shownStageId = row->visual_stage_id;
    if (_stageBgSpriteAtlas && _backgroundImage)
        SpriteUtil::SetBattleBackgroundSprite(*_stageBgSpriteAtlas, *_backgroundImage,
                                              row->visual_stage_id);
}

// Sets the number at once on entry; UpdateView later counts from the number shown to the model's
// new one.
void GainedChallengeCoinUi::Init() {
    _countText->SetText(Number(ChallengeBattleModel::ChallengeBattleData().GainedChallengeCoin()));
}

void GainedChallengeCoinUi::UpdateView() {
    CountTo(_countText, ChallengeBattleModel::ChallengeBattleData().GainedChallengeCoin(),
            CountDuration);
}

void GainedChallengePointUi::Init() {
    _countText->SetText(Number(
        ChallengeBattleModel::ChallengeBattleData().PointInBattleData().GainedChallengePoint()));
}

// Reads the total from the model, so the gained points must already have been added there.
void GainedChallengePointUi::OnUpdatePoint() {
    CountTo(_countText,
            ChallengeBattleModel::ChallengeBattleData().PointInBattleData().GainedChallengePoint(),
            CountDuration);
}

// ---- the view

std::function<std::string()> ChallengeBattleView::LocalClock;

// Prepares the panels and then hides both wave panels, so the screen starts with neither a fight
// nor a point rush. PointRush receives the view itself because it moves the pet.
void ChallengeBattleView::Init() {
    _uiTransition->Hide();
    BeginUpdateCurrentTime();
    Pet.Init();
    Battle.Init();
    PointRush.Init(*this);
    GainedChallengePoint.Init();
    GainedChallengeCoin.Init();
    Battle.Hide();
    PointRush.Hide();
}

void ChallengeBattleView::BeginUpdateCurrentTime() {
    engine::Object& owner = _currentTimeText->GetObject();
    // The clock repeats forever, so a second call must not start another one beside it.
    if (TweenExtension::IsTweening(owner))
        return;
    const engine::Handle<engine::Text> text(_currentTimeText);
    auto clock = TweenExtension::CreateSequenceWithAddTo(owner);
    // The text is set before the one-second wait, so the time appears as soon as the sequence
    // starts. The handle lets the callback skip a label that has been destroyed. LocalClock, if
    // set, replaces the system time.
    clock->AppendCallback([text] {
        engine::Text* label = text.GetIfExists();
        if (!label)
            return;
        if (LocalClock) {
            label->SetText(LocalClock());
            return;
        }
        const auto since = std::chrono::system_clock::now().time_since_epoch();
        label->SetText(
            BattleScene::BattleView::FormatLocalTime(std::chrono::duration<double>(since).count()));
    });
    clock->AppendInterval(1.0f);
    clock->SetLoops(-1);
}

// Guards the fight steps against overlapping: their sequences are tied to the view's object, so a
// tween still running there means the last step has not finished. It throws and changes nothing.
void ChallengeBattleView::ValidateViewStatus(const engine::Object& linkedObject) {
    if (engine::Tweens::IsRunning(&linkedObject))
        throw engine::InvalidOperationException(OverlapMessage);
}

void ChallengeBattleView::PlayMoveSound() {
    if (AudioManager* audio = AudioManager::Instance())
        audio->PlayMoveSE();
}

// The part of a floor change that swaps what is on screen. The animated path runs it between
// fade-out and fade-in, so the jump of the pet and the new background are covered.
void ChallengeBattleView::FloorIntermediateStep(std::int32_t floor) {
    Pet.OnWaitingSelectRoute();
    Battle.Hide();
    PointRush.Hide();
    _messageUi.OnProceedFloor();
    Background.ApplyFloor(floor);
}

// The model's route must already belong to the new floor. The animated path fades out, swaps the
// screen, holds briefly and fades in while the lanes turn; the other path reaches the same final
// state within the call.
void ChallengeBattleView::ApplyFloor(std::int32_t floor, bool withAnimation) {
    PlayMoveSound();
    if (!withAnimation) {
        // At once: nothing may wait for a later update, or the lanes it shows would come
        // back over a fight that the resume enters in the same call.
        TweenExtension::Kill(GetObject());
        FloorIntermediateStep(floor);
        Route.InitAll();
        return;
    }
    auto sequence = TweenExtension::CreateSequenceWithAddTo(GetObject());
    const auto lower = HoldBlockerUntil(*sequence);
    sequence->Append(
        _uiTransition->PlayOrCreateFadeOutAnimation(Direction::Down, TransitionFadeOutDuration));
    sequence->AppendCallback([this, floor] { FloorIntermediateStep(floor); });
    sequence->AppendInterval(TransitionIntermediateInterval);
    sequence->Append(
        _uiTransition->PlayOrCreateFadeInAnimation(Direction::Down, TransitionFadeInDuration));
    // The lane sequence is built during this call, so it reads the route and raises its own
    // blocker right away, although it plays only together with the fade-in.
    sequence->Join(Route.ReplaceAllNodeWithAnimation());
    sequence->AppendCallback([this, lower] {
        // Turns off lanes that are empty on the new floor and puts the rest in their final state.
        // This happens before the blocker is lowered, so no lane can be pressed in between.
        Route.InitAll();
        lower();
    });
}

// The type argument is not used; the node comes from the model, which must have recorded the
// selection before this call.
void ChallengeBattleView::TransitionToWaveUi(ChallengeRouteNodeType, bool withSe) {
    if (withSe)
        PlayMoveSound();
    Route.Hide();
    const UserChallengeBattleRouteNodeData* selected =
        ChallengeBattleModel::RouteData().CurrentSelectedNode();
    if (!selected)
        throw engine::InvalidOperationException("No route node is selected.");
    // The callbacks run after this method has returned, so they hold a copy of the node and not a
    // pointer into the route.
    const UserChallengeBattleRouteNodeData node = *selected;
    auto sequence = TweenExtension::CreateSequenceWithAddTo(GetObject());
    const auto lower = HoldBlockerUntil(*sequence);
    // The panel is set up first and its input shown afterwards, with the blocker up until both are
    // done.
    sequence->AppendCallback([this, node] { ShowWaveUi(node); });
    sequence->AppendCallback([this, node, lower] {
        ShowInputUi(node);
        lower();
    });
}

// Only point rush and monster nodes have a wave panel. Any other type is refused, so shop,
// recovery and stair nodes must not be sent through TransitionToWaveUi.
void ChallengeBattleView::ShowWaveUi(const UserChallengeBattleRouteNodeData& node) {
    switch (node.NodeType()) {
        case ChallengeRouteNodeType::PointRush:
            PointRush.Show(node.PointRushData() ? node.PointRushData()->Level() : 0);
            ToggleVisibilityOnPointRush(true);
            return;
        case ChallengeRouteNodeType::Monster:
            if (!node.MonsterData())
                throw engine::InvalidOperationException("A monster node has no monster");
            Battle.Init(*node.MonsterData());
            _messageUi.OnAppearMonster(*node.MonsterData());
            return;
        default:
            throw engine::ArgumentOutOfRangeException(
                "nodeType", std::to_string(static_cast<std::int32_t>(node.NodeType())));
    }
}

// Accepts the same two types as ShowWaveUi and must follow it, since the controls sit in the panel
// shown there.
void ChallengeBattleView::ShowInputUi(const UserChallengeBattleRouteNodeData& node) {
    switch (node.NodeType()) {
        case ChallengeRouteNodeType::PointRush:
            PointRush.ShowInput();
            return;
        case ChallengeRouteNodeType::Monster:
            Battle.ShowBattleInput();
            return;
        default:
            throw engine::ArgumentOutOfRangeException(
                "nodeType", std::to_string(static_cast<std::int32_t>(node.NodeType())));
    }
}

void ChallengeBattleView::HideAllWaveUi() {
    Battle.Hide();
    PointRush.Hide();
}

// The suspend button, the message and the pet's status make way for the point rush.
// OnFinishChallengePointRush has to bring them back, as hiding the point rush panel does not.
void ChallengeBattleView::ToggleVisibilityOnPointRush(bool isPointRush) {
    SetShown(&ShowSuspendOrGiveUpButton->GetObject(), !isPointRush);
    SetShown(_messageRoot, !isPointRush);
    Pet.SetStatusRootVisibility(!isPointRush);
}

// Updates the message and both fighters together. BattleUi skips its own part if the pet died, so
// no check is needed here.
void ChallengeBattleView::ApplyAttackResult(const AttackResultData& data) {
    _messageUi.ShowAttackResultText(data);
    Pet.PlayRecoverAnimation(data.GetPetAttackResultData().RecoverHpValueWhenPetAttackHit());
    Pet.ApplyAttackResult(data);
    Battle.ApplyAttackResult(data);
}

// Both fighters slide in at the same time, the result appears when they have arrived, and only
// then is the end reported, so listeners find the numbers already on screen. The callbacks keep
// copies of the data because they outlive this call.
void ChallengeBattleView::OnChangeToAttackingState(const AttackResultData& data) {
    ValidateViewStatus(GetObject());
    auto sequence = TweenExtension::CreateSequenceWithAddTo(GetObject());
    sequence->Append(Pet.CreateMoveToAttackPosSequence());
    sequence->Join(Battle.CreateMonsterMoveToAttackPosSequence());
    sequence->AppendCallback([this, data] { ApplyAttackResult(data); });
    sequence->AppendCallback([this, data] {
        if (OnFinishAttackAnimation)
            OnFinishAttackAnimation(data);
    });
}

// The way back from OnChangeToAttackingState: both fighters return together, and the longer slide
// decides when the end is reported.
void ChallengeBattleView::OnChangeToMovingToWaitState() {
    ValidateViewStatus(GetObject());
    auto sequence = TweenExtension::CreateSequenceWithAddTo(GetObject());
    sequence->Append(Pet.CreateMoveToWaitPosSequence());
    sequence->Join(Battle.CreateMonsterMoveToWaitPosSequence());
    sequence->AppendCallback([this] {
        if (OnFinishMoveToWaitPoint)
            OnFinishMoveToWaitPoint();
    });
}

void ChallengeBattleView::OnChangeToWaitingUserInput() {
    Pet.PlayWaitAnim();
}

void ChallengeBattleView::ApplyBattleWin(const AttackResultData& data) {
    _messageUi.ShowBattleWinText(data);
    GainedChallengeCoin.UpdateView();
    if (const auto& reward = data.GetDefeatMonsterRewardData())
        Pet.PlayRecoverAnimation(reward->RecoverHpValueWhenDefeatMonster());
}

void ChallengeBattleView::OnChangeToWaitingMonsterDefeatedAnimation(const AttackResultData& data) {
    ValidateViewStatus(GetObject());
    auto sequence = TweenExtension::CreateSequenceWithAddTo(GetObject());
    const auto lower = HoldBlockerUntil(*sequence);
    // The win text, the coin count and the recovery number start at once and play alongside the
    // defeat animation.
    ApplyBattleWin(data);
    sequence->Append(Pet.CreateMoveToWaitPosSequence());
    sequence->Join(Battle.CreateMonsterDefeatedSequence());
    const std::optional<ChallengeNodeDirection> removed = data.RemovedDirection();
    // The attack input is hidden before the blocker is lowered, so the buttons of the finished
    // fight cannot be pressed. The blocker is lowered before the check, so a missing lane
    // direction throws without leaving the screen blocked.
    sequence->AppendCallback([this, lower, removed] {
        Battle.HideAllInput();
        lower();
        if (!removed)
            throw engine::InvalidOperationException("A defeated monster left no lane");
        if (OnFinishWaitMonsterDefeatedAnimation)
            OnFinishWaitMonsterDefeatedAnimation(*removed);
    });
}

void ChallengeBattleView::BeginLoseAnimation(const AttackResultData& resultData) {
    _messageUi.ShowBattleLoseText(resultData);
    // Checked before the blocker goes up, so a refused call leaves nothing raised.
    ValidateViewStatus(GetObject());
    auto sequence = TweenExtension::CreateSequenceWithAddTo(GetObject());
    const auto lower = HoldBlockerUntil(*sequence);
    sequence->Append(Pet.CreateLoseSequence());
    sequence->Join(Battle.CreateMonsterMoveToWaitPosSequence());
    // The result is copied now because the callback runs long after the reference passed in may
    // have gone.
    const std::optional<ChallengeBattleResultScene::ResultData> result =
        resultData.BattleResultData();
    // As with a win, the blocker comes down before the check, so the exception does not leave
    // input blocked.
    sequence->AppendCallback([this, lower, result] {
        lower();
        if (!result)
            throw engine::InvalidOperationException("A lost fight has no result");
        if (OnFinishLoseAnimation)
            OnFinishLoseAnimation(*result);
    });
}

// Returns from a finished wave to the choice of lane: the pet goes back to its place, both wave
// panels are hidden and only the used lane is replaced.
void ChallengeBattleView::ReplaceRouteUi(ChallengeNodeDirection direction) {
    Pet.OnWaitingSelectRoute();
    HideAllWaveUi();
    Route.ReplaceRoute(direction);
}

void ChallengeBattleView::OnSelectRecoveryNode(bool isEnhancedMaxHp, std::int32_t diffValue) {
    Pet.OnSelectRecoveryNode(isEnhancedMaxHp);
    _messageUi.OnSelectRecoveryNode(isEnhancedMaxHp, diffValue);
}

// Restores the message and the pet's status but leaves the point rush panel showing;
// HideAllWaveUi, called from ReplaceRouteUi, takes it away.
void ChallengeBattleView::OnFinishChallengePointRush() {
    _messageUi.OnFinishPointRush();
    GainedChallengePoint.OnUpdatePoint();
    ToggleVisibilityOnPointRush(false);
}

// A purchase can affect coins, HP, attack and hit chance, so everything that shows them is read
// again from the model. The model must have applied the purchase first.
void ChallengeBattleView::OnBuyBonusShopItem() {
    GainedChallengeCoin.UpdateView();
    Pet.ApplyCurrentHp();
    Pet.ApplyCurrentAtk();
    Battle.UpdatePetParameterView();
}

}  // namespace quorbit::ChallengeBattleScene
