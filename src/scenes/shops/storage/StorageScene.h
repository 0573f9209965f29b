// The storage popup: what the player holds, read only, in three tabs (consumables,
// microchips and the equipment collection by stage), each with its footer. A tap or a
// long press on an item opens its detail over the popup.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/Scene.h"
#include "scenes/shops/storage/StorageModel.h"
#include "scenes/shops/storage/StorageWidgets.h"
#include "ui/front/PopupView.h"
#include "ui/widgets/SelectableTab.h"

namespace quorbit::StorageScene {

class StorageView : public PopupView {
public:
    void Init() override;
    void OnChangeTab(TabType tab);

    SelectableTab* ConsumableItemListTab = nullptr;
    SelectableTab* MicrochipListTab = nullptr;
    SelectableTab* EquipmentListTab = nullptr;
    EquipmentListUi* _equipmentListUi = nullptr;
    MicrochipListUi* _microchipListUi = nullptr;
    ConsumableItemListUi* _consumableItemListUi = nullptr;
    ItemFooterUi* _itemFooterUi = nullptr;
    EquipmentFooterUi* _equipmentFooterUi = nullptr;

    std::function<void(std::int32_t itemId)> OnDesireShowItemDetailCallback;

    std::string TypeName() const override { return "quorbit::StorageView"; }

private:
    void OnDesireShowItemDetail(std::int32_t itemId);

    bool _microchipListFilled = false;
    bool _equipmentListFilled = false;
};

class StoragePresenter : public Presenter<StorageModel, StorageView> {
protected:
    void Init() override;
    void SubscribeModel() override;
    void SubscribeView() override;
};

void Build(engine::Scene& scene);

}  // namespace quorbit::StorageScene
