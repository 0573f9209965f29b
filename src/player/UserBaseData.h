// The base record of a player state: version stamp, first-run flag, currencies, name,
// personality, switches, defeated-monster counts, playing time and the thirteen
// sub-records. UserData is the player's own; AnotherUserData stands for another player.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "core/Constant.h"
#include "core/OrderedMap.h"
#include "player/challenge/UserChallengeData.h"
#include "player/equipment/UserEquipmentData.h"
#include "player/exploration/UserExplorationData.h"
#include "player/pet/UserPetData.h"
#include "player/records/UserAdditionalTutorialData.h"
#include "player/records/UserBattleBaseData.h"
#include "player/records/UserGachaData.h"
#include "player/records/UserInteriorData.h"
#include "player/records/UserItemData.h"
#include "player/records/UserLabShopTradeData.h"
#include "player/records/UserMissionData.h"
#include "player/records/UserPersonalityData.h"
#include "player/records/UserStageData.h"

namespace quorbit {

// Every part is held by value, so one object owns the whole tree of records. The fields are
// protected because UserData writes many of them directly: its currency changes, first-run setup
// and save path all work on members declared here. The setters below change memory only; nothing
// reaches the disk until UserData saves.
class UserBaseData {
public:
    // Stamp of a state that was never saved. It is not newer than any app version, so a fresh
    // player passes the version check, and the first save that goes through replaces it with the
    // running app's version.
    static constexpr const char* DefaultLastSavedClientAppVersion = "0.0.0";

    // None when a file holds null; the version check treats that as older than any app.
    const std::optional<std::string>& LastSavedClientAppVersion() const {
        return _lastSavedClientAppVersion;
    }
    // UserData::InitIfNeeded turns this on before it adds the initial equipment and returns early
    // once it is set, so a player state gets that equipment from it only once.
    bool IsInitialized() const { return _isInitialized; }
    // Coins and gems can only be read here; changes go through ChangeCoinCount and ChangeGemCount
    // in UserData, which check for overflow and for a negative balance.
    std::int64_t Coin() const { return _coin; }
    std::int64_t Gem() const { return _gem; }
    const std::optional<std::string>& UserName() const { return _userName; }
    void SetUserName(std::optional<std::string> name) { _userName = std::move(name); }
    std::int32_t InfiniteTrialScore() const { return _infiniteTrialScore; }
    // Overwrites the score even with a lower one; keeping the better score is the work of
    // UserData::SaveInfiniteTrialHighScore.
    void SetInfiniteTrialScore(std::int32_t score) { _infiniteTrialScore = score; }
    std::int32_t Personality() const { return _personality; }
    void SetPersonality(std::int32_t personalityId) { _personality = personalityId; }
    bool IsAutoModeOn() const { return _isAutoModeOn; }
    void SetIsAutoModeOn(bool on) { _isAutoModeOn = on; }
    bool IsRareBossAppearable() const { return _isRareBossAppearable; }
    void SetIsRareBossAppearable(bool on) { _isRareBossAppearable = on; }
    const std::optional<std::int32_t>& LastPlayedSelectableStageId() const {
        return _lastPlayedSelectableStageId;
    }
    // Passing none forgets the stage.
    void SetLastPlayedSelectableStageId(std::optional<std::int32_t> stageId) {
        _lastPlayedSelectableStageId = stageId;
    }
    const OrderedMap<std::int32_t, std::int64_t>& DefeatedMonsterCountList() const {
        return _defeatedMonsterCount;
    }
    // Leaves out the time since the last save. A save adds the clock's whole seconds here and
    // restarts it, so no second counts twice: with 100 saved and 12.9 elapsed, TotalPlayingTime
    // gives 112, and a save then stores 112.
    std::int64_t SavedPlayingSec() const { return _savedPlayingSec; }
    bool IsBgmOn() const { return _isBgmOn; }
    bool IsSeOn() const { return _isSeOn; }
    // None or empty until a save goes through; that save creates a lower-case hex GUID, and later
    // saves keep it.
    const std::optional<std::string>& ConflictableUserId() const { return _conflictableUserId; }

    // The non-const accessors hand out the record itself, so edits through them change this state
    // at once and are written by the next save. The references are valid only as long as this
    // object lives.
    UserBattleBaseData& BattleBaseData() { return _battleBaseData; }
    const UserBattleBaseData& BattleBaseData() const { return _battleBaseData; }
    UserEquipmentData& EquipmentData() { return _equipmentData; }
    const UserEquipmentData& EquipmentData() const { return _equipmentData; }
    UserItemData& ItemData() { return _itemData; }
    const UserItemData& ItemData() const { return _itemData; }
    UserPetData& PetData() { return _petData; }
    const UserPetData& PetData() const { return _petData; }
    UserStageData& StageData() { return _stageData; }
    const UserStageData& StageData() const { return _stageData; }
    UserMissionData& MissionData() { return _missionData; }
    const UserMissionData& MissionData() const { return _missionData; }
    UserExplorationData& ExplorationData() { return _explorationData; }
    const UserExplorationData& ExplorationData() const { return _explorationData; }
    UserLabShopTradeData& LabShopTradeData() { return _labShopTradeData; }
    const UserLabShopTradeData& LabShopTradeData() const { return _labShopTradeData; }
    UserGachaData& GachaData() { return _gachaData; }
    const UserGachaData& GachaData() const { return _gachaData; }
    UserPersonalityData& PersonalityData() { return _personalityData; }
    const UserPersonalityData& PersonalityData() const { return _personalityData; }
    UserInteriorData& InteriorData() { return _interiorData; }
    const UserInteriorData& InteriorData() const { return _interiorData; }
    UserChallengeData& ChallengeData() { return _challengeData; }
    const UserChallengeData& ChallengeData() const { return _challengeData; }
    UserAdditionalTutorialData& AdditionalTutorialData() { return _additionalTutorialData; }
    const UserAdditionalTutorialData& AdditionalTutorialData() const {
        return _additionalTutorialData;
    }

    // The battle base attack (defence) plus the equipped pieces' totals.
    std::int64_t CalcCurrentTotalAtk() const;
    std::int64_t CalcCurrentTotalDef() const;
    // The sum of every defeated count (checked: a sum beyond 64 bits throws).
    std::int64_t TotalDefeatedMonsterCount() const;
    // Saved seconds plus the current run of the playing-time clock, added in single
    // precision (above about 16.7 million saved seconds the run's fraction is lost) and
    // truncated.
    std::int64_t TotalPlayingTime() const;

    // Compares the members in declaration order, sub-records included, so each member type needs
    // its own equality; without it this operator would be deleted, and UserData's comparison,
    // which starts with this base, would go too.
    bool operator==(const UserBaseData&) const = default;

protected:
    // Lists each saved field once as a key and member pair for the visitor. UserData::Fields calls
    // this before naming its own fields. A member left out here is not part of the JSON text, and
    // renaming a key cuts it off from the values in existing save files.
    template <class V>
    void BaseFields(V& v) {
        v("last_saved_client_app_version", _lastSavedClientAppVersion);
        v("is_initialized", _isInitialized);
        v("coin", _coin);
        v("gem", _gem);
        v("user_name", _userName);
        v("infinite_trial_score", _infiniteTrialScore);
        v("personality", _personality);
        v("is_auto_mode_on", _isAutoModeOn);
        v("is_rare_boss_appearable", _isRareBossAppearable);
        v("last_played_selectable_stage_id", _lastPlayedSelectableStageId);
        v("defeated_monster_count", _defeatedMonsterCount);
        v("saved_playing_sec", _savedPlayingSec);
        v("is_bgm_on", _isBgmOn);
        v("is_se_on", _isSeOn);
        v("conflictable_user_id", _conflictableUserId);
        // From here on the values are whole sub-records, listed in the same order as their members
        // below.
        v("battle_base_data", _battleBaseData);
        v("equipment_data", _equipmentData);
        v("item_data", _itemData);
        v("pet_data", _petData);
        v("stage_data", _stageData);
        v("mission_data", _missionData);
        v("exploration_data", _explorationData);
        v("lab_shop_trade_data", _labShopTradeData);
        v("gacha_data", _gachaData);
        v("personality_data", _personalityData);
        v("interior_data", _interiorData);
        v("challenge_data", _challengeData);
        v("additional_tutorial_data", _additionalTutorialData);
    }

    std::optional<std::string> _lastSavedClientAppVersion{DefaultLastSavedClientAppVersion};
    bool _isInitialized = false;
    // Signed, so that a change that costs too much shows up as a negative result: with 100 coins,
    // a change of -150 comes to -50 and CanChangeCoinCount returns false.
    std::int64_t _coin = 0;
    std::int64_t _gem = 0;
    std::optional<std::string> _userName;
    std::int32_t _infiniteTrialScore = 0;
    std::int32_t _personality = Constant::UserData::DefaultPersonalityId;
    bool _isAutoModeOn = true;
    bool _isRareBossAppearable = true;
    std::optional<std::int32_t> _lastPlayedSelectableStageId;
    // Defeats by monster id. No sum is stored beside it, so there is no second value to keep in
    // step when a count changes.
    OrderedMap<std::int32_t, std::int64_t> _defeatedMonsterCount;
    std::int64_t _savedPlayingSec = 0;
    // Both sound switches start off, while the separate volume rates in UserData start at 1.0.
    bool _isBgmOn = false;
    bool _isSeOn = false;
    std::optional<std::string> _conflictableUserId;
    // The sub-records in the order their constructors run.
    UserBattleBaseData _battleBaseData;
    UserEquipmentData _equipmentData;
    UserItemData _itemData;
    UserPetData _petData;
    UserStageData _stageData;
    UserMissionData _missionData;
    UserExplorationData _explorationData;
    UserLabShopTradeData _labShopTradeData;
    UserGachaData _gachaData;
    UserPersonalityData _personalityData;
    UserInteriorData _interiorData;
    // After parsing, UserData::Load clamps the rush levels in this record's route data, so the
    // values in memory can differ from those in the file.
    UserChallengeData _challengeData;
    // A further sub-record needs a member here, an accessor pair above and a line in BaseFields to
    // be saved with the rest.
    UserAdditionalTutorialData _additionalTutorialData;
};

}  // namespace quorbit
