#include "scenes/pet/PetCollectionModel.h"

#include <algorithm>
#include <cstdio>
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
        if (row.is_pet_unavailable == 1 || !stages.contains(SettingDataUtil::CalcStageId(id)))
            continue;
        icons.push_back({id, holds(hatched, id), holds(cleared, id)});
    }
    _totalPetCount = static_cast<std::int32_t>(icons.size());
    _visiblePetCount = static_cast<std::int32_t>(
        std::count_if(icons.begin(), icons.end(), [](const auto& i) { return i.IsIconVisible; }));
    _pages.clear();
    for (std::size_t i = 0; i < icons.size(); ++i) {
        if (i % PetCountMaxPerPage == 0)
            _pages.emplace_back();
        _pages.back().PetIconDataList.push_back(icons[i]);
    }
}

void PetCollectionModel::Init() {
    UserData& user = UserData::Instance();
    user.MissionData().AddProgress(MissionType::OpenCollection, 1, 0, true);
    user.Save();
}

std::optional<PetCollectionModel::DetailList> PetCollectionModel::DetailListFor(
    std::int32_t pageIndex, std::int32_t indexInPage) const {
    if (pageIndex < 0 || static_cast<std::size_t>(pageIndex) >= _pages.size())
        return std::nullopt;
    const auto& page = _pages[static_cast<std::size_t>(pageIndex)].PetIconDataList;
    if (indexInPage < 0 || static_cast<std::size_t>(indexInPage) >= page.size())
        return std::nullopt;
    const PetCollectionIconData& tapped = page[static_cast<std::size_t>(indexInPage)];
    if (!tapped.IsIconVisible)
        return std::nullopt;
    DetailList list;
    for (const auto& p : _pages)
        for (const auto& icon : p.PetIconDataList)
            if (icon.IsIconVisible)
                list.monsterIds.push_back(icon.MonsterId);
    list.index = static_cast<std::int32_t>(
        std::find(list.monsterIds.begin(), list.monsterIds.end(), tapped.MonsterId) -
        list.monsterIds.begin());
    return list;
}

void PetCollectionModel::ShowPetDetail(std::int32_t pageIndex, std::int32_t indexInPage) {
    auto list = DetailListFor(pageIndex, indexInPage);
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

void PetCollectionModel::OnBeforeUnloadChildScene(bool isTopScene) {
    Model::OnBeforeUnloadChildScene(isTopScene);
    if (isTopScene && OnReturnToScene)
        OnReturnToScene();
}

std::string PetCollectionModel::CountText(std::int32_t visibleCount, std::int32_t totalCount) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d/%02d", visibleCount, totalCount);
    return buffer;
}

}  // namespace quorbit::PetCollectionScene
