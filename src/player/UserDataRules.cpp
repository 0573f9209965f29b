// The rules that live on the root: rewards and costs, leaderboard scores, level and
// EXP, the daily reset, the settings and the small records.
#include <string>

#include "core/CheckedMath.h"
#include "core/Constant.h"
#include "core/LaunchOptions.h"
#include "data/master/MasterData.h"
#include "data/master/SettingDataUtil.h"
#include "data/text/Language.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Exception.h"
#include "engine/core/Platform.h"
#include "player/DailyResetScope.h"
#include "player/DateUtil.h"
#include "player/PlayerServices.h"
#include "player/ServerTime.h"
#include "player/UserData.h"

namespace quorbit {

// Applies the rules that touch several of the player's records, passing each change to the record
// that owns it and keeping the root's own balances and settings here. A cost is tested by
// IsSufficientResources and taken by ConsumeCost, which does not repeat the test. Daily counters
// are reset through ProceedDateIfNeeded, which needs the server time to have been fetched. Some of
// the small setters save at once, while the others leave saving to their caller.
void UserData::ObtainReward(const GlobalRewardData& rewardData) {
    switch (rewardData.Type()) {
        case GlobalRewardType::Coin:
            ChangeCoinCount(rewardData.Count());
            return;
        case GlobalRewardType::Item:
            _itemData.ChangeCount(rewardData.Id(), rewardData.Count());
            return;
        case GlobalRewardType::PetSlot:
            _petData.SetPetSlotCount(checked::Add(
                _petData.PetSlotCount(), checked::Narrow<std::int32_t>(rewardData.Count())));
            return;
        case GlobalRewardType::Gem:
            ChangeGemCount(rewardData.Count());
            return;
        case GlobalRewardType::PersonalityAvatar:
            _personalityData.AddPersonalityId(rewardData.Id());
            return;
        case GlobalRewardType::ChallengeAbilityPoint:
            _challengeData.AbilityData().ChangePoint(
                checked::Narrow<std::int32_t>(rewardData.Count()));
            return;
        case GlobalRewardType::InteriorDeco:
            _interiorData.AddInteriorId(rewardData.Id());
            return;
    }
    throw engine::InvalidOperationException(
        "Invalid reward data. type:" +
        std::to_string(static_cast<std::int32_t>(rewardData.Type())) +
        " id:" + std::to_string(rewardData.Id()) + " count:" + std::to_string(rewardData.Count()));
}

void UserData::ObtainReward(const std::vector<GlobalRewardData>& rewardList) {
    // Rewards are granted in list order, and an invalid entry throws after the ones before it have
    // been applied.
    for (const auto& reward : rewardList)
        ObtainReward(reward);
}

bool UserData::IsSufficientResources(const CostData& costData) const {
    switch (costData.Type()) {
        case CostType::Coin:
            return _coin >= costData.Count();
        case CostType::Gem:
            return _gem >= costData.Count();
        // A video has no balance to compare, so it always counts as affordable.
        case CostType::RewardVideo:
            return true;
    }
    throw engine::ArgumentOutOfRangeException(
        "costType", std::to_string(static_cast<std::int32_t>(costData.Type())));
}

void UserData::ConsumeCost(const CostData& costData) {
    switch (costData.Type()) {
        case CostType::Coin:
            // The count is widened to 64 bits before the sign flips; a price of 300 becomes a
            // change of -300 through the same method that grants coins.
            ChangeCoinCount(-std::int64_t{costData.Count()});
            return;
        case CostType::Gem:
            ChangeGemCount(-std::int64_t{costData.Count()});
            return;
        // A video cost falls through to the throw, as there is nothing to subtract. Callers must
        // handle that type themselves, even though IsSufficientResources accepts it.
        case CostType::RewardVideo:
            break;
    }
    throw engine::InvalidOperationException("Invalid costType:" + CostTypeName(costData.Type()));
}

void UserData::IncrementDefeatedMonsterCount(std::int32_t monsterId) {
    // The reference points into the stored map, so the assignment below updates the total in
    // place; a plain copy would lose the increment.
    std::int64_t& count = _defeatedMonsterCount.GetOrAdd(monsterId);
    count = checked::Add<std::int64_t>(count, 1);
}

// ---- leaderboards

namespace {

bool OnAndroid() {
    return engine::Platform::Current().IsAndroid();
}

}  // namespace

void UserData::SendLevelToLeaderboard() const {
    // The score is read from the shared instance, not from the object the method is called on.
    // Every platform other than Android takes the iOS id.
    const auto& self = Instance();
    PlayerServices::Leaderboard().ReportScore(
        OnAndroid() ? Constant::Platform::Android::LevelLeaderboardId()
                    : std::string(Constant::Platform::iOS::LeaderboardId::Level),
        self.BattleBaseData().Level());
}

void UserData::SendInfiniteTrialScoreToLeaderboard() const {
    const auto& self = Instance();
    PlayerServices::Leaderboard().ReportScore(
        OnAndroid() ? Constant::Platform::Android::SecretScoreLeaderboardId()
                    : std::string(Constant::Platform::iOS::LeaderboardId::SecretScore),
        std::int64_t{self.InfiniteTrialScore()});
}

void UserData::SendChallengeScoreToLeaderboard() const {
    const auto& self = Instance();
    PlayerServices::Leaderboard().ReportScore(
        OnAndroid() ? Constant::Platform::Android::ChallengeScoreLeaderboardId()
                    : std::string(Constant::Platform::iOS::LeaderboardId::ChallengeScore),
        std::int64_t{self.ChallengeData().HighScore()});
}

void UserData::SendAllToLeaderboard() const {
    SendLevelToLeaderboard();
    SendInfiniteTrialScoreToLeaderboard();
    SendChallengeScoreToLeaderboard();
}

// ---- level

std::optional<LevelUpDiffData> UserData::GainExp(std::int64_t gainedExp) {
    // This is a reference to the live record, so the old stats must be copied out before GainExp
    // changes them.
    UserBattleBaseData& battle = _battleBaseData;
    const std::int64_t atk = battle.Atk();
    const std::int64_t def = battle.Def();
    const std::int64_t hpMax = battle.HpMax();
    const std::int64_t level = battle.Level();
    battle.GainExp(gainedExp);
    // The EXP has been added even when nothing is returned; an empty result only means that the
    // level stayed the same.
    if (battle.Level() == level)
        return std::nullopt;
    // The difference spans all levels gained in one call: attack going from 10 to 16 over two
    // levels is reported as 6.
    return LevelUpDiffData(checked::Sub(battle.Atk(), atk), checked::Sub(battle.Def(), def),
                           checked::Sub(battle.HpMax(), hpMax));
}

// ---- the game day

void UserData::ProceedDateIfNeeded(std::int64_t judgedTime, std::source_location caller) {
    // This check comes first, so no daily counter is reset before the server time is known.
    ServerTime::Instance().ThrowIfNotFetched(caller);
    if (!DateUtil::IsDayProceededWithFixedTimeZone(_dayProceededAt, judgedTime))
        return;
    _missionData.ResetDailyMission();
    _petData.ResetRedrawnExplorationRewardCountToday();
    _petData.ResetRedrawnChallengeDefaultParameterCountToday();
    _gachaData.ResetDrawnCountWithVideoTodayList();
    _challengeData.StaminaData().ResetRecoveredCountByVideoToday();
    // The day is marked only after the resets. If one of them throws, the old date stays and the
    // next call tries again; a later call on the same game day returns early.
    _dayProceededAt = judgedTime;
    // The counters are reset during the initial tutorial too, but the message is held back until
    // it is finished.
    if (_hasFinishedInitialTutorial)
        PlayerServices::Ui().SpawnMessageUi(LocalizedString::Instance().Get("mi_daily_reset"));
}

void UserData::ProceedDateAtOperationStart(std::source_location caller) {
    // While a scope is active this returns before reading the server time, so operations nested in
    // it do not trigger a reset of their own.
    if (DailyResetScope::IsActive())
        return;
    ProceedDateIfNeeded(ServerTime::Instance().ServerUnixTime(caller), caller);
}

// ---- settings and small records

std::string UserData::CurrentLanguage() const {
    // An empty stored language counts as no choice. The forced launch language is not considered
    // here, only in the toggle.
    if (_selectedLanguage && !_selectedLanguage->empty())
        return *_selectedLanguage;
    return Language::GetDefaultLanguage();
}

void UserData::ToggleLanguageSetting() {
    // The switch starts from what the player sees: a --lang run shows the forced language
    // until the player picks one, whatever is stored.
    const auto& forced = LaunchOptions::Current().language;
    // With Japanese forced and English stored, the first press must give English. Starting from
    // the stored value would pick Japanese, and the player would see no change.
    const std::string shown = forced && !_languageChosenInThisRun ? *forced : CurrentLanguage();
    // Any language other than Japanese switches to Japanese, so a third one is left at the first
    // press.
    _selectedLanguage = shown == Language::Japanese ? Language::English : Language::Japanese;
    // Set only after shown has been worked out, since that line still needs the old flag. From now
    // on the stored choice wins over the forced one.
    _languageChosenInThisRun = true;
    MasterData::Instance().ReloadTextSetting();
}

bool UserData::IsIssuedMigrationInfo() const {
    return _issuedMigrationId && !_issuedMigrationId->empty();
}

// Neither filters duplicates nor saves; the caller has to save if the id must be kept.
void UserData::AddUnconfirmedEquipmentId(std::int32_t equipmentId) {
    _unconfirmedEquipmentIdList.push_back(equipmentId);
}

void UserData::ClearUnconfirmedEquipmentIdList() {
    // An empty list returns early, which spares a save when nothing has changed.
    if (_unconfirmedEquipmentIdList.empty())
        return;
    _unconfirmedEquipmentIdList.clear();
    Save();
}

void UserData::SaveInfiniteTrialHighScore(std::int32_t point) {
    // The best score only rises. With 120 stored, another 120 changes and saves nothing, while 121
    // is stored and saved.
    if (point <= _infiniteTrialScore)
        return;
    _infiniteTrialScore = point;
    Save();
}

bool UserData::HasUnlockedAnyStage(StageType stageType) const {
    // Stops at the first unlocked stage of the type. The type is worked out from the row's id, and
    // a type without any stage gives false.
    for (const auto& [id, row] : MasterData::Instance().Stage()) {
        if (SettingDataUtil::CalcStageType(row.id) == stageType &&
            _stageData.IsUnlockedStage(row.id)) {
            return true;
        }
    }
    return false;
}

}  // namespace quorbit
