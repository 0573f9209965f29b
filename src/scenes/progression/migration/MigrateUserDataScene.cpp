/*
 * Takes a transfer id and password from two filtered fields, sends them to the server and hands
 * the received save to UserData::Migrate. The view reads the fields at the click and passes the
 * strings on through a callback that the presenter connects to the model. Two flags guard the
 * flow: the model's sending flag holds back a second request while one is open, and the view's
 * closing flag lets the hide animation start once. The scene is unloaded when that animation ends.
 */
#include "scenes/progression/migration/MigrateUserDataScene.h"

#include "data/DataException.h"
#include "data/network/ApiRequestSchema.h"
#include "data/network/ApiResponseSchema.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "player/UserData.h"
#include "scenes/common/ScreenParts.h"
#include "ui/UiFactory.h"
#include "ui/animation/AnimationUtil.h"
#include "ui/front/BackKeyActionRegister.h"
#include "ui/front/FrontCanvas.h"
#include "ui/popup/PopupFrame.h"
#include "ui/widgets/LocalizedText.h"

namespace quorbit {

// ---- model

bool MigrateUserDataModel::IsFieldCharacter(char32_t c) {
    // The plain ranges accept ASCII alone. A full-width digit such as U+FF11, an accented letter,
    // a space or a hyphen gives false, whatever the locale.
    return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

void MigrateUserDataModel::SendApiMigrateUserData(const std::string& migrationId,
                                                  const std::string& migrationPassword) {
    // The button is inert while a field is empty, but the model keeps the rule itself as well. A
    // call that arrives during an open request is dropped without a message.
    if (_isSending || migrationId.empty() || migrationPassword.empty())
        return;
    // Set before SendApi: if a callback ran at once, setting the flag afterwards would leave it
    // true and block later tries.
    _isSending = true;
    // The answer can arrive after the popup has closed and the model is gone. The handle then
    // yields null, where a captured this would dangle.
    const engine::Handle<MigrateUserDataModel> self(this);
    const auto done = [self] {
        if (MigrateUserDataModel* model = self.GetIfExists())
            model->_isSending = false;
    };
    SendApi(
        ApiType::MigrateUserData,
        Network::ApiRequestSchema::MigrateUserData(migrationId, migrationPassword),
        [done](const Network::ApiRequest& answer) {
            // The flag is released first, so it is cleared whatever the answer turns out to hold.
            // The error callback releases it too; a path without this call would lock the transfer
            // button's action for good.
            done();
            const auto response =
                answer.DeserializeResponse<Network::ApiResponseSchema::MigrateUserData>();
            // An answer that cannot be deserialized ends here with the save untouched.
            // ApplyReceivedUserData is static, so this step needs no living model.
            if (response)
                ApplyReceivedUserData(response->encrypted_user_data);
        },
        [done](const ApiError&) { done(); });
}

void MigrateUserDataModel::ApplyReceivedUserData(const std::string& encryptedUserData) {
    try {
        UserData::Migrate(encryptedUserData);
    } catch (const DataException& e) {
        // Nothing was written; the popup stays for another code.
        engine::Log::Warning(std::string("The transferred data was refused: ") + e.what());
        // The player gets a general localized message; the details of the exception go to the log.
        const LocalizedString& text = LocalizedString::Instance();
        FrontCanvas::OpenMessagePopup(text.Get("api_error_title"), text.Get("mg_error_unreadable"));
    }
}

// ---- view

void MigrateUserDataView::Init() {
    // The texts are read at the click, so what is sent is what the fields hold at that moment.
    _migrateButton->SetOnPointerClickCallback([this] {
        if (OnClickMigrateButtonCallback)
            OnClickMigrateButtonCallback(_migrationIdInputField->GetText(),
                                         _migrationPasswordInputField->GetText());
    });
    // Both fields share the limit and the filter, and a change in either one recomputes the button
    // from both.
    for (engine::InputField* field : {_migrationIdInputField, _migrationPasswordInputField}) {
        field->SetCharacterLimit(MigrateUserDataModel::FieldLimit);
        field->CharacterFilter = &MigrateUserDataModel::IsFieldCharacter;
        field->OnValueChanged = [this](const std::string&) { SetEnabledMigrateButton(); };
    }
    // No change event has come yet, so the first state is set by hand: empty fields give a grey,
    // inert button.
    SetEnabledMigrateButton();
    SetOnPushBackKey([this] { PlayCloseAnimation(); });
    _closeButton->SetOnPointerClickCallback([this] { PlayCloseAnimation(); });
    _closeUnderlayButton->SetOnPointerClickCallback([this] { PlayCloseAnimation(); });
    AnimationUtil::PlayPopupShowAnimation(*this, *_popupRoot, nullptr);
}

void MigrateUserDataView::SetEnabledMigrateButton() {
    // An id of "AB12" with an empty password still gives false. The length is not checked beyond
    // that, so a single character in each field enables the button.
    const bool enabled = !_migrationIdInputField->GetText().empty() &&
                         !_migrationPasswordInputField->GetText().empty();
    _migrateButton->SetInteractable(enabled);
    _migrateButtonImage->SetColor(enabled ? EnabledColor : DisabledColor);
}

// The three ways to close meet here. The flag is not reset, because the scene is unloaded
// afterwards; without it a second tap would start another hide animation and a second unload.
void MigrateUserDataView::PlayCloseAnimation() {
    if (_isClosing)
        return;
    _isClosing = true;
    AnimationUtil::PlayPopupHideAnimation(*this, *_popupRoot, [this] {
        if (OnFinishCloseAnimation)
            OnFinishCloseAnimation();
    });
}

// ---- presenter

void MigrateUserDataPresenter::SubscribeView() {
    MigrateUserDataModel& model = GetModel();
    MigrateUserDataView& view = GetView();
    view.OnClickMigrateButtonCallback = [&model](const std::string& id,
                                                 const std::string& password) {
        model.SendApiMigrateUserData(id, password);
    };
    // Unloading waits for the end of the hide animation, which would otherwise be cut off.
    view.OnFinishCloseAnimation = [&model] { model.UnloadScene(); };
}

// ---- layout

namespace {

// Builds a caption, a box and the input field on that box, and returns the field. For y = 80 the
// box spans 50 to 110 and the caption 111 to 141, so the two do not overlap.
engine::InputField* Field(engine::Object& panel, const std::string& name, float y,
                          const std::string& labelKey) {
    engine::Object* label = UiFactory::Centered(panel, name + "Label", {400, 30}, {0, y + 46});
    UiFactory::AddLabel(*label, "", 20, UiPalette::TitleBand, engine::TextAlign::MiddleLeft, false);
    LocalizedText::Attach(*label, labelKey);
    engine::Object* o = UiFactory::Centered(panel, name, {400, 60}, {0, y});
    // The box image takes the taps meant for the field, so it must be a raycast target.
    ScreenParts::Skinned(*o, "dropdown_box", engine::Color::White())->SetRaycastTarget(true);
    auto* field = o->AddComponent<engine::InputField>();
    engine::Object* text = UiFactory::Stretched(*o, "Text", 16, 4, 16, 4);
    // This label shows the typed text, so it starts empty and gets no localized key, unlike the
    // caption.
    field->SetTextComponent(UiFactory::AddLabel(*text, "", 28, UiPalette::BodyText,
                                                engine::TextAlign::MiddleLeft, false));
    engine::Object* caret = UiFactory::Centered(*o, "Caret", {3, 34}, {0, 0});
    UiFactory::AddRect(*caret, UiPalette::BodyText);
    field->SetCaret(caret);
    return field;
}

}  // namespace

void MigrateUserDataScene::Build(engine::Scene& scene) {
    engine::Object* root = engine::Object::CreateRoot("MigrateUserDataScene", scene);
    root->AddComponent<MigrateUserDataModel>();
    auto* view = root->AddComponent<MigrateUserDataView>();
    root->AddComponent<BackKeyActionRegister>();
    root->AddComponent<MigrateUserDataPresenter>();
    engine::Object* canvasObject = engine::Object::CreateRoot("Canvas", scene);
    view->SetUiCanvas(canvasObject->AddComponent<engine::Canvas>());

    const engine::Vec2 panelSize{480, 480};
    PopupFrame frame = PopupFrame::Build(*canvasObject, "Popup", panelSize, true);
    frame.blur->GetObject().SetActive(false);
    // The underlay is handed to the view as a second close button, so a tap beside the panel
    // closes the popup.
    view->_closeUnderlayButton = frame.underlay;
    view->_popupRoot = frame.animationRoot;
    LocalizedText::Attach(frame.title->GetObject(), "mg_title");
    engine::Object& panel = *frame.panel;
    // The offset is measured from the panel's centre: 480 / 2 - 36 = 204 and 480 / 2 - 32 = 208.
    // With a size of 56 the button ends at 232 and 236, inside the edge at 240.
    view->_closeButton = ScreenParts::Button(
        panel, "_closeButton", {56, 56}, {panelSize.x / 2 - 36, panelSize.y / 2 - 32}, "close", "");
    view->_migrationIdInputField = Field(panel, "_migrationIdInputField", 80, "mg_id");
    view->_migrationPasswordInputField =
        Field(panel, "_migrationPasswordInputField", -40, "mg_password");
    view->_migrateButton = ScreenParts::Button(panel, "_migrateButton", {260, 70}, {0, -160},
                                               "green", "mg_migrate", 26);
    // The view tints this image when it enables or disables the button, first during its own Init,
    // so it has to be stored here.
    view->_migrateButtonImage = view->_migrateButton->GetObject().GetComponent<engine::Image>();
}

}  // namespace quorbit
