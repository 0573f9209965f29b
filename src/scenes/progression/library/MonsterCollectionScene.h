// The monster collection popup over the library: the listed monsters page by page (20 to
// a page; known ones with their icon, the others as the frame of their kind), the
// known/total count on a plate of the collection's colour, the page dots and arrows. A
// page keeps its 20 icon slots and refills them, so paging makes nothing new.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/list/ScrollerCell.h"
#include "scenes/common/CollectionParts.h"
#include "scenes/progression/library/MonsterCollectionModel.h"

namespace quorbit::MonsterCollection {

// A slot named after the monster it shows ("MonsterIcon_{id}"), its button "_selectButton".
class MonsterCollectionIconUi : public CollectionIconUi {
public:
    using OnClick = std::function<void(std::int32_t pageIndex, std::int32_t monsterIndexInPage)>;
    void Init(std::int32_t pageIndex, std::int32_t monsterIndexInPage,
              const MonsterCollectionIconData& iconData, const OnClick& onClickSelectButton);

    std::string TypeName() const override {
        return "quorbit::MonsterCollection::MonsterCollectionIconUi";
    }

private:
    // The button is wired once, to the page handler of the first fill (every fill hands the
    // same one); a refill only moves the slot's place.
    OnClick _onClick;
    std::int32_t _pageIndex = 0;
    std::int32_t _monsterIndexInPage = 0;
    bool _isWired = false;
};

class MonsterCollectionListCell : public engine::ScrollerCell {
public:
    void Init(std::int32_t pageIndex, const MonsterCollectionPageCellData& pageCellData,
              const MonsterCollectionIconUi::OnClick& onClickMonsterCell);

    std::vector<MonsterCollectionIconUi*> _icons;

    std::string TypeName() const override {
        return "quorbit::MonsterCollection::MonsterCollectionListCell";
    }
};

class MonsterCollectionView : public CollectionPagerView {
public:
    static constexpr engine::Color NormalCollectionCountBaseColor =
        engine::Color::FromBytes(67, 74, 152);
    static constexpr engine::Color HardCollectionCountBaseColor =
        engine::Color::FromBytes(152, 66, 151);
    // The counter's edge, one colour a collection.
    static constexpr engine::Color NormalCountOutlineColor = engine::Color::FromBytes(30, 34, 86);
    static constexpr engine::Color HardCountOutlineColor = engine::Color::FromBytes(86, 26, 84);

    void InitPageScroller();
    void InitCountInfo(MonsterCollectionType collectionType, std::int32_t totalMonsterCount,
                       std::int32_t visibleMonsterCount);

    std::function<void(std::int32_t, std::int32_t)> OnClickMonsterCell;
    std::function<const std::vector<MonsterCollectionPageCellData>&()> GetPageCellDataList;

    engine::Text* _countTextOutline = nullptr;

    std::string TypeName() const override {
        return "quorbit::MonsterCollection::MonsterCollectionView";
    }

private:
    // The known monsters' picture pages, decoded ahead and held while the popup is up.
    std::shared_ptr<const void> _iconsAhead;
};

class MonsterCollectionPresenter : public Presenter<MonsterCollectionModel, MonsterCollectionView> {
protected:
    void Init() override;
    void SubscribeModel() override;
    void SubscribeView() override;
};

void Build(engine::Scene& scene);

}  // namespace quorbit::MonsterCollection
