// The model of the "ChallengeTradeShop" popup: challenge points traded for the rewards of
// the trade-shop table, each row's price rising with its trades up to an optional limit.
// A trade pays, grants, counts and saves, then tells the hub below. A reward the player
// could not hold in full (an item at its possession limit, an interior already owned) is
// refused before anything is paid.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/SceneBases.h"
#include "data/master/ChallengeTradeShopItemSettingData.h"
#include "scenes/challenge/ChallengeEnvironment.h"

namespace quorbit::ChallengeTradeShopScene {

class TradeItemCellData {
public:
    TradeItemCellData(std::int32_t cellIndex, const ChallengeTradeShopItemSettingData& settingData);
    std::int32_t CellIndex() const { return _cellIndex; }
    const ChallengeTradeShopItemSettingData& SettingData() const { return *_settingData; }
    // None for an unlimited row; never below 0 (a count saved above a lowered limit).
    const std::optional<std::int32_t>& RemainingCount() const { return _remainingCount; }
    bool IsRemaining() const { return _isRemaining; }
    bool HasEnoughPoint() const { return _hasEnoughPoint; }
    // Remaining, affordable and the reward can be held in full.
    bool IsTradable() const { return _isTradable; }
    std::int32_t CurrentPrice() const { return _currentPrice; }

private:
    std::int32_t _cellIndex;
    const ChallengeTradeShopItemSettingData* _settingData;
    std::optional<std::int32_t> _remainingCount;
    bool _isRemaining;
    bool _hasEnoughPoint;
    bool _isTradable;
    std::int32_t _currentPrice;
};

class ChallengeTradeShopModel : public Model {
public:
    ChallengeTradeShopModel();
    explicit ChallengeTradeShopModel(std::shared_ptr<ChallengeEnvironment> environment);

    void Init() override {}
    void InitList() { ReloadItemList(); }
    void Trade(std::int32_t index);
    void ShowRewardDetail(std::int32_t index);

    const std::vector<TradeItemCellData>& ItemList() const { return _itemList; }
    std::function<void(const std::vector<TradeItemCellData>&)> OnReloadList;

    std::string TypeName() const override {
        return "quorbit::ChallengeTradeShopScene::ChallengeTradeShopModel";
    }

private:
    void ReloadItemList();
    const TradeItemCellData& Cell(std::int32_t index) const;

    std::shared_ptr<ChallengeEnvironment> _environment;
    std::vector<TradeItemCellData> _itemList;
};

}  // namespace quorbit::ChallengeTradeShopScene
