// The lab shop's model: one cell per row of the lab shop table with its status and the
// most units that may be bought now, the selection with its count, and the purchase,
// which tests the selection against the state of the moment before it takes any gems.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/SceneBases.h"
#include "data/master/LabShopItemSettingData.h"

namespace quorbit::LabShopScene {

// HoldingLimit: the player may hold no more of the row's reward (a ticket at its holding
// limit, say), although the row itself may still be bought.
enum class WillPurchaseStatus : std::int32_t {
    Purchasable = 0,
    UnavailableYet = 1,
    InsufficientGem = 2,
    PurchasingLimit = 3,
    HoldingLimit = 4,
};

// A row as the screen sees it, computed from the player state when it is made.
class LabShopItemCellData {
public:
    explicit LabShopItemCellData(std::int32_t settingDataId);

    std::int32_t SettingDataId() const { return _settingDataId; }
    // What the purchase limit, the gems and the reward's holding limit all allow; never
    // below 0.
    std::int64_t PurchasableCountMax() const { return _purchasableCountMax; }
    WillPurchaseStatus Status() const { return _status; }
    const LabShopItemSettingData& SettingData() const;
    std::int64_t PurchasedCount() const;

private:
    std::int32_t _settingDataId;
    std::int64_t _purchasableCountMax = 0;
    WillPurchaseStatus _status = WillPurchaseStatus::Purchasable;
};

class WillPurchaseInfo {
public:
    WillPurchaseInfo() = default;
    explicit WillPurchaseInfo(std::shared_ptr<const LabShopItemCellData> cell);

    const std::shared_ptr<const LabShopItemCellData>& SelectedCellData() const { return _cell; }
    std::int64_t WillPurchaseCount() const { return _count; }
    std::int64_t Price() const;
    // Clamped to [1, the cell's maximum] (1 when the maximum is below 1).
    void SetPurchaseCount(std::int64_t desired);

private:
    std::shared_ptr<const LabShopItemCellData> _cell;
    std::int64_t _count = 0;
};

// The model's accessor shares the type's name.
using PurchaseInfo = WillPurchaseInfo;

class LabShopModel : public Model {
public:
    static constexpr const char* SceneName = "LabShop";

    // The first visit opens the guide once the screen has been drawn, and remembers it.
    void Init() override;
    void InitAfterSceneInit();
    void SelectWillPurchaseIndex(std::int32_t index);
    // The slider's value: a value that is not finite is ignored.
    void OnChangeTradeCountWithSlider(float inaccurateCount);
    void IncrementPurchaseCount();
    void DecrementPurchaseCount();
    void ChangePurchaseCountToMax();
    void ChangePurchaseCountToMin();
    void Purchase();
    void TransitionToLabTop();
    void OpenSceneTips();

    const std::vector<std::shared_ptr<const LabShopItemCellData>>& DisplayedItemCellList() const {
        return _displayedItemCellList;
    }
    const PurchaseInfo& WillPurchaseInfo() const { return _willPurchaseInfo; }
    std::optional<std::int32_t> SelectedIndex() const;

    std::function<void()> OnChangePurchaseInfo;
    std::function<void(const std::vector<std::shared_ptr<const LabShopItemCellData>>&)>
        OnReloadDisplayedItemList;
    std::function<void()> OnFinishPurchase;

    std::string TypeName() const override { return "quorbit::LabShopModel"; }

private:
    void ReloadItemCellList();
    void RaiseChangePurchaseInfo();
    void SetCount(std::int64_t desired);

    std::vector<std::shared_ptr<const LabShopItemCellData>> _displayedItemCellList;
    PurchaseInfo _willPurchaseInfo;
};

}  // namespace quorbit::LabShopScene
