/*
 * Works out from the stored trade counts and a row's settings what the next trade costs and
 * whether it can be made. IsTradable joins the three conditions: trades left, enough points and
 * room for the reward; IsEnabledToTradeAny stops at the first row that meets them. AddTradedCount
 * only records trades: it checks the limit but takes no points and grants nothing.
 */
#include "player/challenge/UserChallengeTradeData.h"

#include <string>

#include "core/CheckedMath.h"
#include "data/master/MasterData.h"
#include "data/master/SettingDataUtil.h"
#include "engine/core/Exception.h"
#include "player/UserData.h"
#include "player/reward/GlobalRewardData.h"
#include "player/reward/GlobalRewardUtil.h"

namespace quorbit {

std::int32_t UserChallengeTradeData::GetTradedCount(std::int32_t settingId) const {
    const std::int32_t* count = _tradedCountDic.Find(settingId);
    return count ? *count : 0;
}

std::int32_t UserChallengeTradeData::CalcCurrentPrice(
    const ChallengeTradeShopItemSettingData& setting) const {
    // The price of the next single trade: base 100, increase 50 and 3 past trades give 100 + 3 x
    // 50 = 250.
    return checked::Add(setting.price_base,
                        checked::Mul(GetTradedCount(setting.id), setting.price_increased_per_one));
}

std::optional<std::int32_t> UserChallengeTradeData::RemainingCount(
    const ChallengeTradeShopItemSettingData& setting) const {
    const auto limit = SettingDataUtil::TradeLimitCount(setting);
    if (!limit)
        return std::nullopt;
    return checked::Sub(*limit, GetTradedCount(setting.id));
}

bool UserChallengeTradeData::IsRemaining(const ChallengeTradeShopItemSettingData& setting) const {
    const auto remaining = RemainingCount(setting);
    // No value means unlimited and counts as remaining; zero or a negative rest does not.
    return !remaining || *remaining > 0;
}

bool UserChallengeTradeData::HasEnoughPoint(
    const ChallengeTradeShopItemSettingData& setting) const {
    return UserData::Instance().ChallengeData().Point() >= CalcCurrentPrice(setting);
}

bool UserChallengeTradeData::IsTradable(const ChallengeTradeShopItemSettingData& setting) const {
    if (!IsRemaining(setting) || !HasEnoughPoint(setting))
        return false;
    // Granting a reward that cannot be held is fatal, so such a trade is never offered.
    return GlobalRewardUtil::CanObtain(
        GlobalRewardData(static_cast<GlobalRewardType>(setting.reward_type), setting.reward_id,
                         setting.reward_count));
}

bool UserChallengeTradeData::IsEnabledToTradeAny() const {
    for (const auto& [id, setting] : MasterData::Instance().ChallengeTradeShopItem()) {
        if (IsTradable(setting))
            return true;
    }
    return false;
}

void UserChallengeTradeData::AddTradedCount(std::int32_t settingId, std::int32_t addedCount) {
    // Fetched before anything is stored, so an unknown id throws and leaves the counts unchanged.
    const auto& setting = MasterData::Instance().ChallengeTradeShopItem().Get(settingId);
    const std::int32_t current = GetTradedCount(settingId);
    const std::int32_t after = checked::Add(current, addedCount);
    // A limit of 0 means unlimited. With a limit of 5 and 3 past trades, adding 2 reaches 5 and
    // passes, while adding 3 gives 6 and throws.
    if (setting.tradable_limit_count != 0 && after > setting.tradable_limit_count) {
        throw engine::InvalidOperationException(
            "Added count is exceeded. settingId:" + std::to_string(settingId) +
            ", current:" + std::to_string(current) + ", addedCount:" + std::to_string(addedCount));
    }
    _tradedCountDic.Set(settingId, after);
}

}  // namespace quorbit
