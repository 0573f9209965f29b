// The rewards just obtained, five icons a row in a scrolling grid, close only. With a
// booster item the counts are marked as boosted and a strip names the booster once the
// popup is open. It plays the gain sound when it opens.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "player/reward/GlobalRewardData.h"
#include "ui/list/IMultiCellScrollListDelegate.h"
#include "ui/list/MultiCellScrollList.h"
#include "ui/list/MultiCellScrollListSubCell.h"
#include "ui/message/ItemMessageUi.h"
#include "ui/popup/PopupBase.h"

namespace quorbit {

struct RewardListPopupCellData {
    RewardListPopupCellData(GlobalRewardData reward, bool isBoosted)
        : globalRewardData(reward), isBoosted(isBoosted) {}
    GlobalRewardData globalRewardData;
    bool isBoosted;
};

class RewardListPopupScrollListCell : public MultiCellScrollListSubCell {
public:
    static MultiCellScrollListSubCell::Template Template();
    void Init(const RewardListPopupCellData& cellData);
    engine::Object* RewardIcon() const { return _rewardIconUi; }

    std::string TypeName() const override { return "quorbit::RewardListPopupScrollListCell"; }

private:
    engine::Object* _rewardIconUi = nullptr;
};

class RewardListPopup : public PopupBase, public IMultiCellScrollListDelegate {
public:
    static constexpr std::int32_t IconColumnCount = 5;

    static RewardListPopup* Create(engine::Object& parent);

    void Init(const std::vector<GlobalRewardData>& rewardDataList,
              std::optional<std::int32_t> boostedSourceItemId);

    std::int32_t NumberOfTotalSubCells() override;
    std::int32_t NumberOfSubCellsPerParentCell() override { return IconColumnCount; }
    void UpdateSubCell(MultiCellScrollListSubCell& cell) override;
    void SetSubCellVisibility(MultiCellScrollListSubCell& cell, bool isVisible) override;
    // The height of a cell of the template (nothing reads it).
    float CellSize() const;

    const std::vector<RewardListPopupCellData>& CellDataList() const { return _cellDataList; }
    MultiCellScrollList* Scroller() const { return _rewardListScroller; }
    ItemMessageUi* BoostedSourceItemMessageUi() const { return _boostedSourceItemMessageUi; }

    std::string TypeName() const override { return "quorbit::RewardListPopup"; }

private:
    MultiCellScrollList* _rewardListScroller = nullptr;
    std::shared_ptr<engine::AudioClip> _gainRewardAudioClip;
    ItemMessageUi* _boostedSourceItemMessageUi = nullptr;
    std::vector<RewardListPopupCellData> _cellDataList;
};

}  // namespace quorbit
