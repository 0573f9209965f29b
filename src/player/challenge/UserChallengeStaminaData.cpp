/*
 * Derives the stamina from a stored origin second: elapsed time divided by the interval gives the
 * points, so spending moves the origin later and recovering moves it earlier. An amount above the
 * limit is held in a separate value, which takes precedence in CurrentStamina until Consume brings
 * the stamina back within the limit. Consume and RecoverImmediately also cancel or reschedule the
 * full-stamina notification. The limit is read from the owned items on each call, so a change in
 * their count takes effect without a write here.
 */
#include "player/challenge/UserChallengeStaminaData.h"

#include <algorithm>
#include <string>

#include "core/CheckedMath.h"
#include "engine/core/Exception.h"
#include "player/DailyResetScope.h"
#include "player/PlayerServices.h"
#include "player/UserData.h"

namespace quorbit {

std::int32_t UserChallengeStaminaData::CurrentAutoRecoverableLimit() const {
    const std::int64_t owned = UserData::Instance().ItemData().GetItemCount(
        UserItemData::EnhanceStaminaAutoRecoverUpperLimitItemId);
    return checked::Add(DefaultAutoRecoverableLimit, checked::Narrow<std::int32_t>(owned));
}

std::int32_t UserChallengeStaminaData::CurrentStamina(
    std::int64_t timeForCalcStamina, std::optional<std::int32_t> specifiedLimit) const {
    // An over-limit value ignores both the time and specifiedLimit.
    if (_overLimit)
        return *_overLimit;
    // A time before the origin counts as no time elapsed, so the stamina is 0 and not negative.
    const std::int64_t elapsed =
        std::max<std::int64_t>(0, checked::Sub(timeForCalcStamina, _originTime));
    const std::int64_t points = elapsed / RecoverIntervalSec;
    const std::int32_t limit = specifiedLimit ? *specifiedLimit : CurrentAutoRecoverableLimit();
    // Clamped in 64 bits, so a very long absence is cut to the limit before the cast. The inner
    // max keeps the upper bound from falling below 0, which std::clamp does not allow.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(points, 0, std::max(0, limit)));
}

bool UserChallengeStaminaData::HasEnoughStamina(std::int64_t timeForCalcStamina,
                                                std::int32_t requiredStamina) const {
    return CurrentStamina(timeForCalcStamina) >= requiredStamina;
}

bool UserChallengeStaminaData::IsFullyAutoRecovered(std::int64_t timeForCalcStamina) const {
    return CurrentStamina(timeForCalcStamina) >= CurrentAutoRecoverableLimit();
}

void UserChallengeStaminaData::Consume(std::int64_t timeForCalcStamina,
                                       std::int32_t consumedStamina) {
    const std::int32_t current = CurrentStamina(timeForCalcStamina);
    if (current < consumedStamina)
        throw engine::InvalidOperationException("Not enough stamina.");
    const std::int32_t limit = CurrentAutoRecoverableLimit();
    const std::int32_t after = checked::Sub(current, consumedStamina);
    // Still above the limit after spending, for example 130 - 20 = 110 with a limit of 100: the
    // rest stays an over-limit value.
    if (after > limit) {
        SetOverLimitStamina(timeForCalcStamina, after);
        return;
    }
    if (current < limit) {
        // With 1250 s elapsed there are 2 points and 50 s of progress; spending 1 moves the origin
        // by 600 s, leaving 650 s, which is 1 point and the same 50 s.
        _originTime = checked::Add(_originTime,
                                   checked::Mul<std::int64_t>(consumedStamina, RecoverIntervalSec));
    } else {
        // At the limit the elapsed time may be far longer than the points it stands for, and
        // merely shifting the origin would refill the stamina at once. Spending 10 of 100 puts the
        // origin 90 x 600 = 54000 s back, which gives exactly 90.
        _originTime =
            checked::Sub(timeForCalcStamina, checked::Mul<std::int64_t>(after, RecoverIntervalSec));
    }
    // Has to precede the re-registration, which asks CurrentStamina and would still get the old
    // over-limit value.
    _overLimit.reset();
    ReregisterStaminaFullRecoverLocalNotification(timeForCalcStamina, FullRecoveredTime());
}

void UserChallengeStaminaData::RecoverImmediately(std::int64_t timeForCalcStamina,
                                                  std::int32_t recoveredValue) {
    // Added in 64 bits, so the sum cannot overflow before it is compared. A sum equal to the limit
    // is still expressed through the origin.
    const std::int64_t sum =
        std::int64_t{CurrentStamina(timeForCalcStamina)} + std::int64_t{recoveredValue};
    if (sum > CurrentAutoRecoverableLimit()) {
        SetOverLimitStamina(timeForCalcStamina, sum);
        return;
    }
    _originTime =
        checked::Sub(_originTime, checked::Mul<std::int64_t>(recoveredValue, RecoverIntervalSec));
    ReregisterStaminaFullRecoverLocalNotification(timeForCalcStamina, FullRecoveredTime());
}

std::optional<std::int32_t> UserChallengeStaminaData::RequiredSecForNext(
    std::int64_t timeForCalcStamina) const {
    if (CurrentStamina(timeForCalcStamina) >= CurrentAutoRecoverableLimit())
        return std::nullopt;
    const std::int64_t elapsed =
        std::max<std::int64_t>(0, checked::Sub(timeForCalcStamina, _originTime));
    // Ranges from 1 to 600: 1250 s elapsed leaves 600 - 50 = 550, and an exact multiple gives a
    // full 600, not 0.
    return static_cast<std::int32_t>(RecoverIntervalSec - elapsed % RecoverIntervalSec);
}

std::optional<std::int64_t> UserChallengeStaminaData::RequiredSecForAutoRecoveredFully(
    std::int64_t timeForCalcStamina) const {
    if (CurrentStamina(timeForCalcStamina) >= CurrentAutoRecoverableLimit())
        return std::nullopt;
    return std::max<std::int64_t>(0, checked::Sub(FullRecoveredTime(), timeForCalcStamina));
}

void UserChallengeStaminaData::OnAfterEnhanceAutoRecoveryLimitCount(std::int64_t timeForCalcStamina,
                                                                    std::int64_t enhancedCount) {
    const std::int32_t limit = CurrentAutoRecoverableLimit();
    // The items must already be added when this runs, as the old limit is found by subtracting
    // them from the present one.
    const std::int32_t oldLimit = checked::Sub(limit, checked::Narrow<std::int32_t>(enhancedCount));
    const std::int64_t before = CurrentStamina(timeForCalcStamina, oldLimit);
    const std::int64_t now = CurrentStamina(timeForCalcStamina);
    // Raising the limit can release points already elapsed, so only the difference is granted. For
    // a limit going from 100 to 103 with 101 points elapsed, before is 100 and now is 101, so the
    // gap is 2 and the stamina ends at 103.
    const std::int64_t gap = before + enhancedCount - now;
    if (gap > 0)
        RecoverImmediately(timeForCalcStamina, checked::Narrow<std::int32_t>(gap));
}

bool UserChallengeStaminaData::IsLimitRecoverableCountByVideoPerDay() const {
    return _recoveredCountByVideoToday > RecoverableCountByVideoPerDay - 1;
}

void UserChallengeStaminaData::IncrementRecoveredCountByVideoToday() {
    // Stands before the test so that the count is judged after the daily reset.
    const DailyResetScope day;
    if (IsLimitRecoverableCountByVideoPerDay())
        throw engine::InvalidOperationException("動画でのスタミナ回復の残回数がありません");
    ++_recoveredCountByVideoToday;
}

void UserChallengeStaminaData::SetOverLimitStamina(std::int64_t timeForCalcStamina,
                                                   std::int64_t value) {
    // A value equal to the limit is refused too, since the origin alone can express it.
    if (CurrentAutoRecoverableLimit() >= value)
        throw engine::InvalidOperationException(
            "超過指定されるスタミナが自然回復上限を超えていません");
    _overLimit = checked::Narrow<std::int32_t>(value);
    // The clock the operation was asked about, so that one time serves every step.
    _originTime =
        checked::Sub(timeForCalcStamina, checked::Mul<std::int64_t>(value, RecoverIntervalSec));
    // Stamina above the limit has no moment of filling up left to announce.
    PlayerServices::LocalNotifications().CancelStaminaFullRecover();
}

void UserChallengeStaminaData::ReregisterStaminaFullRecoverLocalNotification(
    std::int64_t timeForCalcStamina, std::int64_t fullTime) {
    auto& notifications = PlayerServices::LocalNotifications();
    // Cancelled unconditionally, so no earlier notification remains when the stamina is full or
    // the switch is off.
    notifications.CancelStaminaFullRecover();
    if (CurrentStamina(timeForCalcStamina) < CurrentAutoRecoverableLimit() &&
        UserData::Instance().Config().Notification().StaminaFullRecover()) {
        // Passes the seconds still to wait, not the clock time of filling up.
        notifications.RegisterStaminaFullRecover(checked::Sub(fullTime, timeForCalcStamina));
    }
}

std::int64_t UserChallengeStaminaData::FullRecoveredTime() const {
    return checked::Add(
        _originTime, checked::Mul<std::int64_t>(CurrentAutoRecoverableLimit(), RecoverIntervalSec));
}

}  // namespace quorbit
