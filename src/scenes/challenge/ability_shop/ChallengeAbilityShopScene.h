// The ability shop's screen: the ability points left, one row per ability (icon, name,
// effect, level gauge, price or the max cover) and the withdraw button.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "scenes/challenge/ability_shop/ChallengeAbilityShopModel.h"
#include "ui/button/VnButton.h"
#include "ui/front/PopupView.h"

namespace quorbit::ChallengeAbilityShopScene {

// The widgets of one row. It does not own them: they belong to the row object, and the pointers
// lose their meaning when ReloadList destroys that row.
class AbilityItemCell {
public:
    void Init(const AbilityItemCellData& cellData,
              const std::function<void(std::int32_t)>& onClickTradeButton);

    engine::Image* _iconImage = nullptr;
    VnButton* TradeButton = nullptr;
    engine::Text* _nameText = nullptr;
    engine::Text* _effectText = nullptr;
    engine::Text* _requiredPointText = nullptr;
    // A plain image used as a gauge; Init moves its right anchor to the share of levels owned.
    engine::Image* _progressSlider = nullptr;
    engine::Text* _currentLevelText = nullptr;
    engine::Text* _maxLevelText = nullptr;
    engine::Object* _maxLevelCover = nullptr;
};

// Shows the points and rows it is given and reports clicks through callbacks; the buying rules
// stay in the model.
class ChallengeAbilityShopView : public PopupView {
public:
    void Init() override;
    void OnReloadList(const std::vector<AbilityItemCellData>& rows);
    void UpdateRemainPoint();

    VnButton* OpenSceneTipsButton = nullptr;
    VnButton* WithdrawButton = nullptr;
    engine::Text* _remainPointText = nullptr;
    // Parent of all rows. Each reload destroys its children, so nothing lasting may be placed
    // under it.
    engine::Object* _listRoot = nullptr;
    engine::Object* _withdrawUnavailableCover = nullptr;
    std::vector<AbilityItemCell> Cells;
    // Receives the CellIndex of the pressed row. An empty function makes the trade buttons do
    // nothing.
    std::function<void(std::int32_t)> OnClickTradeButton;

    std::string TypeName() const override {
        return "quorbit::ChallengeAbilityShopScene::ChallengeAbilityShopView";
    }

private:
    void ReloadList(const std::vector<AbilityItemCellData>& rows);
};

// Connects model and view in both directions.
class ChallengeAbilityShopPresenter
    : public Presenter<ChallengeAbilityShopModel, ChallengeAbilityShopView> {
protected:
    // Loads the first list, which reaches the view only if SubscribeModel has already run.
    void Init() override { GetModel().InitList(); }
    void SubscribeModel() override;
    void SubscribeView() override;
};

void Build(engine::Scene& scene);

}  // namespace quorbit::ChallengeAbilityShopScene
