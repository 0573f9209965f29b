/*
 * Builds the confirmation popup and ties its controls to the model. Build fills the view's widget
 * pointers, which the presenter later uses without testing them. A click or slider move goes to
 * the model, which settles the allowed level difference and calls back; ApplyEnhanceInfo then
 * refreshes the cost, the slider and the text from the resulting plan. The widgets thus show what
 * the model accepted, not what was asked for. When the enhancement is finished the view plays its
 * closing animation, and the popup's close callback unloads the scene.
 */
#include "scenes/equipment/EnhanceConfirmationScene.h"

#include <cmath>

#include "data/text/LocalizeUtil.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "scenes/equipment/common/EquipmentUiParts.h"
#include "ui/UiFactory.h"
#include "ui/front/BackKeyActionRegister.h"
#include "ui/popup/PopupFrame.h"

namespace quorbit::EnhanceConfirmation {

using Common::EquipmentUiParts;

// A difference of 3 with a maximum of 12 gives "<#5FFF97>3</color>/12": the tag closes before the
// slash, so the maximum keeps the label's own colour.
std::string EnhanceLevelDiffUi::LevelDiffText(std::int64_t enhanceLevelDiff,
                                              std::int64_t enhanceLevelDiffMax) {
    return "<#5FFF97>" + std::to_string(enhanceLevelDiff) + "</color>/" +
           std::to_string(enhanceLevelDiffMax);
}

void EnhanceLevelDiffUi::Init(std::int64_t maxLevel) {
    if (!_enhanceLevelDiffSlider)
        return;
    _enhanceLevelDiffSlider->SetWholeNumbers(true);
    // A maxLevel of 0 gives the range 1 to 1 instead of an inverted one. The slider works in
    // float, which cannot hold every whole number above 2^24, so the exact limit remains the
    // model's integer clamp.
    _enhanceLevelDiffSlider->SetRange(1, static_cast<float>(std::max<std::int64_t>(1, maxLevel)));
    // The outer callback is read at each event, so it may be assigned before or after Init; while
    // it is empty, slider moves are dropped.
    _enhanceLevelDiffSlider->OnValueChanged = [this](float value) {
        if (OnChangeEnhanceLevelDiffSliderValue)
            OnChangeEnhanceLevelDiffSliderValue(value);
    };
}

void EnhanceLevelDiffUi::OnChangeEnhanceLevelDiff(std::int64_t enhanceLevelDiff,
                                                  std::int64_t enhanceLevelDiffMax) {
    // Written without notifying, because this call is itself the answer to a change: a
    // notification would send the value back to the model as a new request.
    if (_enhanceLevelDiffSlider)
        _enhanceLevelDiffSlider->SetValueWithoutNotify(static_cast<float>(enhanceLevelDiff));
    if (_enhanceLevelDiffText)
        _enhanceLevelDiffText->SetText(LevelDiffText(enhanceLevelDiff, enhanceLevelDiffMax));
}

void EnhanceConfirmationView::OnInitEquipmentInfo(const EnhancementInfo& enhancementInfo,
                                                  std::int64_t enhanceLevelDiffMax) {
    if (_titleText) {
        _titleText->SetText(LocalizedString::Replace(
            LocalizedString::Instance().Get("ec_title"), "name",
            LocalizeUtil::GetEquipmentName(
                enhancementInfo.EnhancementTargetData()->TargetEquipmentId())));
    }
    // The range is set before the plan is applied, so the first slider value is placed within the
    // final limits.
    LevelDiffUi->Init(enhanceLevelDiffMax);
    ApplyEnhanceInfo(enhancementInfo, enhanceLevelDiffMax);
}

void EnhanceConfirmationView::ApplyEnhanceInfo(const EnhancementInfo& enhancementInfo,
                                               std::int64_t enhanceLevelDiffMax) {
    _requiredUi->ApplyInfo(enhancementInfo);
    LevelDiffUi->OnChangeEnhanceLevelDiff(enhancementInfo.EnhancedLevelDiff(), enhanceLevelDiffMax);
}

// The callbacks hold references to the model and the view, so neither may be destroyed while the
// model can still call them.
void EnhanceConfirmationPresenter::SubscribeModel() {
    EnhanceConfirmationModel& model = GetModel();
    EnhanceConfirmationView& view = GetView();
    model.OnFinishEnhance = [&view] { view.PlayCloseAnimation(); };
    // The plan can be dereferenced here because the model assigns it just before it raises this
    // callback.
    model.OnChangeEnhanceLevelDiff = [&model, &view] {
        view.ApplyEnhanceInfo(*model.CurrentEnhancementInfo(), model.EnhanceLevelDiffMax());
    };
}

// Each control calls one method of the model and none touches the widgets; the display follows
// through OnChangeEnhanceLevelDiff.
void EnhanceConfirmationPresenter::SubscribeView() {
    EnhanceConfirmationModel& model = GetModel();
    EnhanceConfirmationView& view = GetView();
    EnhanceLevelDiffUi& ui = *view.LevelDiffUi;
    ui.AddEnhanceLevelDiffButton->SetOnPointerClickCallback(
        [&model] { model.IncrementEnhanceLevelDiff(); });
    // A long press jumps to the end of the range: with a maximum of 8, a tap at 3 gives 4 and a
    // long press gives 8. The minus button mirrors this down to 1.
    ui.AddEnhanceLevelDiffButton->SetOnLongPressCallback(
        [&model] { model.ChangeEnhanceLevelDiffToMax(); });
    ui.ReduceEnhanceLevelDiffButton->SetOnPointerClickCallback(
        [&model] { model.DecrementEnhanceLevelDiff(); });
    ui.ReduceEnhanceLevelDiffButton->SetOnLongPressCallback(
        [&model] { model.ChangeEnhanceLevelDiffToMin(); });
    ui.SetEnhanceLevelDiffMaxButton->SetOnPointerClickCallback(
        [&model] { model.ChangeEnhanceLevelDiffToMax(); });
    ui.OnChangeEnhanceLevelDiffSliderValue = [&model](float value) {
        model.OnChangeEnhanceLevelDiffWithSlider(value);
    };
    view.EnhanceButton->SetOnPointerClickCallback([&model] { model.OnClickEnhanceButton(); });
    view.SetOnClosePopup([&model] { model.UnloadScene(); });
}

// InitEnhanceLevel creates the plan for one level, which the next call dereferences, so the order
// matters. It reads the target, so the model's InitInfo must have run by now.
void EnhanceConfirmationPresenter::Init() {
    EnhanceConfirmationModel& model = GetModel();
    model.InitEnhanceLevel();
    GetView().OnInitEquipmentInfo(*model.CurrentEnhancementInfo(), model.EnhanceLevelDiffMax());
}

// The model and the view are already on the root when the presenter, which works on both, is
// added.
void Build(engine::Scene& scene) {
    engine::Object* root = engine::Object::CreateRoot("EnhanceConfirmationScene", scene);
    root->AddComponent<EnhanceConfirmationModel>();
    auto* view = root->AddComponent<EnhanceConfirmationView>();
    root->AddComponent<BackKeyActionRegister>();
    root->AddComponent<EnhanceConfirmationPresenter>();
    engine::Object* canvasObject = engine::Object::CreateRoot("Canvas", scene);
    view->SetUiCanvas(canvasObject->AddComponent<engine::Canvas>());

    PopupFrame frame = PopupFrame::Build(*canvasObject, "Popup", {480, 560}, true);
    view->SetCloseUnderlayButton(frame.underlay);
    view->SetPopupRoot(frame.animationRoot);
    // Kept for later instead of being set here: the title contains the equipment's name, which
    // comes with the plan in OnInitEquipmentInfo.
    view->_titleText = frame.title;
    engine::Object& panel = *frame.panel;
    // The vertical offset follows the panel's height: 560 / 2 less half the button's 56 is 252.
    // Changing the height means changing this too.
    view->SetCloseButton(
        EquipmentUiParts::Button(panel, "CloseButton", {56, 56}, {216, 252}, "close", ""));

    view->_requiredUi = EquipmentUiParts::RequiredInfo(panel, {0, 120});

    // Positions below are relative to this picker. The 64-wide buttons at -180 and 180 reach
    // inwards to 148, and the 270-wide slider reaches out to 135, which leaves 13 on each side.
    engine::Object* picker = UiFactory::Centered(panel, "EnhanceLevelDiffUi", {440, 170}, {0, -60});
    auto* ui = picker->AddComponent<EnhanceLevelDiffUi>();
    engine::Object* diffPlate = UiFactory::Centered(*picker, "LevelDiffPlate", {180, 48}, {0, 56});
    // White on the dark plate: the colour tag multiplies the label's colour.
    EquipmentUiParts::SkinnedImage(*diffPlate, "panel_dark", true, UiPalette::TitleBand);
    ui->_enhanceLevelDiffText = EquipmentUiParts::Label(*picker, "_enhanceLevelDiffText", {170, 44},
                                                        {0, 56}, 32, engine::Color::White());
    ui->ReduceEnhanceLevelDiffButton = EquipmentUiParts::Button(
        *picker, "ReduceEnhanceLevelDiffButton", {64, 64}, {-180, -4}, "minus", "");
    ui->AddEnhanceLevelDiffButton = EquipmentUiParts::Button(*picker, "AddEnhanceLevelDiffButton",
                                                             {64, 64}, {180, -4}, "plus", "");
    engine::Object* sliderObject =
        UiFactory::Centered(*picker, "_enhanceLevelDiffSlider", {270, 32}, {0, -4});
    engine::Object* track = UiFactory::Stretched(*sliderObject, "Track");
    // The track is made a raycast target so that a press on the bar beside the handle can be
    // picked up.
    EquipmentUiParts::SkinnedImage(*track, "slider_track", true, UiPalette::TitleBand)
        ->SetRaycastTarget(true);
    engine::Object* fillArea = UiFactory::Stretched(*sliderObject, "FillArea");
    engine::Object* fill = UiFactory::Stretched(*fillArea, "Fill");
    EquipmentUiParts::SkinnedImage(*fill, "slider_fill", true, UiPalette::OkButton);
    engine::Object* handleArea = UiFactory::Stretched(*sliderObject, "HandleArea");
    engine::Object* handle = UiFactory::Centered(*handleArea, "Handle", {44, 44});
    EquipmentUiParts::SkinnedImage(*handle, "slider_handle", false, engine::Color::White());
    // Only the fill and handle are attached here; the range and the change handler follow in
    // EnhanceLevelDiffUi::Init, once the maximum is known.
    ui->_enhanceLevelDiffSlider = sliderObject->AddComponent<ResponsiveSlider>();
    ui->_enhanceLevelDiffSlider->SetFillRect(fill);
    ui->_enhanceLevelDiffSlider->SetHandleRect(handle);
    ui->SetEnhanceLevelDiffMaxButton = EquipmentUiParts::Button(
        *picker, "SetEnhanceLevelDiffMaxButton", {110, 50}, {0, -64}, "blue", "MAX");
    view->LevelDiffUi = ui;

    view->EnhanceButton =
        EquipmentUiParts::Button(panel, "EnhanceButton", {220, 72}, {0, -214}, "green",
                                 LocalizedString::Instance().Get("ec_enhance"));
}

}  // namespace quorbit::EnhanceConfirmation
