/*
 * Lays out the stamina recovery popup in code and joins it to its model. Build creates the objects
 * and stores pointers to them in the view, whose ApplyRemainingCount later turns the model's
 * counts into texts, tint and pressability. The presenter sends button presses to the model and
 * receives two callbacks from it: a changed count redraws the view, and a recovery closes the
 * popup. Neither the view nor the presenter keeps a count of its own.
 */
#include "scenes/challenge/recover_stamina/ChallengeRecoverStaminaScene.h"

#include "data/text/LocalizedString.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "player/DateUtil.h"
#include "player/challenge/ChallengeConstant.h"
#include "scenes/common/ScreenParts.h"
#include "ui/UiFactory.h"
#include "ui/front/BackKeyActionRegister.h"
#include "ui/popup/PopupFrame.h"
#include "ui/util/GraphicUtil.h"
#include "ui/widgets/LocalizedText.h"

namespace quorbit::ChallengeRecoverStaminaScene {

namespace {

constexpr engine::Color kInk = engine::Color::FromBytes(43, 43, 58);

// Alpha stays 1 in both cases, so a button with nothing left turns grey instead of see-through.
engine::Color Tint(bool available) {
    const float c = available ? 1.0f : 0.5f;
    return engine::Color(c, c, c, 1.0f);
}

}  // namespace

void ChallengeRecoverStaminaView::Init() {
    PopupView::Init();
    // The time comes from the same constant as the other stamina rules, cut to minutes, so a
    // changed interval reaches the title without an edit to the text entry.
    _titleText->SetText(LocalizedString::Instance().ReplaceWithKey(
        "csr_title", "require_time",
        DateUtil::ConvertToStringWithPrecision(ChallengeConstant::Stamina::RecoverIntervalSec,
                                               DateUtil::TimePrecision::Minutes)));
    ApplyRemainingCount();
}

// Reads both counts afresh on every call, so callers pass nothing and may call it at any time once
// Build has filled the pointers. With 0 videos and 2 tickets, the video side gets tint 0.5 and
// cannot be pressed, while the ticket side keeps 1.0 and can.
void ChallengeRecoverStaminaView::ApplyRemainingCount() {
    const LocalizedString& text = LocalizedString::Instance();
    const std::int32_t videos = ChallengeRecoverStaminaModel::RemainingVideoCount();
    _remainCountByVideoText->SetText(text.ReplaceWithKey("csr_video_remain", "remain", videos));
    // This pointer is the button's own object, so the tint is meant for the label and amount
    // beneath it. The remaining-count text hangs on the panel instead and keeps its ink colour at
    // 0.
    GraphicUtil::ChangeAllChildrenColor(*_recoverByVideoButtonDummyImage, Tint(videos > 0));
    RecoverByVideoButton->SetInteractable(videos > 0);
    const std::int64_t tickets = ChallengeRecoverStaminaModel::TicketCount();
    _remainCountByItemText->SetText(text.ReplaceWithKey("csr_item_remain", "remain", tickets));
    GraphicUtil::ChangeAllChildrenColor(*_recoverByItemButtonDummyImage, Tint(tickets > 0));
    RecoverByItemButton->SetInteractable(tickets > 0);
}

// The callbacks hold the view by reference, so they must not run after it is gone; Build puts
// model and view on one root object.
void ChallengeRecoverStaminaPresenter::SubscribeModel() {
    ChallengeRecoverStaminaView& view = GetView();
    GetModel().OnUpdateRemainingCount = [&view] { view.ApplyRemainingCount(); };
    GetModel().OnRecoverStamina = [&view] { view.PlayCloseAnimation(); };
}

void ChallengeRecoverStaminaPresenter::SubscribeView() {
    ChallengeRecoverStaminaModel& model = GetModel();
    ChallengeRecoverStaminaView& view = GetView();
    view.SetOnClosePopup([&model] { model.UnloadScene(); });
    view.RecoverByVideoButton->SetOnPointerClickCallback(
        [&model] { model.OnClickRecoverByRewardedVideoButton(); });
    view.RecoverByItemButton->SetOnPointerClickCallback(
        [&model] { model.OnClickRecoverByItemButton(); });
}

// The view's pointers are null until this function has run to its end, and the view's Init uses
// them unchecked, so Init must come after Build.
void Build(engine::Scene& scene) {
    engine::Object* root = engine::Object::CreateRoot("ChallengeRecoverStaminaScene", scene);
    root->AddComponent<ChallengeRecoverStaminaModel>();
    auto* view = root->AddComponent<ChallengeRecoverStaminaView>();
    root->AddComponent<BackKeyActionRegister>();
    root->AddComponent<ChallengeRecoverStaminaPresenter>();
    engine::Object* canvasObject = engine::Object::CreateRoot("Canvas", scene);
    view->SetUiCanvas(canvasObject->AddComponent<engine::Canvas>());

    PopupFrame frame = PopupFrame::Build(*canvasObject, "Popup", {500, 460}, true);
    view->SetCloseUnderlayButton(frame.underlay);
    view->SetPopupRoot(frame.animationRoot);
    view->_titleText = frame.title;
    // The title carries the recovery time: it keeps clear of the close button.
    frame.title->SetFontSize(20);
    frame.title->GetObject().Transform().SetSizeDelta({400, 48});
    engine::Object& panel = *frame.panel;
    view->SetCloseButton(
        ScreenParts::IconButton(panel, "CloseButton", {56, 56}, {226, 206}, "button_close_normal"));

    // Makes one column of the popup and hands its three parts back through the pointer arguments.
    // The sign of x also picks the colour: -115 gives the blue button, 115 the green one. The
    // columns lie 230 apart and the buttons are 210 wide, which leaves a gap of 20.
    const auto option = [&](const char* name, const char* labelKey, float x, VnButton** button,
                            engine::Object** dummy, engine::Text** remain) {
        *button =
            ScreenParts::Button(panel, name, {210, 190}, {x, 10}, x < 0 ? "blue" : "green", "");
        engine::Object& object = (*button)->GetObject();
        *dummy = &object;
        engine::Text* label =
            ScreenParts::Label(object, "Label", {200, 60}, {0, 40}, 24, engine::Color::White());
        LocalizedText::Attach(label->GetObject(), labelKey);
        engine::Text* value =
            ScreenParts::Label(object, "Value", {200, 40}, {0, -10}, 30, engine::Color::White());
        // The amount shown is the constant the hub charges for a start, so the two numbers change
        // together.
        value->SetText("+" + std::to_string(ChallengeConstant::Stamina::RequiredStaminaPerBattle));
        *remain = ScreenParts::Label(panel, (std::string(name) + "Remain").c_str(), {220, 36},
                                     {x, -120}, 22, kInk);
    };
    option("RecoverByVideoButton", "csr_video", -115, &view->RecoverByVideoButton,
           &view->_recoverByVideoButtonDummyImage, &view->_remainCountByVideoText);
    option("RecoverByItemButton", "csr_item", 115, &view->RecoverByItemButton,
           &view->_recoverByItemButtonDummyImage, &view->_remainCountByItemText);
}

}  // namespace quorbit::ChallengeRecoverStaminaScene
