/*
 * Builds and fills the notice shown when a drawn reward has been exchanged for points. Create lays
 * out the frame, two texts and the close button, but knows nothing of the draw. Init must follow
 * it: it hands the close callback to the popup base and writes the reward's name and the points
 * into the texts.
 */
#include "scenes/gacha/ConvertToGachaPointPopup.h"

#include <string>
#include <utility>

#include "data/text/LocalizeUtil.h"
#include "data/text/LocalizedString.h"
#include "ui/UiFactory.h"
#include "ui/front/BackKeyActionRegister.h"
#include "ui/popup/PopupFrame.h"

namespace quorbit::GachaScene {

ConvertToGachaPointPopup* ConvertToGachaPointPopup::Create(engine::Object& parent) {
    const PopupFrame frame =
        PopupFrame::Build(parent, "ConvertToGachaPointPopupFrame", {460, 340}, false);
    auto* popup = frame.root->AddComponent<ConvertToGachaPointPopup>();
    frame.root->AddComponent<BackKeyActionRegister>();
    popup->AdoptFrame(frame);
    // The texts and the button sit together under one object of the popup's name, so
    // scripts find them as ConvertToGachaPointPopup/...
    engine::Object& panel = *UiFactory::Stretched(*frame.panel, "ConvertToGachaPointPopup");
    popup->_rewardNameText =
        PopupFrame::AddText(panel, "_rewardNameText", {0, 70}, {410, 80}, 26, UiPalette::BodyText);
    popup->_pointCountText = PopupFrame::AddText(panel, "_pointCountText", {0, -10}, {410, 60}, 24,
                                                 UiPalette::NoticeText);
    // The last argument receives the button's label, kept in a field inherited from the base
    // popup.
    popup->_closeButton = PopupFrame::AddButton(panel, "CloseButton", {0, -112}, {200, 64},
                                                UiPalette::CloseButton, &popup->_closeButtonText);
    popup->_closeButton->ChangeSe(VnButton::SeType::Cancel);
    return popup;
}

void ConvertToGachaPointPopup::Init(const GachaResultData& gachaResult,
                                    std::int32_t convertedGachaPoint,
                                    std::function<void()> onClose) {
    PopupBaseData data(PopupType::CloseOnly, {}, std::move(onClose));
    data.withBlur = false;
    data.withCloseUnderlayButton = false;
    PopupBase::Init(std::move(data));
    const GlobalRewardData& reward = gachaResult.RewardData();
    std::string name = LocalizeUtil::GetGlobalRewardName(reward.Type(), reward.Id());
    // A single reward shows its name alone, while a count of 3 puts x3 straight after the name on
    // the same line.
    if (reward.Count() > 1)
        name += "x" + std::to_string(reward.Count());
    _rewardNameText->SetText(name);
    // The localized sentence carries a placeholder named point, which the number replaces.
    _pointCountText->SetText(LocalizedString::Instance().ReplaceWithKey(
        "gca_convert_point", "point", convertedGachaPoint));
}

}  // namespace quorbit::GachaScene
