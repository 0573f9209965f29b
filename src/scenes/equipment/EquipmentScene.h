// The equipment screen: over the chosen interior, the avatar with the brought pet, the
// personality with its previous, next and help buttons, the four position buttons, the
// status panel and the coin count, and either the owned pieces of the selected position
// as a recycling list or the player detail page. During the initial tutorial it lifts the
// first unequipped piece's select button; equipping it ends the tutorial.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/list/Scroller.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "scenes/equipment/EquipmentModel.h"
#include "scenes/equipment/EquipmentScrollListCell.h"
#include "scenes/equipment/EquipmentWidgets.h"
#include "scenes/equipment/PlayerDetailUi.h"
#include "ui/front/View.h"
#include "ui/skeleton/PlayerSkeletonUi.h"

namespace quorbit::EquipmentScene {

class EquipmentView : public View, public engine::IScrollerDataSource {
public:
    static constexpr float CoinCountDuration = 0.3f;

    void Init() override;
    void OnChangeMode(EquipmentViewMode mode);
    void SetCategoryButtonBadge(const std::map<EquipmentPosition, bool>& badges);
    void OnChangeEquipmentCategory(EquipmentPosition position);
    void OnChangeEquipmentParameter();
    void OnChangeEquipment();
    void OnReloadEquipmentList(std::int32_t totalCount, std::int32_t selectedIndex);
    void OnChangePersonality();
    void UpdatePlayerInfo();
    void SavePlayerSkeletonAnimRate();
    // Brings the row into view and lifts its select button once the first tips close;
    // without such a row (-1, or no live cell) runs finishUnguided instead.
    void BeginTutorialIfNeeded(std::int32_t rowIndex, std::function<void()> finishUnguided);

    // The coin count the text shows (it counts up or down to the player's coins).
    std::int64_t ShownCoin() const { return _shownCoin; }
    float CellViewSize() const { return _cellTemplate.Size().y; }
    engine::Scroller& ListScroller() const { return *_equipmentListScroller; }

    int GetNumberOfCells(engine::Scroller& scroller) override;
    float GetCellViewSize(engine::Scroller& scroller, int dataIndex) override;
    engine::ScrollerCell* GetCellView(engine::Scroller& scroller, int dataIndex,
                                      int cellIndex) override;

    VnButton* BackButton = nullptr;
    VnButton* OpenSceneTipsButton = nullptr;
    VnButton* PersonalityHelpButton = nullptr;
    VnButton* ToggleModeButton = nullptr;
    VnButton* StorageButton = nullptr;
    VnButton* NextPersonalityButton = nullptr;
    VnButton* PrevPersonalityButton = nullptr;
    PlayerDetailUi* PlayerDetail = nullptr;
    EquipmentCategoryButtonUi* CategoryWeaponButton = nullptr;
    EquipmentCategoryButtonUi* CategoryShieldButton = nullptr;
    EquipmentCategoryButtonUi* CategoryArmorButton = nullptr;
    EquipmentCategoryButtonUi* CategoryHelmButton = nullptr;
    EquipmentStatusUi* _statusUi = nullptr;
    engine::Object* _equipmentUi = nullptr;
    PlayerSkeletonUi* _playerSkeletonUi = nullptr;
    engine::Text* _personalityNameText = nullptr;
    engine::Scroller* _equipmentListScroller = nullptr;
    engine::ScrollerCellTemplate _cellTemplate;
    engine::Text* _sceneTitleText = nullptr;
    engine::Text* _nextModeText = nullptr;
    engine::Object* _nextModeEquipmentIcon = nullptr;
    engine::Object* _nextModePlayerDetailIcon = nullptr;
    engine::Text* _currentCoinText = nullptr;
    engine::Image* _interiorImage = nullptr;

    std::function<const std::vector<EquipmentScrollListCellData>&()> GetEquipmentCellDataList;
    std::function<void(std::int32_t rowIndex)> OnSelectEquipment;
    std::function<void(std::int32_t rowIndex)> OnClickEnhanceButton;

    std::string TypeName() const override { return "quorbit::EquipmentView"; }

private:
    std::vector<std::pair<EquipmentPosition, EquipmentCategoryButtonUi*>> CategoryButtons() const;
    void UpdateEquipmentCategoryButtons();
    void ReloadAvatar();
    void UpdatePersonalityText();

    std::int64_t _shownCoin = 0;
};

class EquipmentPresenter : public Presenter<EquipmentModel, EquipmentView> {
protected:
    void Init() override;
    void SubscribeModel() override;
    void SubscribeView() override;
};

void Build(engine::Scene& scene);

}  // namespace quorbit::EquipmentScene
