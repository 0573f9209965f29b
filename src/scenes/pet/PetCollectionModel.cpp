/*
 * Works out which monsters a pet collection lists and opens the detail of a tapped one.
 * InitPetList does the filtering once and keeps the result as pages and two counts, which the
 * screen then reads. ShowPetDetail turns a page position into a list of hatched monsters and hands
 * it to the detail scene, loaded on top of this one. OnAddScene and OnReturnToScene report that
 * scene's coming and going.
 */
#include "scenes/pet/PetCollectionModel.h"

#include <algorithm>
#include <set>

#include "app/SceneLoader.h"
#include "data/master/MasterData.h"
#include "data/master/SettingDataUtil.h"
#include "player/UserData.h"
#include "scenes/UnbuiltScenes.h"
#include "scenes/pet/PetDetailScene.h"

namespace quorbit::PetCollectionScene {

void PetCollectionModel::InitPetList(PetCollectionType collectionType) {
    _collectionType = collectionType;
    const MasterData& m = MasterData::Instance();
    std::set<std::int32_t> stages;
    for (const auto& [id, row] : m.Stage()) {
        const bool bug = SettingDataUtil::CalcStageType(id) == StageType::Bug;
        // The comparison serves both collections: Hard keeps the Bug stages, Normal keeps those
        // that are not.
        if (bug == (collectionType == PetCollectionType::Hard))
            stages.insert(id);
    }
    const UserData& user = UserData::Instance();
    const auto& hatched = user.PetData().HatchedMonsterIdList();
    const auto& cleared = user.ChallengeData().ChallengeCompletedMonsterIdList();
    const auto holds = [](const std::vector<std::int32_t>& list, std::int32_t id) {
        return std::find(list.begin(), list.end(), id) != list.end();
    };
    std::vector<PetCollectionIconData> icons;
    for (const auto& [id, row] : m.Monster()) {
        // A monster belongs to a collection through the stage its id maps to, so one whose stage
        // was not gathered above is left out.
        if (row.is_pet_unavailable == 1 || !stages.contains(SettingDataUtil::CalcStageId(id)))
            continue;
        icons.push_back({id, holds(hatched, id), holds(cleared, id)});
    }
    // Both counts are taken from the filtered icons, so a hatched monster of the other collection
    // does not raise the hatched count here.
    _totalPetCount = static_cast<std::int32_t>(icons.size());
    _visiblePetCount = static_cast<std::int32_t>(
        std::count_if(icons.begin(), icons.end(), [](const auto& i) { return i.IsIconVisible; }));
    // Icons keep the master table's order. With 45 of them the pages hold 20, 20 and 5.
    _pages = CollectionLists::Paginate<PetCollectionPageCellData>(
        icons, PetCountMaxPerPage,
        [](PetCollectionPageCellData & page) -> auto& { return page.PetIconDataList; });
}

void PetCollectionModel::Init() {
    UserData& user = UserData::Instance();
    // Opening the collection counts as mission progress, which is why a plain view of the list
    // saves the user data.
    user.MissionData().AddProgress(MissionType::OpenCollection, 1, 0, true);
    user.Save();
}

std::optional<PetCollectionModel::DetailList> PetCollectionModel::DetailListFor(
    std::int32_t pageIndex, std::int32_t indexInPage) const {
    // If icons 0 and 2 are hatched and 1 is not, a tap on 2 gives index 1, and a tap on 1 gives no
    // list.
    return CollectionLists::DetailListFor(
        _pages, pageIndex, indexInPage,
        [](const PetCollectionPageCellData& page) -> const auto& { return page.PetIconDataList; },
        [](const PetCollectionIconData& icon) { return icon.IsIconVisible; });
}

void PetCollectionModel::ShowPetDetail(std::int32_t pageIndex, std::int32_t indexInPage) {
    auto list = DetailListFor(pageIndex, indexInPage);
    // Checked before the transition, so a tap that leads nowhere fires no OnAddScene and leaves
    // the guide showing.
    if (!list || !UnbuiltScenes::CheckLoadable(PetDetailScene::PetDetailModel::SceneName))
        return;
    engine::Handle<PetCollectionModel> self(this);
    SceneLoader::Instance().TransitionScene(
        PetDetailScene::PetDetailModel::SceneName,
        [self, list = std::move(*list)](Model& model) {
            if (PetCollectionModel* collection = self.GetIfExists();
                collection && collection->OnAddScene)
                collection->OnAddScene();
            if (auto* detail = dynamic_cast<PetDetailScene::PetDetailModel*>(&model))
                detail->InitMonsterIdList(list.monsterIds, list.index);
        },
        engine::LoadSceneMode::Additive);
}

// The base class handles the event first. OnReturnToScene undoes what OnAddScene did, and is
// limited to the call flagged as top scene.
void PetCollectionModel::OnBeforeUnloadChildScene(bool isTopScene) {
    Model::OnBeforeUnloadChildScene(isTopScene);
    if (isTopScene && OnReturnToScene)
        OnReturnToScene();
}

}  // namespace quorbit::PetCollectionScene
