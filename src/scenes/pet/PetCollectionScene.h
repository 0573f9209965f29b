// The pet collection popup: the listed monsters page by page (20 to a page, hatched ones
// with their icon, the others as an empty frame of their type), the hatched/total count,
// the page dots and arrows. A page keeps its 20 icon slots and refills them, so paging
// makes nothing new.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/list/ScrollerCell.h"
#include "scenes/common/CollectionParts.h"
#include "scenes/pet/PetCollectionModel.h"

namespace quorbit::PetCollectionScene {

class PetCollectionIconUi : public CollectionIconUi {
public:
    using OnClick = std::function<void(std::int32_t pageIndex, std::int32_t indexInPage)>;
    void Init(std::int32_t pageIndex, std::int32_t indexInPage, const PetCollectionIconData& data,
              const OnClick& onClick);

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

class PetCollectionView : public CollectionPagerView {
public:
    static constexpr engine::Color NormalCollectionCountBaseColor =
        engine::Color::FromBytes(24, 129, 141);
    static constexpr engine::Color HardCollectionCountBaseColor =
        engine::Color::FromBytes(109, 136, 13);

    void InitPageScroller();
    void InitCountInfo(PetCollectionType type, std::int32_t totalCount, std::int32_t visibleCount);

    std::function<void(std::int32_t, std::int32_t)> OnClickPetCell;
    std::function<const std::vector<PetCollectionPageCellData>&()> GetPageCellDataList;

    std::string TypeName() const override {
        return "quorbit::PetCollectionScene::PetCollectionView";
    }
};

class PetCollectionPresenter : public Presenter<PetCollectionModel, PetCollectionView> {
protected:
    void Init() override;
    void SubscribeModel() override;
    void SubscribeView() override;
};

void Build(engine::Scene& scene);

}  // namespace quorbit::PetCollectionScene
