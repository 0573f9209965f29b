/*
 * Shows an issued id and password in a popup with a copy button for each code and a button that
 * deletes the local data. Build creates the objects and stores the widget pointers in the view.
 * The presenter then connects the buttons to the model and pushes the model's two strings into the
 * view once. Nothing refreshes the texts afterwards, so the strings have to be in the model before
 * the presenter's Init runs. Clicks travel the other way, and the model answers them through
 * FrontCanvas.
 */
#include "scenes/progression/migration/IssuedMigrationInfoScene.h"

#include "data/text/LocalizedString.h"
#include "engine/core/MarkupEscape.h"
#include "engine/core/Object.h"
#include "engine/core/Platform.h"
#include "player/UserData.h"
#include "scenes/common/ScreenParts.h"
#include "ui/UiFactory.h"
#include "ui/animation/AnimationUtil.h"
#include "ui/front/BackKeyActionRegister.h"
#include "ui/front/FrontCanvas.h"
#include "ui/popup/PopupFrame.h"
#include "ui/widgets/LocalizedText.h"

namespace quorbit::IssuedMigrationInfoScene {

// ---- model

void IssuedMigrationInfoModel::Copy(const std::string& text) {
    // The result picks the message key, so a clipboard that refuses the text is reported to the
    // player too.
    const bool copied = engine::Platform::Current().SetClipboardText(text);
    FrontCanvas::SpawnMessageUi(
        LocalizedString::Instance().Get(copied ? "im_copy_completed" : "im_copy_failed"));
}

// Returning from here does not mean that the data is gone: this opens the popup, and the deletion
// waits in the last callback. That lambda captures nothing, so it does not depend on this model.
void IssuedMigrationInfoModel::DeleteUserData() {
    const LocalizedString& text = LocalizedString::Instance();
    FrontCanvas::OpenConfirmPopup(text.Get("im_delete_title"), text.Get("im_delete_body"),
                                  std::nullopt, std::nullopt, std::nullopt, {},
                                  [] { UserData::Delete(); });
}

// ---- view

void IssuedMigrationInfoView::Init() {
    // Nothing has to wait for the end of the show animation, hence the null callback.
    AnimationUtil::PlayPopupShowAnimation(*this, *_popupRoot, nullptr);
}

void IssuedMigrationInfoView::OnUpdateIssuedInfo(const std::string& id,
                                                 const std::string& password) {
    // The labels read markup, so a code is escaped for display; otherwise a markup character in it
    // could vanish or change the style. The copy buttons take the model's raw strings, so the
    // clipboard gets the code without escapes.
    _issuedMigrationIdText->SetText(engine::EscapeMarkup(id));
    _issuedMigrationPasswordText->SetText(engine::EscapeMarkup(password));
}

// ---- presenter

void IssuedMigrationInfoPresenter::SubscribeView() {
    // The callbacks hold the model by reference. Build puts the model and the view on the same
    // root object, so neither is meant to be used without the other.
    IssuedMigrationInfoModel& model = GetModel();
    IssuedMigrationInfoView& view = GetView();
    // The register answers the back key with nothing: the title's quit stays behind it.
    view.SetOnPushBackKey([&model] { model.OnPushBackKey(); });
    view.CopyIdToClipboardButton->SetOnPointerClickCallback(
        [&model] { model.CopyIdToClipboard(); });
    view.CopyPasswordToClipboardButton->SetOnPointerClickCallback(
        [&model] { model.CopyPasswordToClipboard(); });
    view.DeleteUserDataButton->SetOnPointerClickCallback([&model] { model.DeleteUserData(); });
}

void IssuedMigrationInfoPresenter::Init() {
    GetView().OnUpdateIssuedInfo(GetModel().IssuedMigrationId(),
                                 GetModel().IssuedMigrationPassword());
}

// ---- layout

namespace {

// Builds one code row around the height y and returns the text that will show the code; the button
// comes back through copyButton, which must not be null. For y = 60 the caption sits at 104. The
// plate spans x -205 to 85 and the button 90 to 210, which leaves a gap of 5.
engine::Text* CodeRow(engine::Object& panel, const std::string& name, float y,
                      const std::string& labelKey, VnButton** copyButton) {
    engine::Object* label = UiFactory::Centered(panel, name + "Label", {400, 30}, {0, y + 44});
    UiFactory::AddLabel(*label, "", 20, UiPalette::TitleBand, engine::TextAlign::MiddleLeft, false);
    LocalizedText::Attach(*label, labelKey);
    engine::Object* plate = UiFactory::Centered(panel, name + "Plate", {290, 56}, {-60, y});
    ScreenParts::Skinned(*plate, "dropdown_box", engine::Color::White());
    engine::Object* text = UiFactory::Stretched(*plate, name, 10, 4, 10, 4);
    engine::Text* label2 = UiFactory::AddLabel(*text, "", 28, UiPalette::BodyText,
                                               engine::TextAlign::MiddleCenter, false);
    *copyButton =
        ScreenParts::Button(panel,
                            name == "_issuedMigrationIdText" ? "CopyIdToClipboardButton"
                                                             : "CopyPasswordToClipboardButton",
                            {120, 56}, {150, y}, "blue", "im_copy", 22);
    return label2;
}

}  // namespace

void Build(engine::Scene& scene) {
    engine::Object* root = engine::Object::CreateRoot("IssuedMigrationInfoScene", scene);
    // The model and the view join the root before the presenter that works with both.
    root->AddComponent<IssuedMigrationInfoModel>();
    auto* view = root->AddComponent<IssuedMigrationInfoView>();
    root->AddComponent<BackKeyActionRegister>();
    root->AddComponent<IssuedMigrationInfoPresenter>();
    engine::Object* canvasObject = engine::Object::CreateRoot("Canvas", scene);
    view->SetUiCanvas(canvasObject->AddComponent<engine::Canvas>());

    const engine::Vec2 panelSize{480, 560};
    PopupFrame frame = PopupFrame::Build(*canvasObject, "Popup", panelSize, true);
    frame.blur->GetObject().SetActive(false);
    // The underlay takes every tap around the panel and does nothing with it: the
    // title's full-screen login button below must not open this screen again.
    frame.underlay->ChangeSe(VnButton::SeType::None);
    // The view's Init dereferences this pointer to start the animation, so it has to be set during
    // the build.
    view->_popupRoot = frame.animationRoot;
    LocalizedText::Attach(frame.title->GetObject(), "im_title");
    engine::Object& panel = *frame.panel;
    engine::Object* notice = UiFactory::Centered(panel, "Notice", {440, 70}, {0, 172});
    engine::Text* noticeText = UiFactory::AddLabel(*notice, "", 18, UiPalette::BodyText,
                                                   engine::TextAlign::MiddleCenter, true);
    // The style is a local copy, so the changes take effect with SetStyle. The notice may shrink
    // from 18 down to 12 to fit its box of 440 by 70 in longer languages.
    engine::TextStyle noticeStyle = noticeText->Style();
    noticeStyle.autoSize = true;
    noticeStyle.minFontSize = 12;
    noticeText->SetStyle(noticeStyle);
    LocalizedText::Attach(*notice, "im_notice");
    // CodeRow compares this exact name to choose the name of the copy button; a different one
    // would give the id row the password button's name.
    view->_issuedMigrationIdText =
        CodeRow(panel, "_issuedMigrationIdText", 60, "im_id", &view->CopyIdToClipboardButton);
    view->_issuedMigrationPasswordText =
        CodeRow(panel, "_issuedMigrationPasswordText", -60, "im_password",
                &view->CopyPasswordToClipboardButton);
    view->DeleteUserDataButton = ScreenParts::Button(panel, "DeleteUserDataButton", {360, 64},
                                                     {0, -200}, "red", "im_delete_button", 22);
}

}  // namespace quorbit::IssuedMigrationInfoScene
