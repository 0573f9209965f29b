/*
 * Fills the player detail page from the UserData singleton at three rates. Init sets what stays
 * fixed during a visit, UpdateView sets what can change while the screen is open, such as coins
 * and growth, and the per-frame Update rewrites the playing time on a short timer. UpdateView also
 * writes the playing time, so the page is current before the first timer tick.
 */
#include "scenes/equipment/PlayerDetailUi.h"

#include <charconv>

#include "core/Constant.h"
#include "data/master/MasterData.h"
#include "data/text/LocalizeUtil.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Time.h"
#include "player/DateUtil.h"
#include "player/UserData.h"

namespace quorbit::EquipmentScene {

// A value risen from 100 to 150 over five levels above DefaultLevel gives 50 / 5 = 10.
float PlayerDetailUi::CalcGrowthRate(std::int64_t value, std::int64_t initialValue,
                                     std::int64_t level) {
    const float levels = static_cast<float>(level - Constant::UserData::DefaultLevel);
    // The exact comparison is sound because the float comes from an integer difference. Without
    // it, a player at DefaultLevel would divide by zero and show "inf" or "nan".
    const float divisor = levels == 0.0f ? 1.0f : levels;
    return static_cast<float>(value - initialValue) / divisor;
}

std::string PlayerDetailUi::FormatGrowthRate(float rate) {
    // Large enough for the widest finite float in this format: a sign, 39 digits, the dot and two
    // decimals make 43 characters.
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof(buffer), rate, std::chars_format::fixed, 2);
    if (result.ec != std::errc())
        return "0.00";
    // std::to_chars writes no terminating zero, so the end has to come from result.ptr. A rate of
    // 2.5 becomes "2.50".
    return std::string(buffer, result.ptr);
}

void PlayerDetailUi::Init() {
    const UserData& user = UserData::Instance();
    const UserBattleBaseData& battle = user.BattleBaseData();
    // What is still missing, not the level's total: 500 required with 120 gained reads "380Exp".
    _requiredExpToNextText->SetText(
        std::to_string(battle.GetRequiredExpOnCurrentLevel() - battle.ExpOnCurrentLevel()) + "Exp");
    const LocalizedString& text = LocalizedString::Instance();
    _shareRewardText->SetText(text.ReplaceWithKey(
        "co_share_reward", "coin",
        static_cast<std::int64_t>(MasterData::Instance().General().share_reward_coin)));
    _totalDefeatedMonsterCountText->SetText(std::to_string(user.TotalDefeatedMonsterCount()));
    // A score of 0 counts as having no result: the title is replaced by the "co_secret" text and
    // the score by a dash.
    if (user.InfiniteTrialScore() != 0) {
        _infiniteTrialScoreTitleText->SetText(text.Get("eq_pd_its"));
        _infiniteTrialScoreText->SetText(std::to_string(user.InfiniteTrialScore()));
    } else {
        _infiniteTrialScoreTitleText->SetText(text.Get("co_secret") + "：");
        _infiniteTrialScoreText->SetText("-");
    }
}

void PlayerDetailUi::UpdateView() {
    const UserData& user = UserData::Instance();
    const UserBattleBaseData& battle = user.BattleBaseData();
    // Read again on every call, so the reward hint disappears at the first refresh after the
    // reward is gained.
    _shareRewardRoot->SetActive(!user.HasGainedShareReward());
    _currentCoinText->SetText(std::to_string(user.Coin()) + LocalizeUtil::GetGameCurrencyName());
    _atkGrowthRateText->SetText(FormatGrowthRate(
        CalcGrowthRate(battle.Atk(), Constant::UserData::DefaultPlayerAtk, battle.Level())));
    _defGrowthRateText->SetText(FormatGrowthRate(
        CalcGrowthRate(battle.Def(), Constant::UserData::DefaultPlayerDef, battle.Level())));
    _hpGrowthRateText->SetText(FormatGrowthRate(
        CalcGrowthRate(battle.HpMax(), Constant::UserData::DefaultPlayerHpMax, battle.Level())));
    SetPlayingTimeText();
}

void PlayerDetailUi::SetPlayingTimeText() {
    _totalPlayedTimeText->SetText(DateUtil::TimeToString(UserData::Instance().TotalPlayingTime()));
}

void PlayerDetailUi::Update() {
    _elapsedTime += engine::Time::DeltaTime();
    if (_elapsedTime >= PlayingTimeRefreshSeconds) {
        // The remainder is dropped, so a long frame causes one refresh and no catch-up. With
        // frames of 0.03 s the text changes on every fourth, at 0.12 s. No time is lost, as the
        // text is read from UserData and not from this counter.
        _elapsedTime = 0;
        SetPlayingTimeText();
    }
}

}  // namespace quorbit::EquipmentScene
