/*
 * Relays battle events to the panels it holds: each On... method forwards its data to the player,
 * monster, input, item, progress or message panel, and several events reach more than one. Init
 * prepares the panels and hooks up the buttons, so it has to run after the panel pointers are set
 * and before events arrive. The item panel's active flag is the only record of whether it is open,
 * and the back key reads it. Update keeps the clock text fresh between events.
 */
#include "scenes/battle/view/BattleView.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "data/text/LocalizedString.h"
#include "engine/core/Time.h"
#include "player/UserData.h"
#include "ui/front/FrontCanvas.h"
#include "ui/util/SpriteUtil.h"

namespace quorbit::BattleScene {

namespace {

std::string Text(std::string_view key) {
    return LocalizedString::Instance().Get(key);
}

// DeviceClock, when set, replaces the system clock; both give Unix seconds with a fraction.
double Now() {
    if (BattleView::DeviceClock)
        return BattleView::DeviceClock();
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(since).count();
}

}  // namespace

std::string BattleView::FormatLocalTime(double unixSeconds) {
    // Floor keeps a time inside its own second on both sides of zero: 59.9 gives 59 and -0.5 gives
    // -1, where a plain cast would give 0.
    const auto whole = static_cast<std::time_t>(std::floor(unixSeconds));
    std::tm local{};
    // A time that cannot be converted shows dashes instead of a made-up hour.
    if (!localtime_r(&whole, &local))
        return "--:--";
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", local.tm_hour, local.tm_min);
    return text;
}

void BattleView::Init() {
    PlayerUi->Init(PlayerSkeletonScale);
    MonsterUi->Init(PlayerSkeletonScale, MonsterSkeletonScale);
    InputUi->Init();
    ItemUi->Init();
    // Written here as well as in Update, which would leave the text unset for its first second.
    UpdateCurrentTime();
    // A recovered value of 0 goes with the starting HP, since nothing has been healed yet.
    PlayerUi->OnChangePlayerHp(UserData::Instance().BattleBaseData().HpMax(), 0);
    PlayerUi->UpdatePlayerInfo();
    SetItemUiVisibility(false);
    // The callbacks hold a handle rather than this, so one that fires after the view is gone finds
    // nothing and does nothing.
    const engine::Handle<BattleView> self(this);
    InputUi->ShowItemUiButton->SetOnPointerClickCallback([self] {
        if (BattleView* view = self.GetIfExists())
            view->SetItemUiVisibility(true);
    });
    ItemUi->HideItemUiButton->SetOnPointerDownCallback([self](engine::PointerEventData&) {
        if (BattleView* view = self.GetIfExists())
            view->SetItemUiVisibility(false);
    });
    SetOnPushBackKey([self] {
        if (BattleView* view = self.GetIfExists())
            view->OnPushBackKeyInBattleView();
    });
}

void BattleView::OnInitStageId(std::int32_t stageId) {
    if (_stageBgSpriteAtlas)
        SpriteUtil::SetBattleBackgroundSprite(*_stageBgSpriteAtlas, *_background, stageId);
    ProgressUi->Init(stageId);
    InputUi->SetChangeInfiniteTrialBgmButtonVisibility(stageId);
}

// Starts the panel animations that belong to the new state. The item button is switched before the
// switch statement, so it also follows the states that animate nothing.
void BattleView::OnChangePlayerState(PlayerState state) {
    // The item panel opens only while waiting; an open panel stays open.
    InputUi->ShowItemUiButton->SetEnabled(state == PlayerState::Waiting);
    switch (state) {
        case PlayerState::Waiting:
            PlayerUi->PlayWaitAnim();
            return;
        case PlayerState::MovingToAttack:
            PlayerUi->MoveToAttackPos();
            MonsterUi->MoveToAttackPos();
            return;
        case PlayerState::WaitingMonsterDefeatedAnimation:
            PlayerUi->WaitMonsterDefeatedAnim();
            MonsterUi->PlayDefeatedAnim();
            return;
        case PlayerState::MovingToWait:
            PlayerUi->MoveToWaitPos();
            MonsterUi->MoveToWaitPos();
            return;
        // The monster walks back just as in MovingToWait; only the player's side differs, with the
        // losing animation in place of the walk.
        case PlayerState::Defeated:
            PlayerUi->PlayLoseAnim();
            MonsterUi->MoveToWaitPos();
            return;
        // No panel animation starts from these states; they are listed so that every handled state
        // is visible here.
        case PlayerState::Attacking:
        case PlayerState::WaitingMonsterAppearingAnimation:
        case PlayerState::Escaping:
        case PlayerState::ClearedStage:
            return;
    }
}

void BattleView::OnFinishAttack(const AttackResultData& data) {
    _messageUi->ShowAttackResultText(data);
    PlayerUi->OnFinishAttack(data);
    MonsterUi->OnFinishAttack(data);
}

void BattleView::OnChangeMonsterId(std::int32_t monsterId, std::int64_t monsterHp) {
    _messageUi->UpdateUpperOnChangeMonster(monsterId);
    _messageUi->UpdateLowerOnChangeMonster();
    MonsterUi->ReloadMonster(monsterId, monsterHp);
}

// The level-up data and the dropped item are both optional and independent, so one reward may
// trigger either, both or neither. The player's info and the message are refreshed in every case.
void BattleView::OnGainReward(const DefeatMonsterRewardData& data) {
    PlayerUi->UpdatePlayerInfo();
    if (data.LevelUpDiffData)
        PlayerUi->OnLevelUp();
    if (data.DropItemData)
        MonsterUi->ShowDroppedItem(data.DropItemData->ItemId);
    _messageUi->UpdateLowerOnGainReward(data);
}

// The HP comes from the data as the value after healing, so the bar and the rising number describe
// the same use.
void BattleView::OnUseItem(const UsedHealItemData& data) {
    PlayerUi->OnChangePlayerHp(data.AfterPlayerHp, data.RecoveredValue);
    ItemUi->OnUseItem(data);
}

void BattleView::OnFailUseItem(UseItemFailureType type) {
    switch (type) {
        case UseItemFailureType::NotPossessed:
            _messageUiSpawner->ShowMessage(Text("battle_not_possessed"));
            return;
        case UseItemFailureType::IsAlreadyHpFull:
            _messageUiSpawner->ShowMessage(Text("battle_already_hp_full"));
            return;
    }
}

void BattleView::OnPlayerDropCoinWhenLose(std::int64_t lostCoin) {
    _messageUi->UpdateLowerOnPlayerLose(lostCoin);
}

// The message box rebuilds its last texts in the new language, and the monster's name is reloaded
// separately because it belongs to another panel.
void BattleView::OnChangeLocalizedSetting() {
    _messageUi->ReinvokeLastTextInput();
    MonsterUi->ReloadMonsterName();
}

// Does nothing once the initial tutorial is finished. The steps are built last to first because
// each lambda copies the one that follows it: tu_ba_1_1 leads to tu_ba_1_2, then tu_ba_1_3, then
// the binding of the attack button.
void BattleView::BeginTutorialIfNeeded() {
    if (UserData::Instance().HasFinishedInitialTutorial())
        return;
    const engine::Handle<BattleView> self(this);
    auto bindAttack = [self] {
        if (BattleView* view = self.GetIfExists())
            VnButton::BindTutorialButton(view->InputUi->AttackButton);
    };
    auto third = [bindAttack] {
        FrontCanvas::OpenMessagePopup(std::nullopt, Text("tu_ba_1_3"), std::nullopt, std::nullopt,
                                      bindAttack);
    };
    auto second = [third] {
        FrontCanvas::OpenMessagePopup(std::nullopt, Text("tu_ba_1_2"), std::nullopt, std::nullopt,
                                      third);
    };
    FrontCanvas::OpenTipsPopup(Text("tu_ba_1_1"), PopupType::OkOnly, {}, {}, second, {}, true);
}

void BattleView::SetItemUiVisibility(bool visible) {
    ItemUi->GetObject().SetActive(visible);
}

bool BattleView::IsItemUiShown() const {
    return ItemUi->GetObject().ActiveSelf();
}

void BattleView::OnStartBattle() {
    _messageUi->UpdateLowerOnBattleStart();
}

void BattleView::UpdateCurrentTime() {
    _currentTimeText->SetText(FormatLocalTime(Now()));
}

// Unscaled time keeps the clock running at its usual pace whatever the game's time scale. The
// overshoot is dropped, not carried over: frames of 0.6 s refresh at 1.2 s and start again from 0.
// This adds no drift to the shown time, which is read from the clock anew.
void BattleView::Update() {
    _updateCurrentTimeElapsedTime += engine::Time::UnscaledDeltaTime();
    if (_updateCurrentTimeElapsedTime < CurrentTimeUpdateInterval)
        return;
    _updateCurrentTimeElapsedTime = 0;
    UpdateCurrentTime();
}

// An open item panel takes the key press for itself, so one press closes the panel and a second
// one reaches the presenter's callback.
void BattleView::OnPushBackKeyInBattleView() {
    if (IsItemUiShown()) {
        SetItemUiVisibility(false);
        return;
    }
    if (OnPushBackKeyCallback)
        OnPushBackKeyCallback();
}

}  // namespace quorbit::BattleScene
