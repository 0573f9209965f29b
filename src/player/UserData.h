// The player's own state, the single root of everything the player owns and has done.
// It is loaded once from the encrypted save file, refuses a file written by a newer
// app, and is written back whole by Save, which writes nothing until the initial
// tutorial is finished, nothing after an exception was logged, and nothing after the
// file was replaced by a transfer or deleted in this run.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <source_location>
#include <string>
#include <vector>

#include "data/json/JsonAccess.h"
#include "data/master/MasterDataEnums.h"
#include "data/save/LocalSaveDataFileName.h"
#include "player/UserBaseData.h"
#include "player/records/UserConfigData.h"
#include "player/records/UserViewData.h"
#include "player/reward/CostData.h"
#include "player/reward/GlobalRewardData.h"
#include "player/reward/LevelUpDiffData.h"

namespace quorbit {

class UserData : public UserBaseData {
public:
    static constexpr LocalSaveDataFileName::Key SaveKey = LocalSaveDataFileName::Key::UserData;

    UserData() = default;

    // ---- the instance and its life cycle
    // Loads the state on first use, then runs the version check (every access): a file
    // from a newer app opens the quit popup and throws the marker exception.
    static UserData& Instance();
    // Loads if needed and returns the state without the version check; null when the
    // load fails (the text table asks it for the language while the state may be unusable).
    static UserData* GetInstanceWithIgnoringException();
    static bool IsLoaded();
    // The current decrypted text of the save file.
    static std::string LoadFromFile();
    // The file's text exactly as read at launch (empty until then), for crash reports.
    static const std::string& LaunchedUserDataOnDiskForCustomerSupport();
    // The older Android storage, read only on Android when the save file is empty.
    static void SetAndroidExternalStorageLoader(std::function<std::string()> loader);

    // True unless the saved version is a newer dotted version than the app's. A saved
    // version that does not parse counts as older than any (a warning is logged).
    bool IsLastSavedVersionValid() const;

    // Set by the fatal-error path when any exception was logged: nothing is saved after.
    static bool IsExceptionOccurred();
    static void SetIsExceptionOccurred(bool occurred);
    // True after Migrate or Delete wrote or removed the file in this run.
    static bool IsSaveBlocked();

    // Writes the whole state when the initial tutorial is finished.
    void Save();
    // Writes without the tutorial gate (the home screen resuming an interrupted tutorial).
    void SaveInInitialTutorial();
    // The JSON text of the whole tree, as a save writes it.
    std::string SerializedString() const;
    // Imports a transfer text: it must decode, decrypt, inflate and parse as a player
    // state before it replaces the file; then the quit popup opens and every later save
    // of this run is blocked. The state in memory is not replaced.
    static void Migrate(const std::string& encryptedUserData);
    void SaveMigrationInfo(const std::string& issuedMigrationId,
                           const std::string& issuedMigrationPassword);
    // First run: the default equipment, owned and equipped, then a save (gated).
    void InitIfNeeded();
    static bool FileExists();
    // Deletes the file, blocks every later save of this run and opens the quit popup.
    static void Delete();
#if QUORBIT_DEVELOPMENT_BUILD
    // Drops the state in memory; the next Instance loads again.
    static void DeleteOnMemoryData();
    // Developer reset: deletes the file and starts a new player in memory.
    static void DeleteForDebug();
#endif
    // Drops the state and every run-wide flag, as a fresh process would have them.
    static void ResetForTesting();

    // ---- currencies, rewards and costs
    // Adds a signed change (an overflow throws before anything is stored); the new
    // balance is stored, then a negative one throws "AfterCount is less than 0.
    // afterCount:{0} changedCount:{1}".
    void ChangeCoinCount(std::int64_t changedCount);
    void ChangeGemCount(std::int64_t changedCount);
    // Whether ChangeCoinCount(changedCount) would succeed: no overflow, not below 0.
    bool CanChangeCoinCount(std::int64_t changedCount) const;
    // Grants one reward by its type (GlobalRewardUtil::CanObtain tests it first).
    void ObtainReward(const GlobalRewardData& rewardData);
    // Grants each in order; the first that throws stops the rest.
    void ObtainReward(const std::vector<GlobalRewardData>& rewardList);
    bool IsSufficientResources(const CostData& costData) const;
    // Pays a coin or gem cost; any other type throws "Invalid costType:{0}".
    void ConsumeCost(const CostData& costData);
    void IncrementDefeatedMonsterCount(std::int32_t monsterId);

    void SendLevelToLeaderboard() const;
    void SendInfiniteTrialScoreToLeaderboard() const;
    void SendChallengeScoreToLeaderboard() const;
    void SendAllToLeaderboard() const;

    // ---- level
    // Adds EXP to the battle base record; the stat gains when the level rose, else none.
    std::optional<LevelUpDiffData> GainExp(std::int64_t gainedExp);

    // ---- the game day
    // The daily reset, when judgedTime is later than day_proceeded_at and on another
    // game day (UTC+9). Throws before login. Does not save.
    void ProceedDateIfNeeded(std::int64_t judgedTime,
                             std::source_location caller = std::source_location::current());
    // The reset for the current server time at the start of an operation, unless a
    // DailyResetScope already decided the day.
    void ProceedDateAtOperationStart(std::source_location caller = std::source_location::current());
    std::int64_t DayProceededAt() const {
        return _dayProceededAt;
    }

    // ---- settings and small records
    // The chosen language, or the system's when none is chosen.
    std::string CurrentLanguage() const;
    // Switches the language the texts are shown in between Japanese and English, stores
    // it as the player's choice and reloads the texts; does not save. From then on the
    // choice wins over a language forced on the command line for the rest of the run.
    void ToggleLanguageSetting();
    static bool IsLanguageChosenInThisRun() {
        return _languageChosenInThisRun;
    }
    bool IsIssuedMigrationInfo() const;
    void ToggleIsAutoModeOn() {
        _isAutoModeOn = !_isAutoModeOn;
    }

    const UserConfigData& Config() const {
        return _config;
    }
    UserConfigData& Config() {
        return _config;
    }
    float BgmVolumeRate() const {
        return _bgmVolumeRate;
    }
    void SetBgmVolumeRate(float rate) {
        _bgmVolumeRate = rate;
    }
    float SeVolumeRate() const {
        return _seVolumeRate;
    }
    void SetSeVolumeRate(float rate) {
        _seVolumeRate = rate;
    }
    std::int32_t InfiniteTrialBgmId() const {
        return _infiniteTrialBgmId;
    }
    void SetInfiniteTrialBgmId(std::int32_t id) {
        _infiniteTrialBgmId = id;
    }
    bool HasGainedShareReward() const {
        return _hasGainedShareReward;
    }
    void SetHasGainedShareReward(bool gained) {
        _hasGainedShareReward = gained;
    }
    const std::optional<std::int32_t>& InfiniteTrialResumePoint() const {
        return _infiniteTrialResumePoint;
    }
    void SetInfiniteTrialResumePoint(std::optional<std::int32_t> point) {
        _infiniteTrialResumePoint = point;
    }
    bool HasToggledModeOnStageSelect() const {
        return _hasToggledModeOnStageSelect;
    }
    void SetHasToggledModeOnStageSelect(bool toggled) {
        _hasToggledModeOnStageSelect = toggled;
    }
    const std::optional<std::string>& SelectedLanguage() const {
        return _selectedLanguage;
    }
    void SetSelectedLanguage(std::optional<std::string> language) {
        _selectedLanguage = std::move(language);
    }
    bool IsShownPetSceneBadge() const {
        return _isShownPetSceneBadge;
    }
    void SetIsShownPetSceneBadge(bool shown) {
        _isShownPetSceneBadge = shown;
    }
    bool HasFinishedInitialTutorial() const {
        return _hasFinishedInitialTutorial;
    }
    void SetHasFinishedInitialTutorial(bool finished) {
        _hasFinishedInitialTutorial = finished;
    }
    std::int32_t FireInvokeGuaranteedRemainCount() const {
        return _fireInvokeGuaranteedRemainCount;
    }
    void SetFireInvokeGuaranteedRemainCount(std::int32_t count) {
        _fireInvokeGuaranteedRemainCount = count;
    }
    std::int32_t WaterInvokeGuaranteedRemainCount() const {
        return _waterInvokeGuaranteedRemainCount;
    }
    void SetWaterInvokeGuaranteedRemainCount(std::int32_t count) {
        _waterInvokeGuaranteedRemainCount = count;
    }
    bool HasShownPetAdditionalGuide() const {
        return _hasShownPetAdditionalGuide;
    }
    void SetHasShownPetAdditionalGuide(bool shown) {
        _hasShownPetAdditionalGuide = shown;
    }
    bool HasShownExplorationAdditionalGuide() const {
        return _hasShownExplorationAdditionalGuide;
    }
    void SetHasShownExplorationAdditionalGuide(bool shown) {
        _hasShownExplorationAdditionalGuide = shown;
    }
    bool HasShownLabShopAdditionalGuide() const {
        return _hasShownLabShopAdditionalGuide;
    }
    void SetHasShownLabShopAdditionalGuide(bool shown) {
        _hasShownLabShopAdditionalGuide = shown;
    }
    bool HasShownGachaAdditionalGuide() const {
        return _hasShownGachaAdditionalGuide;
    }
    void SetHasShownGachaAdditionalGuide(bool shown) {
        _hasShownGachaAdditionalGuide = shown;
    }
    std::int32_t PetListScrollPosition() const {
        return _petListScrollPosition;
    }
    void SetPetListScrollPosition(std::int32_t position) {
        _petListScrollPosition = position;
    }
    const std::optional<std::string>& IssuedMigrationId() const {
        return _issuedMigrationId;
    }
    const std::optional<std::string>& IssuedMigrationPassword() const {
        return _issuedMigrationPassword;
    }
    bool IsPowerSaveMode() const {
        return _isPowerSaveMode;
    }
    void SetIsPowerSaveMode(bool on) {
        _isPowerSaveMode = on;
    }
    bool IsNoSleepMode() const {
        return _isNoSleepMode;
    }
    void SetIsNoSleepMode(bool on) {
        _isNoSleepMode = on;
    }
    UserViewData& ViewData() {
        return _viewData;
    }
    const UserViewData& ViewData() const {
        return _viewData;
    }

    // ---- equipment marks, infinite-trial score and stages
    const std::vector<std::int32_t>& UnconfirmedEquipmentIdList() const {
        return _unconfirmedEquipmentIdList;
    }
    void AddUnconfirmedEquipmentId(std::int32_t equipmentId);
    // Empties the list and saves (gated); an empty list changes nothing and is not saved.
    void ClearUnconfirmedEquipmentIdList();
    // Stores a better infinite-trial point and saves (gated); a lower one changes nothing.
    void SaveInfiniteTrialHighScore(std::int32_t point);
    // Any stage row of that type is unlocked.
    bool HasUnlockedAnyStage(StageType stageType) const;
    bool IsBugStageAppeared() const {
        return HasUnlockedAnyStage(StageType::Bug);
    }
    bool IsInfiniteTrialAppeared() const {
        return HasUnlockedAnyStage(StageType::InfiniteTrial);
    }

    // ---- battle values (the element rules read the equipped weapon; none has no element)
    static constexpr float BattleAttackSpeedBaseRate = 0.8f;
    // (the equipment-count bonus percent as a float) x 0.01 + 1 + the weapon's earth rate.
    float BattleAttackSpeedAdjustedRate() const;
    // BattleAttackSpeedAdjustedRate x 0.8; the battle divides its move times by it.
    float BattleAttackSpeedRate() const;
    // How much water takes off a monster's hit, or none when water does not act (a miss,
    // an immune monster, no Water, a lost lot). The first triggers are certain and count
    // WaterInvokeGuaranteedRemainCount down.
    std::optional<std::int64_t> CalcReducedMonsterAttackDamageByWater(bool isMonsterAttackHit,
                                                                      bool isMonsterAntibody);
    // The HP holy heals on a hit: a draw from 1 to 10 + level x 1.5; none without Holy,
    // on a miss or against an immune monster.
    std::optional<std::int32_t> CalcHolyRecoverValue(bool isPlayerAttackHit,
                                                     bool isMonsterAntibody) const;
    // The monster's drop percent, raised by Dark.
    std::int32_t CalcMonsterItemDropPercent(std::int32_t monsterSettingPercent) const;
    // The last round and its first point that the best infinite-trial score reached.
    std::int32_t ResumableInfiniteTrialRoundMax() const;
    std::int32_t ResumableInfiniteTrialPointMax() const;
    void ToggleIsRareBossAppearable() {
        _isRareBossAppearable = !_isRareBossAppearable;
    }

    bool operator==(const UserData&) const = default;

private:
    friend class JsonAccess;
    template <class V>
    void Fields(V& v) {
        BaseFields(v);
        v("config", _config);
        v("day_proceeded_at", _dayProceededAt);
        v("bgm_volume_rate", _bgmVolumeRate);
        v("se_volume_rate", _seVolumeRate);
        v("infinite_trial_bgm_id", _infiniteTrialBgmId);
        v("has_gained_share_reward", _hasGainedShareReward);
        v("infinite_trial_resume_point", _infiniteTrialResumePoint);
        v("has_toggled_mode_on_stage_select", _hasToggledModeOnStageSelect);
        v("unconfirmed_equipment_id_list", _unconfirmedEquipmentIdList);
        v("selected_language", _selectedLanguage);
        v("is_shown_pet_scene_badge", _isShownPetSceneBadge);
        v("has_finished_initial_tutorial", _hasFinishedInitialTutorial);
        v("fire_invoke_guaranteed_remain_count", _fireInvokeGuaranteedRemainCount);
        v("water_invoke_guaranteed_remain_count", _waterInvokeGuaranteedRemainCount);
        v("has_shown_pet_additional_guide", _hasShownPetAdditionalGuide);
        v("has_shown_exploration_additional_guide", _hasShownExplorationAdditionalGuide);
        v("has_shown_lab_shop_additional_guide", _hasShownLabShopAdditionalGuide);
        v("has_shown_gacha_additional_guide", _hasShownGachaAdditionalGuide);
        v("pet_list_scroll_position", _petListScrollPosition);
        v("issued_migration_id", _issuedMigrationId);
        v("issued_migration_password", _issuedMigrationPassword);
        v("is_power_save_mode", _isPowerSaveMode);
        v("is_no_sleep_mode", _isNoSleepMode);
    }

    static std::unique_ptr<UserData> Load();
    void CheckVersionOrQuit() const;
    void SaveInternal();
    void ChangeCurrency(std::int64_t& field, std::int64_t changedCount);

    UserConfigData _config;
    std::int64_t _dayProceededAt = 0;
    static inline bool _languageChosenInThisRun = false;
    float _bgmVolumeRate = 1.0f;
    float _seVolumeRate = 1.0f;
    std::int32_t _infiniteTrialBgmId = Constant::Battle::InfiniteTrialBgmIdDefault;
    bool _hasGainedShareReward = false;
    std::optional<std::int32_t> _infiniteTrialResumePoint;
    bool _hasToggledModeOnStageSelect = false;
    std::vector<std::int32_t> _unconfirmedEquipmentIdList;
    std::optional<std::string> _selectedLanguage;
    bool _isShownPetSceneBadge = false;
    bool _hasFinishedInitialTutorial = false;
    std::int32_t _fireInvokeGuaranteedRemainCount = Constant::Battle::FireInvokeGuaranteedCount;
    std::int32_t _waterInvokeGuaranteedRemainCount = Constant::Battle::WaterInvokeGuaranteedCount;
    bool _hasShownPetAdditionalGuide = false;
    bool _hasShownExplorationAdditionalGuide = false;
    bool _hasShownLabShopAdditionalGuide = false;
    bool _hasShownGachaAdditionalGuide = false;
    std::int32_t _petListScrollPosition = 0;
    std::optional<std::string> _issuedMigrationId;
    std::optional<std::string> _issuedMigrationPassword;
    bool _isPowerSaveMode = false;
    bool _isNoSleepMode = false;
    // Not saved.
    UserViewData _viewData;
};

}  // namespace quorbit
