/*
 * Recovers stamina for a rewarded advert or a ticket item. Both click handlers test their limit,
 * book the use and end in RecoverStamina, which restores, saves and reports. The counts live in
 * UserData and are read afresh on each call; the screen follows through OnUpdateRemainingCount and
 * OnRecoverStamina, which may be unset.
 */
#include "scenes/challenge/recover_stamina/ChallengeRecoverStaminaModel.h"

#include "data/text/LocalizeUtil.h"
#include "data/text/LocalizedString.h"
#include "player/DailyResetScope.h"
#include "player/ServerTime.h"
#include "player/UserData.h"
#include "player/challenge/ChallengeConstant.h"
#include "scenes/challenge/GameChallengeEnvironment.h"

namespace quorbit::ChallengeRecoverStaminaScene {

namespace {
UserChallengeStaminaData& Stamina() {
    return UserData::Instance().ChallengeData().StaminaData();
}
}  // namespace

ChallengeRecoverStaminaModel::ChallengeRecoverStaminaModel()
    : _environment(std::make_shared<GameChallengeEnvironment>(*this)) {}

// Shares the caller's environment, which must not be null, since the handlers use it unchecked.
ChallengeRecoverStaminaModel::ChallengeRecoverStaminaModel(
    std::shared_ptr<ChallengeEnvironment> environment)
    : _environment(std::move(environment)) {}

void ChallengeRecoverStaminaModel::Init() {
    // Opened for its effect alone, so that RemainingVideoCount, which opens no scope itself,
    // starts from today's count.
    const DailyResetScope day;
}

std::int32_t ChallengeRecoverStaminaModel::RemainingVideoCount() {
    return ChallengeConstant::Stamina::RecoverableCountByVideoPerDay -
           Stamina().RecoveredCountByVideoToday();
}

std::int64_t ChallengeRecoverStaminaModel::TicketCount() {
    return UserData::Instance().ItemData().GetItemCount(RecoverStaminaTicketItemId);
}

void ChallengeRecoverStaminaModel::OnClickRecoverByRewardedVideoButton() {
    {
        // A new day gives back the day's videos before the count is tested.
        const DailyResetScope day;
        if (Stamina().IsLimitRecoverableCountByVideoPerDay()) {
            if (OnUpdateRemainingCount)
                OnUpdateRemainingCount();
            return;
        }
    }
    if (OnUpdateRemainingCount)
        OnUpdateRemainingCount();
    // Held weakly: an environment that keeps its adverts' callbacks would otherwise keep
    // itself.
    std::weak_ptr<ChallengeEnvironment> environment = _environment;
    _environment->ShowRewardedAd(
        [this] {
            // Tested again because the day or the count may have changed while the advert ran.
            const DailyResetScope day;
            if (Stamina().IsLimitRecoverableCountByVideoPerDay())
                return;
            // Counted before RecoverStamina, so that its save and its count refresh include this
            // video. A failed advert goes to the other callback and uses none up.
            Stamina().IncrementRecoveredCountByVideoToday();
            RecoverStamina();
        },
        [environment](const std::string& message, std::int32_t code) {
            if (auto env = environment.lock())
                env->OpenMessagePopup(LocalizeUtil::CreateAdErrorBody(message, code));
        });
}

void ChallengeRecoverStaminaModel::OnClickRecoverByItemButton() {
    if (TicketCount() <= 0)
        return;
    // Taken first, so that the save in RecoverStamina holds both the spent ticket and the gained
    // stamina.
    UserData::Instance().ItemData().ChangeCount(RecoverStaminaTicketItemId, -1);
    RecoverStamina();
}

void ChallengeRecoverStaminaModel::RecoverStamina() {
    _environment->PlaySound(ChallengeSound::Recover);
    Stamina().RecoverImmediately(ServerTime::Instance().ServerUnixTime(),
                                 ChallengeConstant::Stamina::RequiredStaminaPerBattle);
    _environment->Save();
    _environment->NotifyChallengeTop(
        [](ChallengeTopModelHooks& hub) { hub.UpdateCurrentStatus(); });
    if (OnUpdateRemainingCount)
        OnUpdateRemainingCount();
    const std::string body = LocalizedString::Instance().ReplaceWithKey(
        "csr_complete", "value", ChallengeConstant::Stamina::RequiredStaminaPerBattle);
    // OnRecoverStamina waits for the popup's callback, while the count refresh above runs at once.
    _environment->OpenMessagePopup(body, [this] {
        if (OnRecoverStamina)
            OnRecoverStamina();
    });
}

}  // namespace quorbit::ChallengeRecoverStaminaScene
