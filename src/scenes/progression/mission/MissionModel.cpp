/*
 * Builds the sorted mission lists from master data and the player's records, caches them per tab
 * group with a badge flag, and pays rewards. The lists and flags are snapshots, so a change of
 * mission state has to be followed by ReloadMissionList, which rebuilds both groups and informs
 * the view and the home scene. Receiving runs from a click through the checks and the payment to a
 * save, a reload and the reward popup. The judged time is taken once in Init and shared by the
 * lists, so Init has to come before the first reload.
 */
#include "scenes/progression/mission/MissionModel.h"

#include <algorithm>

#include "data/master/MasterData.h"
#include "data/text/LocalizeUtil.h"
#include "data/text/LocalizedString.h"
#include "player/ServerTime.h"
#include "player/UserData.h"
#include "player/records/UserMissionData.h"
#include "player/reward/GlobalRewardUtil.h"
#include "scenes/home/home/HomeScene.h"
#include "ui/front/FrontCanvas.h"

namespace quorbit::MissionScene {

void MissionModel::Init() {
    _judgedTimeInScene = ServerTime::Instance().ServerUnixTime();
    UserData& user = UserData::Instance();
    // This has to precede the first ReloadMissionList, or the lists would still show the state of
    // the previous day. Saving right after keeps the moved date even if the player does nothing
    // here.
    user.ProceedDateIfNeeded(_judgedTimeInScene);
    user.Save();
}

// The reference points into the cache and ends with the next ReloadMissionList, which clears the
// map. The static empty list gives callers something valid to refer to before the first build.
const std::vector<MissionScrollListCellData>& MissionModel::DisplayedMissionList() const {
    static const std::vector<MissionScrollListCellData> empty;
    const auto it = _missionDic.find(_currentTabGroup);
    return it == _missionDic.end() ? empty : it->second;
}

void MissionModel::ChangeGroup(MissionGroup group) {
    if (group == _currentTabGroup)
        return;
    // The group changes before the reload, because the reload callback makes the view read
    // DisplayedMissionList, which looks up the current group.
    _currentTabGroup = group;
    ReloadMissionList();
    if (OnChangeGroup)
        OnChangeGroup(group);
}

std::vector<MissionScrollListCellData> MissionModel::BuildMissionList(MissionGroup group,
                                                                      std::int64_t judgedTime) {
    const UserMissionData& missions = UserData::Instance().MissionData();
    // The sort keys are read once per mission and kept beside the cell data, so the comparisons
    // need no further lookups.
    struct Row {
        MissionScrollListCellData data;
        bool received;
        bool notAchieved;
        std::int32_t displayOrder;
    };
    std::vector<Row> rows;
    for (const auto& [id, row] : MasterData::Instance().Mission()) {
        if (row.group != static_cast<std::int32_t>(group) || !missions.IsDisplayed(id))
            continue;
        rows.push_back({{id, judgedTime},
                        missions.HasReceived(id),
                        !missions.IsAchieved(id),
                        row.display_order});
    }
    // False sorts before true: achieved but unpaid missions lead, unachieved ones follow and
    // received ones end the list. If 7 is received with order 1, 3 is unachieved with order 2 and
    // 5 is achieved with order 9, the result is 5, 3, 7. The id settles equal display orders.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        if (a.received != b.received)
            return !a.received;
        if (a.notAchieved != b.notAchieved)
            return !a.notAchieved;
        if (a.displayOrder != b.displayOrder)
            return a.displayOrder < b.displayOrder;
        return a.data.MissionId < b.data.MissionId;
    });
    std::vector<MissionScrollListCellData> list;
    list.reserve(rows.size());
    for (const Row& r : rows)
        list.push_back(r.data);
    return list;
}

void MissionModel::ReloadMissionList() {
    _missionDic.clear();
    _badgeDic.clear();
    const UserMissionData& missions = UserData::Instance().MissionData();
    for (const MissionGroup group : _targetGroupList) {
        auto list = BuildMissionList(group, _judgedTimeInScene);
        // One receivable mission lights the badge; an empty list gives false.
        _badgeDic[group] = std::any_of(list.begin(), list.end(), [&](const auto& cell) {
            return missions.IsReceivable(cell.MissionId);
        });
        _missionDic[group] = std::move(list);
    }
    // The callbacks come after the loop, when both caches are complete, since the view reads the
    // list back while it handles the first one.
    if (OnReloadMissionList)
        OnReloadMissionList();
    if (OnUpdateBadgeInfo)
        OnUpdateBadgeInfo(_badgeDic);
    UpdateHomeBadge();
}

void MissionModel::OnClickReceiveSingleRewardButton(int index) {
    const auto& list = DisplayedMissionList();
    if (index < 0 || index >= static_cast<int>(list.size()))
        return;
    // The id is copied because AfterReceive rebuilds the cache that list refers to. The state is
    // then tested again, so a click on a mission that was already paid does nothing.
    const std::int32_t id = list[static_cast<std::size_t>(index)].MissionId;
    if (!UserData::Instance().MissionData().IsReceivable(id))
        return;
    const GlobalRewardData reward = GlobalRewardData::CreateByMissionId(id);
    if (!GlobalRewardUtil::CanObtain(reward)) {
        // Paying would store past the limit (or a second copy of what is owned): nothing
        // is paid and the mission stays receivable for when there is room.
        const std::string name = LocalizeUtil::GetGlobalRewardName(reward.Type(), reward.Id());
        FrontCanvas::OpenMessagePopup(std::nullopt, LocalizedString::Instance().ReplaceWithKey(
                                                        "mi_reward_over_limit", "reward", name));
        return;
    }
    AfterReceive(ReceiveReward({id}));
}

void MissionModel::OnClickReceiveAllRewardButton() {
    const UserMissionData& missions = UserData::Instance().MissionData();
    // The ids are collected before anything is paid, so the payments cannot disturb the walk
    // through the list.
    std::vector<std::int32_t> receivable;
    for (const auto& cell : DisplayedMissionList())
        if (missions.IsReceivable(cell.MissionId))
            receivable.push_back(cell.MissionId);
    if (receivable.empty()) {
        FrontCanvas::SpawnMessageUi(LocalizedString::Instance().Get("mi_no_receivable_missions"));
        return;
    }
    const auto received = ReceiveReward(receivable);
    // With five receivable missions and two that do not fit, three ids come back: the skip message
    // appears and the three are saved and shown. If none fits, the message is all that happens.
    if (received.size() < receivable.size())
        FrontCanvas::SpawnMessageUi(LocalizedString::Instance().Get("mi_reward_skipped"));
    if (!received.empty())
        AfterReceive(received);
}

std::vector<std::int32_t> MissionModel::ReceiveReward(const std::vector<std::int32_t>& missionIds) {
    UserMissionData& missions = UserData::Instance().MissionData();
    std::vector<std::int32_t> received;
    for (const std::int32_t id : missionIds) {
        // The test belongs inside the loop because a payment can use up the room. With a limit of
        // 99, a stock of 97 and three missions worth 1 each, two are paid and the third is
        // skipped.
        if (!GlobalRewardUtil::CanObtain(GlobalRewardData::CreateByMissionId(id)))
            continue;
        missions.ReceiveMissionReward(id);
        received.push_back(id);
    }
    return received;
}

void MissionModel::AfterReceive(const std::vector<std::int32_t>& receivedIds) {
    // The payment is saved before the lists and the popup show it.
    UserData::Instance().Save();
    ReloadMissionList();
    // One entry is made per mission, so two missions with the same reward give two entries.
    std::vector<GlobalRewardData> rewards;
    rewards.reserve(receivedIds.size());
    for (const std::int32_t id : receivedIds)
        rewards.push_back(GlobalRewardData::CreateByMissionId(id));
    FrontCanvas::OpenObtainedRewardPopup(rewards);
    SceneLoader::Instance().InvokeAllSceneModelCallback([](Model& model) {
        // The cast picks the home model out of the loaded scenes; without one, nothing is called.
        if (auto* home = dynamic_cast<HomeScene::HomeModel*>(&model);
            home && home->OnGainMissionReward)
            home->OnGainMissionReward();
    });
}

// Runs at the end of each reload, so the home scene hears of a tab change as well as of a payment.
void MissionModel::UpdateHomeBadge() {
    SceneLoader::Instance().InvokeAllSceneModelCallback([](Model& model) {
        if (auto* home = dynamic_cast<HomeScene::HomeModel*>(&model))
            home->OnReloadMissionListInMissionScene();
    });
}

}  // namespace quorbit::MissionScene
