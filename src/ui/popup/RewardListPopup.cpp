/*
 * Shows a list of rewards as a grid and plays a sound. Create builds the frame, the scroller, the
 * booster strip and the close button; Init then turns the rewards into cell data and reloads the
 * list. The popup is the list's delegate: the list asks it for counts and hands it cells to fill,
 * and the popup answers from _cellDataList. That vector must therefore be complete before the list
 * is initialised and reloaded.
 */
#include "ui/popup/RewardListPopup.h"

#include "engine/list/Scroller.h"
#include "services/audio/AudioManager.h"
#include "ui/UiFactory.h"
#include "ui/popup/RewardIconSlot.h"

namespace quorbit {
namespace {

constexpr engine::Vec2 kCellSize{84, 96};

}  // namespace

// Pairs the cell size with a function that makes one cell, so the list can create cells as it
// needs them.
MultiCellScrollListSubCell::Template RewardListPopupScrollListCell::Template() {
    return {kCellSize, [](engine::Object& parent) -> MultiCellScrollListSubCell* {
                engine::Object* o = engine::Object::Create("RewardCell", &parent);
                auto* cell = o->AddComponent<RewardListPopupScrollListCell>();
                // An inset of 4 on each side leaves the icon 76 x 88 inside the 84 x 96 cell.
                cell->_rewardIconUi = UiFactory::Stretched(*o, "RewardIconUi", 4, 4, 4, 4);
                return cell;
            }};
}

void RewardListPopupScrollListCell::Init(const RewardListPopupCellData& cellData) {
    const GlobalRewardData& reward = cellData.globalRewardData;
    RewardIconSlot::Show(*_rewardIconUi, reward.Type(), reward.Id(), reward.Count(),
                         cellData.isBoosted);
}

RewardListPopup* RewardListPopup::Create(engine::Object& parent) {
    const PopupFrame frame = PopupFrame::Build(parent, "RewardListPopup", {470, 560}, false);
    auto* popup = frame.root->AddComponent<RewardListPopup>();
    frame.root->AddComponent<BackKeyActionRegister>();
    popup->AdoptFrame(frame);
    engine::Object& panel = *frame.panel;
    engine::Scroller* list =
        engine::Scroller::Create(panel, "RewardList", engine::ScrollDirection::Vertical);
    // Five columns of 84 make the list 420 wide, which leaves 25 on either side in the 470 panel.
    // The height of 380 shows just under four rows of 96.
    list->GetObject().Transform().AnchorAt({0.5f, 0.5f}, {kCellSize.x * IconColumnCount, 380});
    list->GetObject().Transform().SetAnchoredPosition({0, 50});
    popup->_rewardListScroller = list->GetObject().AddComponent<MultiCellScrollList>(
        *list, RewardListPopupScrollListCell::Template(), true);
    popup->_boostedSourceItemMessageUi = ItemMessageUi::Create(panel);
    popup->_boostedSourceItemMessageUi->Transform().SetAnchoredPosition({0, -175});
    popup->_closeButton = PopupFrame::AddButton(panel, "CloseButton", {0, -242}, {200, 60},
                                                UiPalette::CloseButton, &popup->_closeButtonText);
    popup->_closeButton->ChangeSe(VnButton::SeType::Cancel);
    // Without an audio manager the clip stays null, and the popup still opens.
    if (AudioManager* audio = AudioManager::Instance()) {
        popup->_gainRewardAudioClip = audio->FindClip("gain_reward_se");
    }
    return popup;
}

void RewardListPopup::Init(const std::vector<GlobalRewardData>& rewardDataList,
                           std::optional<std::int32_t> boostedSourceItemId) {
    // Hidden before opening, so that the strip appears only through the callback below, and not at
    // all without a booster.
    _boostedSourceItemMessageUi->Hide();
    PopupBaseData data(PopupType::CloseOnly);
    if (boostedSourceItemId) {
        ItemMessageUi* strip = _boostedSourceItemMessageUi;
        // The callback has to be in the data before the data is moved into PopupBase::Init.
        data.onFinishOpen = [strip] { strip->Show(); };
    }
    PopupBase::Init(std::move(data));
    if (boostedSourceItemId)
        _boostedSourceItemMessageUi->SetBoostedSourceItemId(*boostedSourceItemId);
    // Init can run again on the same popup; without this the old rewards would stay in front of
    // the new ones.
    _cellDataList.clear();
    for (const auto& reward : rewardDataList) {
        // The boost applies to the list as a whole: one booster id marks every reward in it.
        _cellDataList.emplace_back(reward, boostedSourceItemId.has_value());
    }
    _rewardListScroller->Init(*this);
    _rewardListScroller->Scroller().Reload(0);
    if (AudioManager* audio = AudioManager::Instance())
        audio->PlaySE(_gainRewardAudioClip);
}

std::int32_t RewardListPopup::NumberOfTotalSubCells() {
    return static_cast<std::int32_t>(_cellDataList.size());
}

void RewardListPopup::UpdateSubCell(MultiCellScrollListSubCell& cell) {
    // The cast to an unsigned type lets one test cover both ends: a negative index becomes a huge
    // number and is turned away too.
    const auto index = static_cast<std::size_t>(cell.SubCellIndex());
    if (index >= _cellDataList.size())
        return;
    // The cast holds because the template given to the list in Create makes cells of this type;
    // another template would need a change here.
    static_cast<RewardListPopupScrollListCell&>(cell).Init(_cellDataList[index]);
}

void RewardListPopup::SetSubCellVisibility(MultiCellScrollListSubCell& cell, bool isVisible) {
    // Switches the whole cell object, icon included, and leaves its content as it was.
    cell.GetObject().SetActive(isVisible);
}

float RewardListPopup::CellSize() const {
    return kCellSize.y;
}

}  // namespace quorbit
