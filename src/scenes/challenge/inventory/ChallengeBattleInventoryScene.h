// The "ChallengeBattleInventory" popup scene over the run screen or its bonus shop: the
// run pet's ten values with the button to their detail popup, the owned abilities with
// their level bars, and the bonuses bought in this run. The close button, the underlay
// and the back key close it with the popup animation; nothing is saved.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/list/Scrollbar.h"
#include "engine/list/Scroller.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/widgets/Slider.h"
#include "scenes/challenge/inventory/ChallengeBattleInventoryModel.h"
#include "scenes/challenge/inventory/StatusDetailPopup.h"
#include "ui/button/VnButton.h"
#include "ui/front/PopupView.h"
#include "ui/widgets/SelectableTab.h"

namespace quorbit::ChallengeBattleInventoryScene {

class StatusUi {
public:
    // Binds the detail button and writes the ten values.
    void Init(std::function<void()> onClickDetailButton);

    engine::Object* _root = nullptr;
    VnButton* DetailButton = nullptr;
    std::array<engine::Text*, StatusValueCount> _valueTexts{};
};

class AbilityListCell : public engine::ScrollerCell {
public:
    void Init(const AbilityListCellData& cellData);

    engine::Image* _iconImage = nullptr;
    engine::Text* _nameText = nullptr;
    engine::Text* _effectText = nullptr;
    engine::Slider* _progressSlider = nullptr;
    engine::Text* _currentLevelText = nullptr;
    engine::Text* _maxLevelText = nullptr;

    std::string TypeName() const override {
        return "quorbit::ChallengeBattleInventoryScene::AbilityListCell";
    }
};

class BonusListCell : public engine::ScrollerCell {
public:
    void Init(const BonusListCellData& cellData);

    engine::Image* _iconImage = nullptr;
    engine::Text* _effectText = nullptr;

    std::string TypeName() const override {
        return "quorbit::ChallengeBattleInventoryScene::BonusListCell";
    }
};

// A list of one kind of row on the recycling scroll list.
template <class CellT, class CellDataT>
class InventoryListUi : public engine::IScrollerDataSource {
public:
    // Hides the template and answers the list's questions.
    void Init() {
        if (_scroller)
            _scroller->SetDataSource(this);
    }
    // The no-entries root shows exactly when there is nothing to list.
    void OnReloadCell(bool hasAnyCell) {
        if (_noEntryRoot)
            _noEntryRoot->SetActive(!hasAnyCell);
        if (_scroller)
            _scroller->Reload(0);
    }
    int GetNumberOfCells(engine::Scroller&) override {
        return GetCellDataList ? static_cast<int>(GetCellDataList().size()) : 0;
    }
    float GetCellViewSize(engine::Scroller&, int) override { return _cellTemplate.Size().y; }
    engine::ScrollerCell* GetCellView(engine::Scroller& scroller, int dataIndex, int) override {
        auto* cell = static_cast<CellT*>(scroller.Dequeue(_cellTemplate));
        cell->GetObject().SetActive(true);
        cell->Init(GetCellDataList()[static_cast<std::size_t>(dataIndex)]);
        return cell;
    }

    engine::Object* _root = nullptr;
    engine::Scroller* _scroller = nullptr;
    engine::ScrollerCellTemplate _cellTemplate;
    engine::Object* _noEntryRoot = nullptr;
    std::function<const std::vector<CellDataT>&()> GetCellDataList;
};

using AbilityListUi = InventoryListUi<AbilityListCell, AbilityListCellData>;
using BonusListUi = InventoryListUi<BonusListCell, BonusListCellData>;

class ChallengeBattleInventoryView : public PopupView {
public:
    void Init() override;
    // Shows the pane of a tab and focuses its tab.
    void OnChangeTab(TabType tabType);
    // A new detail popup at the front of the scene, shown.
    StatusDetailPopup* OpenStatusDetailPopup();

    SelectableTab* StatusTab = nullptr;
    SelectableTab* AbilityListTab = nullptr;
    SelectableTab* BonusListTab = nullptr;
    StatusUi _statusUi;
    AbilityListUi _abilityListUi;
    BonusListUi _bonusListUi;
    engine::Object* _scrollbarRoot = nullptr;
    engine::Scrollbar* _scrollbar = nullptr;

    std::string TypeName() const override {
        return "quorbit::ChallengeBattleInventoryScene::ChallengeBattleInventoryView";
    }
};

class ChallengeBattleInventoryPresenter
    : public Presenter<ChallengeBattleInventoryModel, ChallengeBattleInventoryView> {
protected:
    void Init() override;
    void SubscribeModel() override;
    void SubscribeView() override;
};

void Build(engine::Scene& scene);

}  // namespace quorbit::ChallengeBattleInventoryScene
