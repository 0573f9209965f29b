/*
 * Turns the master's monster rows and the player's defeat counts into pages of icon data, and
 * opens the detail scene for a tapped icon. InitMonsterList fills the type, both counts and the
 * pages together; DetailListFor and ShowMonsterDetail read those pages later, so a page and slot
 * index has meaning only after it has run. Which monsters are known is settled in that call, and a
 * defeat count that changes afterwards shows only after another one.
 */
#include "scenes/progression/library/MonsterCollectionModel.h"

#include <algorithm>
#include <set>

#include "app/SceneLoader.h"
#include "data/master/MasterData.h"
#include "data/master/SettingDataUtil.h"
#include "engine/core/Exception.h"
#include "player/UserData.h"
#include "scenes/UnbuiltScenes.h"
#include "scenes/progression/library/MonsterDetailScene.h"

namespace quorbit::MonsterCollection {

// With a required count of 0 a monster never defeated is known too, since 0 >= 0. The first test
// matters only for a negative required count: -1 against -1 would pass the second test alone.
bool MonsterCollectionModel::IsVisible(std::int64_t defeatedCount, std::int32_t requiredCount) {
    return defeatedCount >= 0 && defeatedCount >= requiredCount;
}

void MonsterCollectionModel::InitMonsterList(MonsterCollectionType collectionType) {
    _collectionType = collectionType;
    const MasterData& m = MasterData::Instance();
    // Normal lists every other stage type too (infinite trial, dream).
    std::set<std::int32_t> stages;
    for (const auto& [id, row] : m.Stage()) {
        const bool bug = SettingDataUtil::CalcStageType(id) == StageType::Bug;
        // Keeps a stage when both sides are true or both are false, so each stage belongs to
        // exactly one of the two collections.
        if (bug == (collectionType == MonsterCollectionType::Bug))
            stages.insert(id);
    }
    const auto& defeated = UserData::Instance().DefeatedMonsterCountList();
    const std::int32_t required = SettingDataUtil::MonsterDefeatedCountForDisplayInCollection(m);
    std::vector<MonsterCollectionIconData> icons;
    for (const auto& [id, row] : m.Monster()) {
        if (!stages.contains(SettingDataUtil::CalcStageId(id)))
            continue;
        // A monster without an entry counts as 0 defeats and still gets an icon, so the total
        // includes the unknown ones.
        const std::int64_t* found = defeated.Find(id);
        const std::int64_t count = found ? *found : 0;
        icons.push_back({id, IsVisible(count, required)});
    }
    _totalMonsterCount = static_cast<std::int32_t>(icons.size());
    _visibleMonsterCount = static_cast<std::int32_t>(std::count_if(
        icons.begin(), icons.end(), [](const auto& i) { return i.IsMonsterVisible; }));
    _pages = CollectionLists::Paginate<MonsterCollectionPageCellData>(
        icons, MonsterCountMaxPerPage,
        [](MonsterCollectionPageCellData & page) -> auto& { return page.MonsterIconDataList; });
}

void MonsterCollectionModel::Init() {
    UserData& user = UserData::Instance();
    user.MissionData().AddProgress(MissionType::OpenCollection, 1, 0, true);
    user.Save();
}

std::optional<MonsterCollectionModel::DetailList> MonsterCollectionModel::DetailListFor(
    std::int32_t pageIndex, std::int32_t monsterIndexInPage) const {
    return CollectionLists::DetailListFor(
        _pages, pageIndex, monsterIndexInPage,
        [](const MonsterCollectionPageCellData& page) -> const auto& {
            return page.MonsterIconDataList;
        },
        [](const MonsterCollectionIconData& icon) { return icon.IsMonsterVisible; });
}

void MonsterCollectionModel::ShowMonsterDetail(std::int32_t pageIndex,
                                               std::int32_t monsterIndexInPage) {
    auto list = DetailListFor(pageIndex, monsterIndexInPage);
    if (!list || !UnbuiltScenes::CheckLoadable(MonsterDetailScene::MonsterDetailModel::SceneName))
        return;
    // The callback holds a handle and its own list, since it may run after this function has
    // returned and after the collection is gone.
    engine::Handle<MonsterCollectionModel> self(this);
    SceneLoader::Instance().TransitionScene(
        MonsterDetailScene::MonsterDetailModel::SceneName,
        [self, list = std::move(*list)](Model& model) {
            auto* detail = dynamic_cast<MonsterDetailScene::MonsterDetailModel*>(&model);
            if (!detail)
                throw engine::InvalidOperationException(
                    "The MonsterDetail scene's model is not a MonsterDetailModel");
            // The hook is optional and the collection may no longer exist; the detail gets its
            // list in either case.
            if (MonsterCollectionModel* collection = self.GetIfExists();
                collection && collection->OnAddScene)
                collection->OnAddScene();
            detail->InitMonsterIdList(list.monsterIds, list.index);
        },
        engine::LoadSceneMode::Additive);
}

void MonsterCollectionModel::OnBeforeUnloadChildScene(bool isTopScene) {
    Model::OnBeforeUnloadChildScene(isTopScene);
    if (isTopScene && OnReturnToScene)
        OnReturnToScene();
}

}  // namespace quorbit::MonsterCollection
