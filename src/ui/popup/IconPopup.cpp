/*
 * Builds and fills a popup that shows one reward with a body, a notice and a close button. Create
 * lays out the parts, and Init runs the base's set-up before it draws the icon and sets the texts.
 * The body's height is settled last, by the helper shared with CommonPopup.
 */
#include "ui/popup/IconPopup.h"

#include "ui/UiFactory.h"
#include "ui/popup/CommonPopup.h"
#include "ui/popup/RewardIconSlot.h"
#include "ui/util/TextUtil.h"

namespace quorbit {

IconPopup* IconPopup::Create(engine::Object& parent) {
    const PopupFrame frame = PopupFrame::Build(parent, "IconPopup", {460, 420}, false);
    auto* popup = frame.root->AddComponent<IconPopup>();
    frame.root->AddComponent<BackKeyActionRegister>();
    popup->AdoptFrame(frame);
    engine::Object& panel = *frame.panel;
    popup->_rewardIconUi = UiFactory::Centered(panel, "RewardIconUi", {120, 120}, {0, 120});
    popup->_bodyText =
        PopupFrame::AddText(panel, "BodyText", {0, -5}, {410, 110}, 22, UiPalette::BodyText);
    popup->_noticeText =
        PopupFrame::AddText(panel, "NoticeText", {0, -90}, {410, 44}, 19, UiPalette::NoticeText);
    // Without a notice the body drops from y -5 to -30, into part of the room the notice leaves.
    engine::Object* marker =
        UiFactory::Centered(panel, "BodyTextPosWithoutNotice", {10, 10}, {0, -30});
    popup->_bodyTextPosWithoutNotice = &marker->Transform();
    popup->_closeButton = PopupFrame::AddButton(panel, "CloseButton", {0, -162}, {200, 64},
                                                UiPalette::CloseButton, &popup->_closeButtonText);
    popup->_closeButton->ChangeSe(VnButton::SeType::Cancel);
    return popup;
}

void IconPopup::Init(PopupBaseData popupBaseData, GlobalRewardType globalRewardType,
                     std::int32_t globalRewardId, const std::optional<std::string>& body,
                     const std::optional<std::string>& notice) {
    // The record is moved into the base here, so nothing may be read from the parameter
    // afterwards.
    PopupBase::Init(std::move(popupBaseData));
    // The count is passed as nullopt, so the icon stands for the reward itself and not for an
    // amount.
    RewardIconSlot::Show(*_rewardIconUi, globalRewardType, globalRewardId, std::nullopt, false);
    TextUtil::SetTextIfExists(_bodyText, body, "");
    TextUtil::SetTextIfExists(_noticeText, notice, "");
    PlaceBodyWithoutNotice(_bodyText, _bodyTextPosWithoutNotice, notice);
}

}  // namespace quorbit
