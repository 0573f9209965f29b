// The pet collection's rules: which monsters a collection lists (those of its stages
// that can become pets), which of them the player has hatched and which have cleared
// the challenge, the pages of 20 and the counts; a tap on a hatched one opens the
// detail on the list of every hatched one.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/SceneBases.h"
#include "scenes/common/CollectionLists.h"

namespace quorbit::PetCollectionScene {

enum class PetCollectionType { Normal = 0, Hard = 1 };

struct PetCollectionIconData {
    std::int32_t MonsterId = 0;
    bool IsIconVisible = false;
    bool IsVisibleChallengeClearedMark = false;
};

struct PetCollectionPageCellData {
    std::vector<PetCollectionIconData> PetIconDataList;
};

class PetCollectionModel : public Model {
public:
    static constexpr const char* SceneName = "PetCollection";
    static constexpr std::size_t PetCountMaxPerPage = 20;

    // Called by the opener before Init.
    void InitPetList(PetCollectionType collectionType);
    void Init() override;

    PetCollectionType CollectionType() const { return _collectionType; }
    std::int32_t TotalPetCount() const { return _totalPetCount; }
    std::int32_t VisiblePetCount() const { return _visiblePetCount; }
    const std::vector<PetCollectionPageCellData>& PageCellDataList() const { return _pages; }

    // The monsters the detail pages through (every hatched one, in page order) and where
    // the tapped one stands in it; none for an icon that is not hatched or not there.
    using DetailList = CollectionLists::DetailList;
    std::optional<DetailList> DetailListFor(std::int32_t pageIndex, std::int32_t indexInPage) const;
    void ShowPetDetail(std::int32_t pageIndex, std::int32_t indexInPage);
    void OnBeforeUnloadChildScene(bool isTopScene) override;

    // "{hatched:00}/{total:00}".
    static std::string CountText(std::int32_t visibleCount, std::int32_t totalCount) {
        return CollectionLists::CountText(visibleCount, totalCount);
    }

    std::function<void()> OnAddScene;
    std::function<void()> OnReturnToScene;

    std::string TypeName() const override {
        return "quorbit::PetCollectionScene::PetCollectionModel";
    }

private:
    PetCollectionType _collectionType = PetCollectionType::Normal;
    std::int32_t _totalPetCount = 0;
    std::int32_t _visiblePetCount = 0;
    std::vector<PetCollectionPageCellData> _pages;
};

}  // namespace quorbit::PetCollectionScene
