// The run screen's view: the floor's background, the three lanes, the challenging pet,
// the monster of a fight, the point-rush box, the run's coin and score counters, the
// message box and the clock, and the wipe at each floor change. It reads the saved run
// for display and never changes it; each animation reports its end to the model, which
// decides the next step. Every step that blocks touches lowers the blocker exactly once:
// at its end, or when its sequence dies early (the scene unloaded mid-way).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/RectTransform.h"
#include "engine/skeleton/SkeletonGraphic.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "player/challenge/ChallengeRouteEnums.h"
#include "player/challenge/UserChallengeBattleNodeMonsterData.h"
#include "player/challenge/UserChallengeBattleRouteNodeData.h"
#include "scenes/battle/view/BattleEffect.h"
#include "scenes/challenge/battle/AttackResultData.h"
#include "scenes/challenge/result/ResultData.h"
#include "ui/battle/DamageText.h"
#include "ui/button/VnButton.h"
#include "ui/front/View.h"
#include "ui/widgets/UiTransition.h"

namespace engine {
// Declared but not included, because the atlas is held here through shared_ptr alone and that
// accepts an incomplete type. Code that creates the atlas or calls into it needs the full header.
class SpriteAtlas;
}

namespace quorbit::ChallengeBattleScene {

// Needed ahead of its definition: PointRushUi refers back to the view by reference and pointer,
// while the view holds a PointRushUi by value and so has to come last.
class ChallengeBattleView;

// Raises the touch blocker now; the returned action lowers it, and so does the
// sequence's death if the action never ran. Either way it comes down once.
std::function<void()> HoldBlockerUntil(engine::Sequence& sequence);

// ---- the pet and the monster

class PetUi {
public:
    // Plain strings, so the compiler cannot catch a name that no longer matches the animation
    // asset; rename both together.
    static constexpr const char* LevelUpAnimationName = "LevelUpAnimation";
    static constexpr const char* HolyAnimationName = "HolyAnimation";
    // Played back to back, the three lose times make 0.175 + 0.575 + 1.75 = 2.5 seconds. Changing
    // one shifts the moment at which the end of the run can be reported.
    static constexpr float LoseMoveDuration = 0.175f;
    static constexpr float LoseKeepBeforeDuration = 0.575f;
    static constexpr float LoseKeepAfterDuration = 1.75f;
    static constexpr float RecoverJitter = 40.0f;

    void Init();
    void PlayWaitAnim();
    void SetStatusRootVisibility(bool isVisible);
    void OnWaitingSelectRoute();
    void PlayLevelUpAnimation();
    // PetUi has no HP field, so the old value has to come from the caller along with the new one.
    // All three are integers: a bar's fill needs a float division, since 30 / 100 is 0 in integer
    // arithmetic. A maximum of 0 must not reach that division.
    void OnChangeHp(std::int32_t beforeHp, std::int32_t afterHp, std::int32_t hpMax);
    // The general move behind a target point and a time. The target is a reference, yet the
    // sequence goes on after the call returns, so a callback must not capture a reference to a
    // temporary transform.
    std::shared_ptr<engine::Sequence> CreateMoveSkeletonSequence(float duration,
                                                                 const engine::RectTransform& to);
    // The attack and wait moves take no duration, so their timing is settled inside PetUi; the
    // point-rush pair below gets its time from the caller, which lets the move keep pace with the
    // draw.
    std::shared_ptr<engine::Sequence> CreateMoveToAttackPosSequence();
    std::shared_ptr<engine::Sequence> CreateMoveToWaitPosSequence();
    std::shared_ptr<engine::Sequence> CreateMoveToPointRushDrawPosSequence(float duration);
    std::shared_ptr<engine::Sequence> CreateMoveToPointRushWaitPosSequence(float duration);
    std::shared_ptr<engine::Sequence> CreateLoseSequence();
    void ApplyAttackResult(const AttackResultData& data);
    // An empty optional is not the same as 0: empty means there is no damage to report, 0 is a hit
    // with the value zero. Test has_value() and not the number.
    void PlayDamageTextAnimation(std::optional<std::int64_t> damage);
    void PlayRecoverAnimation(std::optional<std::int32_t> recoverValue);
    void OnSelectRecoveryNode(bool isEnhancedMaxHp);
    // Takes no values, so the saved run must already hold the new HP when this is called. Use
    // OnChangeHp when the step from the old value has to be visible.
    void ApplyCurrentHp();
    void ApplyCurrentAtk();

    // The raw pointers below start as null and the class declares no destructor, so it does not
    // free what they point at. They must be set before a method uses them.
    engine::Object* _statusRoot = nullptr;
    // Movement has a root of its own apart from the skeleton, so position tweens and the
    // skeleton's animation need not write to the same transform.
    engine::RectTransform* _petSkeletonMoveRoot = nullptr;
    engine::SkeletonGraphic* _petSkeleton = nullptr;
    engine::RectTransform* _attackPos = nullptr;
    engine::RectTransform* _waitPos = nullptr;
    engine::RectTransform* _losePos = nullptr;
    DamageText* _petDamageText = nullptr;
    DamageText* _recoverAnimationText = nullptr;
    engine::Image* _petHpSlider = nullptr;
    engine::Image* _petDamageSlider = nullptr;
    engine::Text* _petHpText = nullptr;
    engine::Text* _petHpMaxText = nullptr;
    engine::Text* _petNameText = nullptr;
    BattleScene::BattleEffect* _recoverEffect = nullptr;
    engine::Text* _petHardAttackDamageText = nullptr;
    engine::Text* _petNormalAttackDamageText = nullptr;
    BattleScene::BattleEffect* _levelUpAnimator = nullptr;

private:
    void Play(const char* animationName, bool loop, float speed = 1.0f);
};

class BattleUi {
public:
    static constexpr float AppearFadeDuration = 0.25f;
    static constexpr float DefeatFadeDuration = 0.4f;
    static constexpr float HardHitScale = 1.5f;

    void Init();
    // BattleUi has no field for the monster's data, so whatever a later step needs has to be
    // passed in again, as AppearMonster and OnChangeMonsterHp do.
    void Init(const UserChallengeBattleNodeMonsterData& battleNodeMonsterData);
    void AppearMonster(const UserChallengeBattleNodeMonsterData& battleNodeMonsterData);
    // Monster HP is 64-bit while the pet's is 32-bit, so do not route these values through the
    // pet's types: anything above 2,147,483,647 would not fit. Here too the fill needs a float
    // division.
    void OnChangeMonsterHp(std::int64_t hp, std::int64_t hpMax, bool withDamageAnimation);
    void ShowBattleInput();
    void HideAllInput();
    void Hide();
    void PlaySkeletonWaitAnimation();
    // Refreshes the pet's attack figures shown on the battle side. No values are passed, so call
    // it after the run's attack data has changed, not before.
    void UpdatePetParameterView();
    std::shared_ptr<engine::Sequence> CreateMonsterMoveSkeletonSequence(
        float duration, const engine::RectTransform& to);
    std::shared_ptr<engine::Sequence> CreateMonsterMoveToAttackPosSequence();
    std::shared_ptr<engine::Sequence> CreateMonsterMoveToWaitPosSequence();
    std::shared_ptr<engine::Sequence> CreateMonsterDefeatedSequence();
    void ApplyAttackResult(const AttackResultData& data);
    // Gets only the pet's half of the exchange, since it is the monster that takes this damage;
    // ApplyAttackResult receives both halves.
    void PlayDamageTextAnimation(const PetAttackResultData& petAttackResult);

    engine::Object* _root = nullptr;
    VnButton* NormalAttackButton = nullptr;
    VnButton* HardAttackButton = nullptr;
    engine::Object* _inputRoot = nullptr;
    engine::RectTransform* _monsterSkeletonMoveRoot = nullptr;
    engine::SkeletonGraphic* _monsterSkeleton = nullptr;
    engine::CanvasGroup* _monsterSkeletonCanvasGroup = nullptr;
    engine::RectTransform* _monsterSkeletonAttackPoint = nullptr;
    engine::RectTransform* _monsterSkeletonWaitPoint = nullptr;
    engine::Image* _monsterHpSlider = nullptr;
    engine::Image* _monsterDamageSlider = nullptr;
    engine::Text* _opponentNameText = nullptr;
    engine::Text* _monsterAtkText = nullptr;
    DamageText* _baseDamageText = nullptr;
    engine::Text* _monsterHpText = nullptr;
    engine::Text* _monsterHpMaxText = nullptr;
    engine::Text* _normalAtkText = nullptr;
    engine::Text* _normalAttackPercentText = nullptr;
    engine::Text* _hardAtkText = nullptr;
    engine::Text* _hardAttackPercentText = nullptr;

private:
    void Play(const char* animationName, bool loop);
};

// ---- the lanes

class RouteNodeMonsterUi {
public:
    void Show(const UserChallengeBattleNodeMonsterData& data);
    void Hide();

    engine::Object* _root = nullptr;
    // Base and frame come in matching triples: mob, boss and rare. A lane keeps the same
    // RouteNodeMonsterUi from node to node, so showing one pair also means switching off the other
    // two, or the last monster's frame would remain.
    engine::Object* _baseNormalMob = nullptr;
    engine::Object* _baseNormalBoss = nullptr;
    engine::Object* _baseRare = nullptr;
    engine::Object* _frameNormalMob = nullptr;
    engine::Object* _frameNormalBoss = nullptr;
    engine::Object* _frameRare = nullptr;
    engine::Image* _icon = nullptr;
    engine::Text* _hpText = nullptr;
    engine::Text* _atkText = nullptr;
    engine::Object* _rareMark = nullptr;
    engine::Object* _bossMark = nullptr;
};

class RouteNodeRecoveryUi {
public:
    void Show();
    void Hide();

    engine::Object* _root = nullptr;
    engine::Text* _descText = nullptr;
};

// The shop, stair and point-rush contents show a picture only.
class RouteNodePlainUi {
public:
    void Show();
    void Hide();

    engine::Object* _root = nullptr;
};

class RouteButtonUi {
public:
    static constexpr float FadeDuration = 0.3f;

    // Runs again whenever the lane gets a new node, so it has to clear the previous content as
    // well as show the new one.
    void Init(const UserChallengeBattleRouteNodeData& routeNodeData);
    void SetToShowStatus();
    // Hide and show are separate sequences so that the content can be swapped between them, while
    // the lane is invisible. At FadeDuration each, the two in turn take 0.3 + 0.3 = 0.6 seconds.
    std::shared_ptr<engine::Sequence> CreateHideSequence();
    std::shared_ptr<engine::Sequence> CreateShowSequence();
    // What the lane shows now (tests and the script's tap-lane).
    std::optional<ChallengeRouteNodeType> ShownType() const { return _shownType; }
    std::optional<bool> ShowsBoss() const { return _showsBoss; }

    VnButton* SelectButton = nullptr;
    engine::Image* _baseImage = nullptr;
    // Shared ownership keeps these pictures alive for as long as the lane holds them. A pointer
    // may be empty, which is why SetBase is also given a colour.
    std::shared_ptr<const engine::Sprite> _MobMonsterBaseSprite, _BossMonsterBaseSprite,
        _ShopBaseSprite, _RecoveryBaseSprite, _StairBaseSprite, _PointRushBaseSprite;
    RouteNodePlainUi _shopNodeUi;
    RouteNodeMonsterUi _monsterNodeUi;
    RouteNodePlainUi _stairNodeUi;
    RouteNodeRecoveryUi _recoveryNodeUi;
    RouteNodePlainUi _pointRushNodeUi;
    engine::CanvasGroup* _rootCanvasGroup = nullptr;

private:
    void HideAll();
    void SetBase(const std::shared_ptr<const engine::Sprite>& sprite, engine::Color fallback);

    // Empty until a lane's content has been recorded. For the boss flag this makes three states:
    // empty, false for an ordinary monster and true for a boss.
    std::optional<ChallengeRouteNodeType> _shownType;
    std::optional<bool> _showsBoss;
};

class RouteUi {
public:
    void InitAll();
    // Swaps without handing back a sequence, so the caller has nothing to wait for;
    // ReplaceAllNodeWithAnimation returns one to chain on.
    void ReplaceRoute(ChallengeNodeDirection replacedDirection);
    std::shared_ptr<engine::Sequence> ReplaceAllNodeWithAnimation();
    void Hide();
    // Returns a reference to one of the three lanes held by value below. Bind it to a reference: a
    // copy would take changes that the lane itself does not see.
    RouteButtonUi& Button(ChallengeNodeDirection direction);
    // Left, Center, Right.
    static constexpr ChallengeNodeDirection Directions[3] = {ChallengeNodeDirection::Left,
                                                             ChallengeNodeDirection::Center,
                                                             ChallengeNodeDirection::Right};

    engine::Object* _root = nullptr;
    RouteButtonUi LeftRouteButtonUi;
    RouteButtonUi CenterRouteButtonUi;
    RouteButtonUi RightRouteButtonUi;

private:
    void ReplaceNode(ChallengeNodeDirection replacedDirection);
    // The node comes as a pointer and may be null, but RouteButtonUi::Init takes a reference, so
    // the null case must be settled here before dereferencing.
    static void InitRouteNodeUi(const UserChallengeBattleRouteNodeData* nodeData,
                                RouteButtonUi& routeButtonUi);
};

// ---- the point rush

class PointRushUi {
public:
    static constexpr float PointCountDuration = 0.3f;
    static constexpr float NumberJitter = 80.0f;
    static constexpr float ShakeDistance = 10.0f;

    void Init(ChallengeBattleView& parentView);
    void Show(std::int32_t level);
    void Hide();
    void ShowInput();
    void PlayPointGainAnimation(std::int32_t continuedCount, std::int32_t gainedPoint,
                                std::int32_t totalPoint);
    // Static and dependent on the draw count alone, so a caller can learn the length before the
    // animation starts and time other moves to it.
    static float CalcPointRushAnimationDuration(std::int32_t continuedCount);

    engine::Object* _root = nullptr;
    VnButton* DrawButton = nullptr;
    DamageText* _gainedPointPerOnceAnimatingText = nullptr;
    engine::Text* _gainedPointText = nullptr;
    engine::Image* _boxImage = nullptr;
    // Indexing a vector is unchecked, so an index derived from a draw count must stay below the
    // size: with 3 pictures the last valid index is 2.
    std::vector<std::shared_ptr<const engine::Sprite>> _boxSpriteList;
    // Back pointer to the view, null until set and not owned. Copying a view would copy this
    // pointer too and leave the copy's box reporting to the first view.
    ChallengeBattleView* _parentView = nullptr;
    std::function<void()> OnFinishWaitToAttackAnimation;
    std::function<void()> OnFinishAttackToWaitAnimation;

private:
    void PlayPointTextAnimation(std::int32_t gainedPoint);
    void OnUpdateCurrentPointText(std::int32_t point);
};

// ---- the message box, the counters and the background

class MessageUi {
public:
    void OnAppearMonster(const UserChallengeBattleNodeMonsterData& battleNodeMonsterData);
    void ShowAttackResultText(const AttackResultData& attackResult);
    void ShowBattleWinText(const AttackResultData& attackResult);
    void ShowBattleLoseText(const AttackResultData& attackResult);
    // The flag selects the wording and diffValue is the amount for either case, so both must
    // describe the same recovery.
    void OnSelectRecoveryNode(bool isEnhancedMaxHp, std::int32_t diffValue);
    void OnFinishPointRush();
    void OnProceedFloor();

    // The texts themselves.
    static std::string AppearText(std::int32_t challengeMonsterSettingId);
    // The builders are static and return strings, so a text can be checked without a text object;
    // the Show methods put it on screen.
    static std::string AttackResultText(const AttackResultData& attackResult);
    static std::string BattleWinText(const AttackResultData& attackResult);
    static std::string BattleLoseText(const AttackResultData& attackResult);
    static std::string RecoveryText(bool isEnhancedMaxHp, std::int32_t diffValue);
    static std::string GetRecoverHpValueWhenPetAttackHit(
        const PetAttackResultData& petAttackResult);

    engine::Text* _messageText = nullptr;

private:
    static std::string GetMonsterAttackDamageText(const AttackResultData& attackResult);
    static std::string ReplaceMonsterName(const std::string& message,
                                          const AttackResultData& attackResult);
    void Set(const std::string& text);
};

class BackgroundUi {
public:
    void ApplyFloor(std::int32_t floor);

    engine::Image* _backgroundImage = nullptr;
    std::shared_ptr<engine::SpriteAtlas> _stageBgSpriteAtlas;
    // Remembers the stage whose picture is up, so a floor change can be compared with it; 0 stands
    // for none yet.
    std::int32_t _shownStageId = 0;
};

class GainedChallengeCoinUi {
public:
    static constexpr float CountDuration = 0.3f;
    void Init();
    // No amount is passed, so the saved run must hold the new total before the call.
    void UpdateView();
    engine::Text* _countText = nullptr;
};

class GainedChallengePointUi {
public:
    static constexpr float CountDuration = 0.3f;
    void Init();
    void OnUpdatePoint();
    engine::Text* _countText = nullptr;
};

// ---- the view

class ChallengeBattleView : public View {
public:
    // Fade out, pause and fade in add up to 0.25 + 0.15 + 0.25 = 0.65 seconds for a floor change.
    static constexpr float TransitionFadeOutDuration = 0.25f;
    static constexpr float TransitionFadeInDuration = 0.25f;
    static constexpr float TransitionIntermediateInterval = 0.15f;
    static constexpr const char* OverlapMessage = "既に別のアニメーションが動いています";

    void Init() override;

    void ApplyFloor(std::int32_t floor, bool withAnimation);
    void TransitionToWaveUi(ChallengeRouteNodeType nextRouteNodeType, bool withSe);
    void ReplaceRouteUi(ChallengeNodeDirection replacedDirection);
    // The animation outlasts this call and the result is needed again at its end for
    // OnFinishAttackAnimation, so callbacks have to capture a copy and not the reference.
    void OnChangeToAttackingState(const AttackResultData& data);
    void OnChangeToMovingToWaitState();
    void OnChangeToWaitingUserInput();
    void OnChangeToWaitingMonsterDefeatedAnimation(const AttackResultData& data);
    // Starts from an attack result but ends by reporting a ResultData, a different type, so the
    // result has to be put together along the way and not just passed through.
    void BeginLoseAnimation(const AttackResultData& resultData);
    void OnSelectRecoveryNode(bool isEnhancedMaxHp, std::int32_t diffValue);
    void OnFinishChallengePointRush();
    void OnBuyBonusShopItem();

    // Throws while a sequence bound to the object still runs (one inside its last
    // callback has finished).
    static void ValidateViewStatus(const engine::Object& linkedObject);

    VnButton* ShowTipsButton = nullptr;
    VnButton* ShowSuspendOrGiveUpButton = nullptr;
    PetUi Pet;
    BattleUi Battle;
    RouteUi Route;
    PointRushUi PointRush;
    BackgroundUi Background;
    GainedChallengePointUi GainedChallengePoint;
    GainedChallengeCoinUi GainedChallengeCoin;
    VnButton* AddInventorySceneButton = nullptr;
    UiTransition* _uiTransition = nullptr;
    MessageUi _messageUi;
    engine::Text* _currentTimeText = nullptr;
    engine::Object* _messageRoot = nullptr;
    // The lanes', boxes' and curtain's pictures, kept for the scene's life.
    std::shared_ptr<engine::SpriteAtlas> _challengeAtlas;

    // The model must assign these before an animation can end: calling an empty std::function
    // throws std::bad_function_call.
    std::function<void()> OnFinishMoveToWaitPoint;
    std::function<void(ChallengeNodeDirection)> OnFinishWaitMonsterDefeatedAnimation;
    std::function<void(const ChallengeBattleResultScene::ResultData&)> OnFinishLoseAnimation;
    // The argument is a reference valid for the length of the call; a receiver that defers work
    // must copy it.
    std::function<void(const AttackResultData&)> OnFinishAttackAnimation;

    // The clock's text source ("HH:mm" of the device's local time); tests fix it.
    static std::function<std::string()> LocalClock;

    // The literal does not follow a rename of the class or namespace; change it by hand.
    std::string TypeName() const override {
        return "quorbit::ChallengeBattleScene::ChallengeBattleView";
    }

private:
    // Needs the whole node, whereas TransitionToWaveUi is given just its type, so the node data
    // must be obtained first.
    void ShowWaveUi(const UserChallengeBattleRouteNodeData& node);
    void ShowInputUi(const UserChallengeBattleRouteNodeData& node);
    void HideAllWaveUi();
    void ApplyAttackResult(const AttackResultData& data);
    void ApplyBattleWin(const AttackResultData& data);
    void ToggleVisibilityOnPointRush(bool isPointRush);
    void BeginUpdateCurrentTime();
    void PlayMoveSound();
    // The swap to the new floor belongs in the middle of the wipe, while the curtain covers the
    // screen; done earlier or later, the change would be seen.
    void FloorIntermediateStep(std::int32_t floor);
};

}  // namespace quorbit::ChallengeBattleScene
