/*
 * Copies setting ids and levels from the player's data into two sorted row lists and keeps track
 * of the selected tab. Rows hold ids, and Setting() looks the master row up when a cell needs it.
 */
#include "scenes/challenge/inventory/ChallengeBattleInventoryModel.h"

#include <algorithm>

#include "data/master/MasterData.h"
#include "engine/core/Exception.h"
#include "player/UserData.h"

namespace quorbit::ChallengeBattleInventoryScene {

const ChallengeAbilitySettingData& AbilityListCellData::Setting() const {
    return MasterData::Instance().ChallengeAbility().Get(AbilitySettingId);
}

const ChallengeBonusSettingData& BonusListCellData::Setting() const {
    return MasterData::Instance().ChallengeBonus().Get(BonusSettingId);
}

void ChallengeBattleInventoryModel::Init() {
    const UserChallengeData& challenge = UserData::Instance().ChallengeData();
    // Checked before the lists are touched, so a throw leaves them unchanged.
    if (!challenge.BattleData().ChallengingPetData())
        throw engine::InvalidOperationException("The inventory opened without a run");
    _abilityListCellDataList.clear();
    for (const auto& unit : challenge.AbilityData().AbilityList())
        _abilityListCellDataList.push_back({unit.SettingId(), unit.Level()});
    // Ids 7, 2, 5 become 2, 5, 7; rows with equal ids would keep their saved order.
    std::stable_sort(_abilityListCellDataList.begin(), _abilityListCellDataList.end(),
                     [](const AbilityListCellData& a, const AbilityListCellData& b) {
                         return a.AbilitySettingId < b.AbilitySettingId;
                     });
    _bonusListCellDataList.clear();
    for (const auto& unit : challenge.BattleData().BonusData().BonusList())
        _bonusListCellDataList.push_back({unit.SettingId(), unit.Level()});
    std::stable_sort(_bonusListCellDataList.begin(), _bonusListCellDataList.end(),
                     [](const BonusListCellData& a, const BonusListCellData& b) {
                         return a.BonusSettingId < b.BonusSettingId;
                     });
}

void ChallengeBattleInventoryModel::ChangeTab(TabType tabType) {
    if (tabType == _currentTabType)
        return;
    // Stored before the callback, so a listener that asks CurrentTabType already gets the new tab.
    // The first display needs a direct call to the view, since choosing the initial tab again
    // reports nothing.
    _currentTabType = tabType;
    if (OnChangeTab)
        OnChangeTab(tabType);
}

}  // namespace quorbit::ChallengeBattleInventoryScene
