// The mission popup's model: the daily and the total missions shown on two tabs, sorted
// so that what can be received comes first and what was received sinks, the tab badges,
// and receiving one mission or every receivable one of the shown tab. A reward the
// player can no longer hold (an item at its limit, an interior already owned) is never
// paid: one such mission explains itself in a popup, and a receive-all leaves them for
// later with a toast. Opening runs the daily reset check once.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "app/SceneBases.h"
#include "data/master/MasterDataEnums.h"

namespace quorbit::MissionScene {

// One row of the list: the mission and the server time the popup opened at (the time
// left of a daily mission is measured from it).
struct MissionScrollListCellData {
    std::int32_t MissionId = 0;
    std::int64_t JudgedTime = 0;
    bool operator==(const MissionScrollListCellData&) const = default;
};

class MissionModel : public Model {
public:
    static constexpr const char* SceneName = "Mission";
    using BadgeDic = std::map<MissionGroup, bool>;

    void Init() override;
    // Another tab: both lists are built again and the list starts at its top; the shown
    // tab again does nothing.
    void ChangeGroup(MissionGroup group);
    void ReloadMissionList();
    void OnClickReceiveSingleRewardButton(int index);
    void OnClickReceiveAllRewardButton();

    MissionGroup CurrentTabGroup() const { return _currentTabGroup; }
    const std::vector<MissionScrollListCellData>& DisplayedMissionList() const;
    const BadgeDic& Badges() const { return _badgeDic; }
    std::int64_t JudgedTimeInScene() const { return _judgedTimeInScene; }

    // The listed missions of one group in their order, from the player state now.
    static std::vector<MissionScrollListCellData> BuildMissionList(MissionGroup group,
                                                                   std::int64_t judgedTime);

    std::function<void(MissionGroup group)> OnChangeGroup;
    std::function<void()> OnReloadMissionList;
    std::function<void(const BadgeDic& badges)> OnUpdateBadgeInfo;

    std::string TypeName() const override { return "quorbit::MissionScene::MissionModel"; }

private:
    // Pays each mission of the list whose reward the player can still hold, in order,
    // each tested against the state the ones before it left; returns the paid ones.
    static std::vector<std::int32_t> ReceiveReward(const std::vector<std::int32_t>& missionIds);
    void AfterReceive(const std::vector<std::int32_t>& receivedIds);
    void UpdateHomeBadge();

    std::int64_t _judgedTimeInScene = 0;
    MissionGroup _currentTabGroup = MissionGroup::Daily;
    std::vector<MissionGroup> _targetGroupList{MissionGroup::Daily, MissionGroup::Total};
    std::map<MissionGroup, std::vector<MissionScrollListCellData>> _missionDic;
    BadgeDic _badgeDic;
};

}  // namespace quorbit::MissionScene
