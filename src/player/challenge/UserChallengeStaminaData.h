// The challenge stamina, stored as the game-clock second at which the automatically
// recovered stamina was 0, so that it recovers while the app is closed (one point every
// 600 s up to 100 plus the owned count of item 50006). A value set above that limit is
// kept as it is until spent. Every operation takes the time it is evaluated at, and that
// one time serves every step of it (the clock is never read a second time), so the
// stamina-full notification stays in step with the stored origin.
#pragma once

#include <cstdint>
#include <optional>

#include "data/json/JsonAccess.h"
#include "player/challenge/ChallengeConstant.h"

namespace quorbit {

class UserChallengeStaminaData {
public:
    static constexpr std::int32_t RequiredStaminaPerBattle =
        ChallengeConstant::Stamina::RequiredStaminaPerBattle;
    static constexpr std::int32_t DefaultAutoRecoverableLimit =
        ChallengeConstant::Stamina::DefaultAutoRecoverableLimit;
    static constexpr std::int32_t RecoverIntervalSec =
        ChallengeConstant::Stamina::RecoverIntervalSec;
    static constexpr std::int32_t RecoverableCountByVideoPerDay =
        ChallengeConstant::Stamina::RecoverableCountByVideoPerDay;

    // The origin and every time computed from it are 64-bit: as 32 bits they would
    // overflow in January 2038. The key is unchanged, so saves written with 32-bit
    // values read as they are.
    std::int64_t OriginTime() const { return _originTime; }
    const std::optional<std::int32_t>& StaminaWhenOverLimit() const { return _overLimit; }

    // 100 + the owned count of item 50006.
    std::int32_t CurrentAutoRecoverableLimit() const;
    // The over-limit value when set; else the points recovered since the origin, at most
    // the limit (or the given limit).
    std::int32_t CurrentStamina(std::int64_t timeForCalcStamina,
                                std::optional<std::int32_t> specifiedLimit = std::nullopt) const;
    bool HasEnoughStamina(std::int64_t timeForCalcStamina, std::int32_t requiredStamina) const;
    bool IsFullyAutoRecovered(std::int64_t timeForCalcStamina) const;
    // Spends stamina; "Not enough stamina." when short. Below the limit the origin moves
    // forward and keeps the progress toward the next point; from the limit or above it
    // the origin restarts from the time given. Re-registers the stamina-full notification.
    void Consume(std::int64_t timeForCalcStamina, std::int32_t consumedStamina);
    // Adds stamina now; above the limit it is kept as an over-limit value.
    void RecoverImmediately(std::int64_t timeForCalcStamina, std::int32_t recoveredValue);
    // Seconds to the next point while below the limit; none at or above it.
    std::optional<std::int32_t> RequiredSecForNext(std::int64_t timeForCalcStamina) const;
    // Seconds until the limit is reached by time alone; none at or above it.
    std::optional<std::int64_t> RequiredSecForAutoRecoveredFully(
        std::int64_t timeForCalcStamina) const;
    // The game-clock second at which time alone fills the stamina: origin + limit x 600.
    std::int64_t FullRecoveredTime() const;
    // After the owned count of item 50006 grew by enhancedCount: the stamina ends
    // enhancedCount points above what it was under the old limit.
    void OnAfterEnhanceAutoRecoveryLimitCount(std::int64_t timeForCalcStamina,
                                              std::int64_t enhancedCount);

    std::int32_t RecoveredCountByVideoToday() const { return _recoveredCountByVideoToday; }
    // The three video recoveries of the game day are used.
    bool IsLimitRecoverableCountByVideoPerDay() const;
    // Counts one video recovery after the daily reset; with the three used it throws
    // "動画でのスタミナ回復の残回数がありません" and changes nothing.
    void IncrementRecoveredCountByVideoToday();
    void ResetRecoveredCountByVideoToday() { _recoveredCountByVideoToday = 0; }

    // Cancels the stamina-full notification and schedules it again for fullTime while the
    // stamina is below its limit and the player's switch is on (the settings popup calls
    // it when the switch goes on again).
    void ReregisterStaminaFullRecoverLocalNotification(std::int64_t timeForCalcStamina,
                                                       std::int64_t fullTime);

    bool operator==(const UserChallengeStaminaData&) const = default;

private:
    friend class JsonAccess;
    template <class V>
    void Fields(V& v) {
        v("origin_time", _originTime);
        v("stamina_when_over_limit", _overLimit);
        v("recovered_count_by_video_today", _recoveredCountByVideoToday);
    }

    void SetOverLimitStamina(std::int64_t timeForCalcStamina, std::int64_t value);

    std::int64_t _originTime = 0;
    std::optional<std::int32_t> _overLimit;
    std::int32_t _recoveredCountByVideoToday = 0;
};

}  // namespace quorbit
