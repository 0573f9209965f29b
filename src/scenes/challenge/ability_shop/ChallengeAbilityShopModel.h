// The model of the "ChallengeAbilityShop" popup: the permanent challenge abilities, one
// level at a time for ability points, and the withdrawal of every point invested after a
// rewarded video. Each purchase and withdrawal is saved at once and rebuilds the list.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "app/SceneBases.h"
#include "data/master/ChallengeAbilitySettingData.h"
#include "scenes/challenge/ChallengeEnvironment.h"

namespace quorbit::ChallengeAbilityShopScene {

enum class TradeItemStatus : std::int32_t { Tradable = 0, InsufficientPoint = 1, LevelMax = 2 };

class AbilityItemCellData {
public:
    // A level price below 1 throws (the master-data checks refuse it at start-up).
    AbilityItemCellData(std::int32_t cellIndex, const ChallengeAbilitySettingData& settingData,
                        std::int32_t currentLevel, std::int32_t abilityPoint);
    std::int32_t CellIndex() const { return _cellIndex; }
    std::int32_t CurrentLevel() const { return _currentLevel; }
    std::int32_t TargetLevel() const { return _targetLevel; }
    std::int32_t MaxLevel() const { return _maxLevel; }
    std::int32_t RequiredPoint() const { return _requiredPoint; }
    const ChallengeAbilitySettingData& SettingData() const { return *_settingData; }
    TradeItemStatus Status() const { return _status; }

private:
    std::int32_t _cellIndex;
    const ChallengeAbilitySettingData* _settingData;
    std::int32_t _currentLevel;
    std::int32_t _maxLevel;
    std::int32_t _targetLevel;
    std::int32_t _requiredPoint;
    TradeItemStatus _status;
};

class ChallengeAbilityShopModel : public Model {
public:
    ChallengeAbilityShopModel();
    explicit ChallengeAbilityShopModel(std::shared_ptr<ChallengeEnvironment> environment);

    // The shop's tips the first time.
    void Init() override;
    void InitList() { ReloadItemList(); }
    void Trade(std::int32_t index);
    void OnClickWithdrawButton();

    const std::vector<AbilityItemCellData>& ItemList() const { return _itemList; }
    std::function<void(const std::vector<AbilityItemCellData>&)> OnReloadList;

    std::string TypeName() const override {
        return "quorbit::ChallengeAbilityShopScene::ChallengeAbilityShopModel";
    }

private:
    void ReloadItemList();
    void Withdraw();

    std::shared_ptr<ChallengeEnvironment> _environment;
    std::vector<AbilityItemCellData> _itemList;
};

}  // namespace quorbit::ChallengeAbilityShopScene
