// The mission popup over Home: the daily and total tabs with their badges, the list of
// missions (each with its description, reward, progress or state, and a daily one's time
// left), one receive button per receivable mission and a receive-all for the shown tab.
// The close button, the underlay and the back key close it with the popup animation.
#pragma once

#include <functional>
#include <memory>

#include "engine/core/Scene.h"
#include "engine/list/Scroller.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/widgets/Slider.h"
#include "scenes/progression/mission/MissionModel.h"
#include "ui/button/VnButton.h"
#include "ui/reward/RewardIconUi.h"
#include "ui/widgets/SelectableTab.h"

namespace quorbit::MissionScene {

// One mission of the list; a filled cell is named Mission_{id}.
class MissionScrollListCell : public engine::ScrollerCell {
public:
    void Init(const MissionScrollListCellData& cellData,
              std::function<void(int dataIndex)> onClickReceiveButton);

    VnButton* _receiveButton = nullptr;
    RewardIconUi* _rewardIconUi = nullptr;
    engine::Text* _descText = nullptr;
    engine::Text* _rewardText = nullptr;
    engine::Object* _progressRoot = nullptr;
    engine::Slider* _progressSlider = nullptr;
    engine::Text* _progressText = nullptr;
    engine::Object* _receivedMark = nullptr;
    engine::Object* _remainDailyTimeRoot = nullptr;
    engine::Text* _dailyRemainTimeText = nullptr;
    engine::Object* _receivedGrayedOutCover = nullptr;

    std::string TypeName() const override { return "quorbit::MissionScene::MissionScrollListCell"; }

private:
    std::function<void(int)> _onClickReceiveButton;
};

class MissionView : public View, public engine::IScrollerDataSource {
public:
    void Init() override;
    void OnChangeGroup(MissionGroup group);
    void OnReloadMissionList();
    void UpdateBadge(const MissionModel::BadgeDic& badgeDic);
    // The hide animation, then OnClose; once, however many closes arrive.
    void PlayCloseAnimation();

    int GetNumberOfCells(engine::Scroller& scroller) override;
    float GetCellViewSize(engine::Scroller& scroller, int dataIndex) override;
    engine::ScrollerCell* GetCellView(engine::Scroller& scroller, int dataIndex,
                                      int cellIndex) override;

    VnButton* ReceiveAllRewardButton = nullptr;
    VnButton* DailyListTabButton = nullptr;
    VnButton* TotalListTabButton = nullptr;
    VnButton* _closeUnderlayButton = nullptr;
    VnButton* _closeButton = nullptr;
    engine::CanvasGroup* _popupRoot = nullptr;
    engine::ScrollerCellTemplate _cellTemplate;
    engine::Scroller* _missionListScroller = nullptr;
    SelectableTab* _dailyTab = nullptr;
    SelectableTab* _totalTab = nullptr;
    engine::Object* _dailyListTabBadge = nullptr;
    engine::Object* _totalListTabBadge = nullptr;

    std::function<void(int dataIndex)> OnClickReceiveButton;
    std::function<void()> OnClose;
    std::function<const std::vector<MissionScrollListCellData>&()> GetMissionCellDataList;

    std::string TypeName() const override { return "quorbit::MissionScene::MissionView"; }

private:
    bool _isClosing = false;
};

class MissionPresenter : public Presenter<MissionModel, MissionView> {
protected:
    void Init() override;
    void SubscribeModel() override;
    void SubscribeView() override;
};

void Build(engine::Scene& scene);

}  // namespace quorbit::MissionScene
