/*
 * Keeps the hub's start status up to date and carries out what its buttons ask for. A timer
 * recomputes the status from the user's data and stores it, and a press acts on that stored copy,
 * the one the player was last shown. Because the copy may be slightly old, starting and resuming
 * check the live data again and throw if it disagrees. Scene loads, sound and saving go through
 * the environment, while stamina and run state are changed directly in UserData.
 */
#include "scenes/challenge/top/ChallengeTopModel.h"

#include <algorithm>
#include <string>

#include "data/DataUtil.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Exception.h"
#include "engine/core/Time.h"
#include "player/ServerTime.h"
#include "player/UserData.h"
#include "player/challenge/ChallengeConstant.h"
#include "player/pet/UserPetUnitData.h"
#include "scenes/challenge/GameChallengeEnvironment.h"
#include "ui/tutorial/AdditionalTutorial.h"

namespace quorbit::ChallengeTopScene {

namespace {

constexpr std::int32_t kTopTips = static_cast<std::int32_t>(AdditionalTutorial::Type::ChallengeTop);

UserChallengeData& Challenge() {
    return UserData::Instance().ChallengeData();
}

}  // namespace

ChallengeTopModel::ChallengeTopModel()
    : ChallengeTopModel(std::make_shared<GameChallengeEnvironment>(*this)) {}

ChallengeTopModel::ChallengeTopModel(std::shared_ptr<ChallengeEnvironment> environment)
    : _environment(std::move(environment)),
      _requiredStamina(ChallengeConstant::Stamina::RequiredStaminaPerBattle) {}

void ChallengeTopModel::Init() {
    _environment->PlayBgm(ChallengeBgm::Home);
    _environment->SendAllToLeaderboard();
    const std::vector<std::int32_t> available =
        UserData::Instance().PetData().AvailablePetIdListOnChallenge();
    // The last pet is taken only if it is still available. With {3, 7, 9} available, a last pet of
    // 7 gives 7, a last pet of 5 gives 3, and an empty list leaves nothing selected.
    const std::optional<std::int32_t>& last = Challenge().LastChallengedPetId();
    if (last && std::find(available.begin(), available.end(), *last) != available.end())
        _selectingPetId = *last;
    else if (!available.empty())
        _selectingPetId = available.front();
    else
        _selectingPetId.reset();
    // The timer reuses this count and does not read the list again, so it stays as it was when the
    // hub opened.
    _challengeablePetCount = static_cast<std::int32_t>(available.size());
    _environment->ShowAdditionalTutorialIfUnconfirmed(kTopTips, true);
}

void ChallengeTopModel::Update() {
    Tick(engine::Time::DeltaTime());
}

// The elapsed time restarts from 0 and drops any excess: with frames of 0.04 s the status is
// renewed at 0.12 s, and one long frame causes a single update, not several.
void ChallengeTopModel::Tick(float deltaTime) {
    // Once a start or resume has switched the timer off, the view is no longer told of the run
    // that has just begun while the hub is still on screen.
    if (!_withAutoUpdateStatus)
        return;
    _elapsedTimeForUpdateStatus += deltaTime;
    if (_elapsedTimeForUpdateStatus < UpdateInterval)
        return;
    _elapsedTimeForUpdateStatus = 0.0f;
    UpdateCurrentStatus();
}

// The order of the checks decides the answer. A run in progress comes first, since its stamina is
// already paid, so it can be resumed with no pet available and no stamina left. A missing pet
// comes before missing stamina, so a player with neither sees the pet message and is not offered a
// recovery that would not help.
TransitionToBattleStatus ChallengeTopModel::CalcTransitionToBattleStatus(
    std::int64_t time, std::int32_t challengeablePetCount) {
    const UserChallengeData& challenge = Challenge();
    if (challenge.BattleData().IsChallenging())
        return TransitionToBattleStatus::EnabledToResume;
    if (challengeablePetCount <= 0)
        return TransitionToBattleStatus::NoPetAvailable;
    if (challenge.StaminaData().HasEnoughStamina(
            time, ChallengeConstant::Stamina::RequiredStaminaPerBattle))
        return TransitionToBattleStatus::EnabledToStart;
    return TransitionToBattleStatus::StaminaNotEnough;
}

void ChallengeTopModel::UpdateCurrentStatus() {
    const std::int64_t now = ServerTime::Instance().ServerUnixTime();
    const TransitionToBattleStatus status =
        CalcTransitionToBattleStatus(now, _challengeablePetCount);
    // One time serves both the decision and the stored data, so the view can show the stamina of
    // the very moment that was judged. The data is stored before the callback, so a listener
    // reading StatusData sees the same values.
    _transitionToBattleStatusData.emplace(now, status, _challengeablePetCount, _selectingPetId);
    if (OnUpdateCurrentStatus)
        OnUpdateCurrentStatus(*_transitionToBattleStatusData);
}

void ChallengeTopModel::NotifyTrade() {
    if (OnTrade)
        OnTrade();
}

void ChallengeTopModel::ChangeWaitingPet(bool toNext) {
    const std::vector<std::int32_t> available =
        UserData::Instance().PetData().AvailablePetIdListOnChallenge();
    if (available.empty())
        return;
    const auto it = _selectingPetId
                        ? std::find(available.begin(), available.end(), *_selectingPetId)
                        : available.end();
    // A selected pet that left the list (it went exploring meanwhile) counts as the first.
    const std::int32_t index =
        it == available.end() ? 0 : static_cast<std::int32_t>(it - available.begin());
    // With {3, 7, 9}, next from 9 wraps to 3 and previous from 3 wraps to 9. If the selected pet
    // is gone, next gives 7, as though 3 had been selected.
    _selectingPetId = toNext ? DataUtil::GetNextElementCircularly(available, index)
                             : DataUtil::GetPrevElementCircularly(available, index);
    // Reports the new pet at once instead of waiting for the timer.
    UpdateCurrentStatus();
}

void ChallengeTopModel::OnClickTransitionToChallengeBattleButton() {
    // A second tap while the hub is leaving (the same frame, or during the story) would
    // start or load the run twice.
    if (_isLeaving || !_transitionToBattleStatusData)
        return;
    switch (_transitionToBattleStatusData->Status()) {
        case TransitionToBattleStatus::NoPetAvailable:
            _environment->OpenMessagePopup(
                LocalizedString::Instance().Get("ct_unavailable_no_pet"));
            return;
        case TransitionToBattleStatus::StaminaNotEnough:
            AddRecoverStaminaScene();
            return;
        case TransitionToBattleStatus::EnabledToResume:
            // The stored status said a run was in progress; this asks the live data before the run
            // screen is loaded as a resume.
            if (!Challenge().BattleData().IsChallenging())
                throw engine::InvalidOperationException(
                    "チャレンジ中ではないのに再開しようとしています");
            TransitionToChallengeBattle(true);
            return;
        case TransitionToBattleStatus::EnabledToStart:
            StartBattle();
            return;
    }
}

// Every check comes before the first change, so a throw leaves stamina, run and mission as they
// were. Keep new checks above the call to Consume.
void ChallengeTopModel::StartBattle() {
    UserChallengeData& challenge = Challenge();
    if (challenge.BattleData().IsChallenging()) {
        throw engine::InvalidOperationException(
            "既にチャレンジ中です。petId:" +
            std::to_string(challenge.BattleData().ChallengingPetId().value_or(0)));
    }
    if (!_selectingPetId) {
        throw engine::InvalidOperationException(
            "SelectingPetIdがnullです。連れていけるペットがいない状態で開始している？");
    }
    // The same time is used to check the stamina and to spend it, so recovery between the two
    // steps cannot make them disagree.
    const std::int64_t now = ServerTime::Instance().ServerUnixTime();
    UserChallengeStaminaData& stamina = challenge.StaminaData();
    if (!stamina.HasEnoughStamina(now, _requiredStamina)) {
        throw engine::InvalidOperationException(
            "スタミナが不足しているのに開始しようとしています。" +
            std::to_string(stamina.CurrentStamina(now)));
    }
    const std::int32_t petId = *_selectingPetId;
    // The pet was available when selected but may have become busy since, so its own state is
    // asked again.
    if (!UserData::Instance().PetData().GetPetByPetId(petId).IsChallengeable()) {
        throw engine::InvalidOperationException(
            "チャレンジ不可能なペットが指定されています _selectingPetId:" + std::to_string(petId));
    }
    // From here on the start is carried out. Progress is reset before the new run is marked as
    // begun, and the save follows all the changes, so the payment and the run it paid for are
    // stored together.
    stamina.Consume(now, _requiredStamina);
    challenge.ResetBattleProgress();
    challenge.BattleData().BeginChallenge(petId);
    challenge.SetLastChallengedPetId(petId);
    UserData::Instance().MissionData().AddProgress(MissionType::ChallengePlayCount, 1, 0, true);
    _environment->Save();
    _withAutoUpdateStatus = false;
    _isLeaving = true;
    // The story ends over the hub, but the load it starts outlives the hub: the callback
    // keeps only the environment.
    std::shared_ptr<ChallengeEnvironment> environment = _environment;
    _environment->AddStoryScene("challenge_begin",
                                [environment] { environment->TransitionToChallengeBattle(false); });
}

// The resume path pays, resets and saves nothing; it only shuts the hub down and loads the run
// screen.
void ChallengeTopModel::TransitionToChallengeBattle(bool isResumed) {
    _withAutoUpdateStatus = false;
    _isLeaving = true;
    _environment->TransitionToChallengeBattle(isResumed);
}

// Only opens the redraw scene for the selected pet. It throws if no pet is selected, the pet is
// busy or its redraw button should not be visible, so the view must offer the button only when all
// three conditions hold.
void ChallengeTopModel::RedrawChallengeDefaultParameter() {
    if (!_selectingPetId) {
        throw engine::InvalidOperationException(
            "SelectingPetIdがnullです。ペットが非選択状態なのに再抽選が呼び出されている");
    }
    const UserPetUnitData& pet = UserData::Instance().PetData().GetPetByPetId(*_selectingPetId);
    if (!pet.IsChallengeable()) {
        throw engine::InvalidOperationException(
            "チャレンジ不可能な状態(非待機状態)ではチャレンジパラメーターを再抽選出来ません "
            "_selectingPetId:" +
            std::to_string(*_selectingPetId));
    }
    if (!pet.IsVisibleRedrawChallengeDefaultParameterButton())
        throw engine::InvalidOperationException("Is not RedrawableChallengeDefaultParameter");
    _environment->AddRedrawChallengeDefaultParameterScene(*_selectingPetId);
}

// Shares the leaving flag with the start button, so whichever is pressed first wins and the hub
// cannot head for two scenes.
void ChallengeTopModel::TransitionToHome() {
    if (_isLeaving)
        return;
    _isLeaving = true;
    _environment->LoadScene(ChallengeSceneName::Home);
}

void ChallengeTopModel::AddChallengeTradeShopScene() {
    _environment->LoadScene(ChallengeSceneName::ChallengeTradeShop);
}

void ChallengeTopModel::AddRecoverStaminaScene() {
    _environment->LoadScene(ChallengeSceneName::ChallengeRecoverStamina);
}

// Asks the live run state, not the stored status, and answers with a message because a press
// during a run is an ordinary case here, not an error.
void ChallengeTopModel::OnClickAddAbilityShopScene() {
    if (Challenge().BattleData().IsChallenging()) {
        _environment->OpenMessagePopup(
            LocalizedString::Instance().Get("ct_ability_shop_unavailable"));
        return;
    }
    _environment->LoadScene(ChallengeSceneName::ChallengeAbilityShop);
}

}  // namespace quorbit::ChallengeTopScene
