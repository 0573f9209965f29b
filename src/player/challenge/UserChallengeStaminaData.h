// The challenge stamina, stored as the game-clock second at which the automatically
// recovered stamina was 0, so that it recovers while the app is closed (one point every
// 600 s up to 100 plus the owned count of item 50006). A value set above that limit is
// kept as it is until spent. Every operation takes the time it is evaluated at.
#pragma once

#include <cstdint>
#include <optional>

#include "data/json/JsonAccess.h"

namespace quorbit {

class UserChallengeStaminaData {
public:
    static constexpr std::int32_t RequiredStaminaPerBattle = 25;
    static constexpr std::int32_t DefaultAutoRecoverableLimit = 100;
    static constexpr std::int32_t RecoverIntervalSec = 600;
    static constexpr std::int32_t RecoverableCountByVideoPerDay = 3;

    // The origin is 64-bit: as 32 bits it would overflow in 2038. The key is unchanged,
    // so saves written with 32-bit values read as they are.
    std::int64_t OriginTime() const { return _originTime; }
    const std::optional<std::int32_t>& StaminaWhenOverLimit() const { return _overLimit; }

    // 100 + the owned count of item 50006.
    std::int32_t CurrentAutoRecoverableLimit() const;
    // The over-limit value when set; else the points recovered since the origin, at most
    // the limit (or the given limit).
    std::int32_t CurrentStamina(std::int64_t timeForCalcStamina,
                                std::optional<std::int32_t> specifiedLimit = std::nullopt) const;
    // Adds stamina now; above the limit it is kept as an over-limit value.
    void RecoverImmediately(std::int64_t timeForCalcStamina, std::int32_t recoveredValue);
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
    void ReregisterStaminaFullRecoverLocalNotification(std::int64_t timeForCalcStamina,
                                                       std::int64_t fullTime);
    std::int64_t FullRecoveredTime() const;

    std::int64_t _originTime = 0;
    std::optional<std::int32_t> _overLimit;
    std::int32_t _recoveredCountByVideoToday = 0;
};

}  // namespace quorbit
