// The monster collection's rules: which monsters a collection lists (those of every stage
// that is not a Bug stage, or those of the Bug stages), which of them the player has
// defeated often enough to know, the pages of 20 and the counts; a tap on a known one
// opens the detail on the list of every known one.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/SceneBases.h"
#include "scenes/common/CollectionLists.h"

namespace quorbit::MonsterCollection {

enum class MonsterCollectionType { Normal = 0, Bug = 1 };

struct MonsterCollectionIconData {
    std::int32_t MonsterId = 0;
    bool IsMonsterVisible = false;
};

struct MonsterCollectionPageCellData {
    std::vector<MonsterCollectionIconData> MonsterIconDataList;
};

class MonsterCollectionModel : public Model {
public:
    static constexpr const char* SceneName = "MonsterCollection";
    static constexpr std::size_t MonsterCountMaxPerPage = 20;

    // Called by the library before Init.
    void InitMonsterList(MonsterCollectionType collectionType);
    // Counts the opening for the missions and saves.
    void Init() override;

    MonsterCollectionType CollectionType() const { return _collectionType; }
    std::int32_t TotalMonsterCount() const { return _totalMonsterCount; }
    std::int32_t VisibleMonsterCount() const { return _visibleMonsterCount; }
    const std::vector<MonsterCollectionPageCellData>& PageCellDataList() const { return _pages; }

    // Known: defeated at least as often as the master value asks (a 64-bit count; a
    // negative one never is).
    static bool IsVisible(std::int64_t defeatedCount, std::int32_t requiredCount);

    using DetailList = CollectionLists::DetailList;
    std::optional<DetailList> DetailListFor(std::int32_t pageIndex,
                                            std::int32_t monsterIndexInPage) const;
    void ShowMonsterDetail(std::int32_t pageIndex, std::int32_t monsterIndexInPage);
    void OnBeforeUnloadChildScene(bool isTopScene) override;

    std::function<void()> OnAddScene;
    std::function<void()> OnReturnToScene;

    std::string TypeName() const override {
        return "quorbit::MonsterCollection::MonsterCollectionModel";
    }

private:
    MonsterCollectionType _collectionType = MonsterCollectionType::Normal;
    std::int32_t _totalMonsterCount = 0;
    std::int32_t _visibleMonsterCount = 0;
    std::vector<MonsterCollectionPageCellData> _pages;
};

}  // namespace quorbit::MonsterCollection
