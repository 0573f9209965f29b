// The pet collection popup: the listed monsters page by page (20 to a page, hatched ones
// with their icon, the others as an empty frame of their type), the hatched/total count,
// the page dots and arrows. A page keeps its 20 icon slots and refills them, so paging
// makes nothing new.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/list/ScrollerCell.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "scenes/pet/PetCollectionModel.h"
#include "ui/button/VnButton.h"
#include "ui/front/PopupView.h"
#include "ui/list/JumpableLoopScroller.h"

namespace quorbit::PetCollectionScene {

class PetCollectionIconUi : public engine::Component {
public:
    using OnClick = std::function<void(std::int32_t pageIndex, std::int32_t indexInPage)>;
    void Init(std::int32_t pageIndex, std::int32_t indexInPage, const PetCollectionIconData& data,
              const OnClick& onClick);

    VnButton* _selectButton = nullptr;
    engine::Image* _base = nullptr;
    engine::Image* _frame = nullptr;
    engine::Image* _icon = nullptr;
    engine::Object* _challengeMark = nullptr;

    std::string TypeName() const override {
        return "quorbit::PetCollectionScene::PetCollectionIconUi";
    }
};

class PetCollectionListCell : public engine::ScrollerCell {
public:
    void Init(std::int32_t pageIndex, const PetCollectionPageCellData& page,
              const PetCollectionIconUi::OnClick& onClick);

    std::vector<PetCollectionIconUi*> _icons;

    std::string TypeName() const override {
        return "quorbit::PetCollectionScene::PetCollectionListCell";
    }
};

class PetCollectionView : public PopupView {
public:
    static constexpr engine::Color NormalCollectionCountBaseColor =
        engine::Color::FromBytes(24, 129, 141);
    static constexpr engine::Color HardCollectionCountBaseColor =
        engine::Color::FromBytes(109, 136, 13);

    void Init() override;
    void InitPageScroller();
    void InitCountInfo(PetCollectionType type, std::int32_t totalCount, std::int32_t visibleCount);
    void SetGuideVisibility(bool visible);
    void OnChangePageIndex(std::int32_t pageIndex);
    std::optional<std::int32_t> CurrentPageIndex() const { return _currentPageIndex; }

    std::function<void(std::int32_t, std::int32_t)> OnClickPetCell;
    std::function<const std::vector<PetCollectionPageCellData>&()> GetPageCellDataList;

    engine::Image* _countBase = nullptr;
    engine::Text* _countText = nullptr;
    VnButton* _showPrevButton = nullptr;
    VnButton* _showNextButton = nullptr;
    JumpableLoopScroller* _scroller = nullptr;
    engine::Object* _pageIndexObjectRoot = nullptr;
    std::vector<engine::Image*> _pageIndexObjectList;

    std::string TypeName() const override {
        return "quorbit::PetCollectionScene::PetCollectionView";
    }

private:
    std::optional<std::int32_t> _currentPageIndex;
};

class PetCollectionPresenter : public Presenter<PetCollectionModel, PetCollectionView> {
protected:
    void Init() override;
    void SubscribeModel() override;
    void SubscribeView() override;
};

void Build(engine::Scene& scene);

}  // namespace quorbit::PetCollectionScene
