// The model of the "ChallengeBattleInventory" popup over a run: what strengthens the
// run's pet, on three tabs. The rows of the owned abilities and of the run's bonuses are
// taken once, when the popup opens, in ascending setting id; nothing here changes the
// player state.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "app/SceneBases.h"
#include "data/master/ChallengeAbilitySettingData.h"
#include "data/master/ChallengeBonusSettingData.h"

namespace quorbit::ChallengeBattleInventoryScene {

enum class TabType { Status = 0, AbilityList = 1, BonusList = 2 };

struct AbilityListCellData {
    std::int32_t AbilitySettingId = 0;
    std::int32_t Level = 0;
    const ChallengeAbilitySettingData& Setting() const;
};

struct BonusListCellData {
    std::int32_t BonusSettingId = 0;
    std::int32_t Level = 0;
    const ChallengeBonusSettingData& Setting() const;
};

class ChallengeBattleInventoryModel : public Model {
public:
    static constexpr const char* SceneName = "ChallengeBattleInventory";

    // Builds both row lists from the saved state; opening without a run is a programming
    // error and throws.
    void Init() override;
    // Nothing for the tab already shown.
    void ChangeTab(TabType tabType);

    TabType CurrentTabType() const { return _currentTabType; }
    const std::vector<AbilityListCellData>& AbilityListCellDataList() const {
        return _abilityListCellDataList;
    }
    const std::vector<BonusListCellData>& BonusListCellDataList() const {
        return _bonusListCellDataList;
    }

    std::function<void(TabType)> OnChangeTab;

    std::string TypeName() const override {
        return "quorbit::ChallengeBattleInventoryScene::ChallengeBattleInventoryModel";
    }

private:
    TabType _currentTabType = TabType::Status;
    std::vector<AbilityListCellData> _abilityListCellDataList;
    std::vector<BonusListCellData> _bonusListCellDataList;
};

}  // namespace quorbit::ChallengeBattleInventoryScene
