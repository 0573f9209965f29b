/*
 * Lays out the rename popup and connects its text field to the model through the presenter. The
 * view's Init sets the limit, the notice and the OK handler, while FillPetCustomName loads the
 * current name. On OK the field's text goes out through OnClickOkButton to EditPetName, which does
 * the storing.
 */
#include "scenes/pet/EditPetNameScene.h"

#include "core/Constant.h"
#include "data/text/LocalizeUtil.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "player/pet/UserPetUnitData.h"
#include "scenes/common/ScreenParts.h"
#include "ui/UiFactory.h"
#include "ui/button/VnButton.h"
#include "ui/front/BackKeyActionRegister.h"
#include "ui/popup/PopupFrame.h"

namespace quorbit::PetScene {

void EditPetNameView::Init() {
    // The limit must be set before the notice is made, because the notice reads it back from the
    // field. It is the same constant the model truncates to, so the field and the stored name
    // agree.
    _nameInputField->SetCharacterLimit(Constant::Pet::CustomNameMaxLength);
    _noticeText->SetText(LocalizedString::Instance().ReplaceWithKey(
        "epn_notice", "max", static_cast<std::int64_t>(_nameInputField->CharacterLimit())));
    _okButton->SetOnPointerClickCallback([this] {
        // Editing is ended first, so the text is read from a field that is no longer taking input.
        _nameInputField->DeactivateInputField();
        if (OnClickOkButton)
            OnClickOkButton(_nameInputField->GetText());
    });
    PopupView::Init();
}

// A null pet leaves the field empty and the placeholder untouched. A pet without a custom name
// also gets an empty field, but with its monster's name behind it.
void EditPetNameView::FillPetCustomName(const UserPetUnitData* pet) {
    _nameInputField->SetTextWithoutNotify(pet && pet->CustomName() ? *pet->CustomName() : "");
    // An empty name shows the monster's: the field says so while it is empty.
    if (pet)
        _placeholderText->SetText(LocalizeUtil::GetMonsterName(pet->MonsterId()));
}

void BuildEditPetName(engine::Scene& scene) {
    engine::Object* root = engine::Object::CreateRoot("EditPetNameScene", scene);
    root->AddComponent<EditPetNameModel>();
    auto* view = root->AddComponent<EditPetNameView>();
    root->AddComponent<BackKeyActionRegister>();
    root->AddComponent<EditPetNamePresenter>();
    engine::Object* canvasObject = engine::Object::CreateRoot("Canvas", scene);
    view->SetUiCanvas(canvasObject->AddComponent<engine::Canvas>());

    PopupFrame frame = PopupFrame::Build(*canvasObject, "Popup", {480, 340}, false);
    view->SetCloseUnderlayButton(frame.underlay);
    view->SetPopupRoot(frame.animationRoot);
    engine::Object& panel = *frame.panel;
    view->SetCloseButton(
        ScreenParts::IconButton(panel, "CloseButton", {56, 56}, {216, 146}, "button_close_normal"));

    // The field: a box with the typed name, a grey placeholder and the caret.
    engine::Object* input = UiFactory::Centered(panel, "NameInput", {400, 64}, {0, 60});
    auto* box = ScreenParts::Skinned(*input, "dropdown_box", engine::Color::White());
    box->SetRaycastTarget(true);
    // The field and the tap button sit on the same object, so the whole box is the touch area.
    auto* field = input->AddComponent<engine::InputField>();
    // The game's button decides which taps count (the tutorial gate, one new touch).
    field->SetFocusOnClick(false);
    auto* tap = input->AddComponent<VnButton>();
    tap->ChangeSe(VnButton::SeType::None);
    tap->SetOnPointerClickCallback([field] { field->ActivateInputField(); });
    // Text and placeholder use the same insets, 18 at the sides and 8 above and below, so the
    // typed name starts where the placeholder did.
    engine::Object* textObject = UiFactory::Stretched(*input, "Text", 18, 8, 18, 8);
    field->SetTextComponent(UiFactory::AddLabel(*textObject, "", 28, UiPalette::BodyText,
                                                engine::TextAlign::MiddleLeft, false));
    engine::Object* placeholder = UiFactory::Stretched(*input, "Placeholder", 18, 8, 18, 8);
    view->_placeholderText =
        UiFactory::AddLabel(*placeholder, "", 28, engine::Color(0.55f, 0.56f, 0.62f, 1),
                            engine::TextAlign::MiddleLeft, false);
    // Rich text is turned off so that a name is drawn letter by letter and not read as markup, and
    // wrapping so that it stays on one line.
    engine::TextStyle plain = view->_placeholderText->Style();
    plain.richText = false;
    plain.wrap = false;
    view->_placeholderText->SetStyle(plain);
    field->SetPlaceholder(placeholder);
    // A child of the text object, so its position is relative to the text it marks.
    engine::Object* caret = engine::Object::Create("Caret", textObject);
    caret->Transform().SetSizeDelta({3, 34});
    UiFactory::AddRect(*caret, UiPalette::BodyText, false);
    field->SetCaret(caret);
    view->_nameInputField = field;

    engine::Object* notice = UiFactory::Centered(panel, "NoticeText", {420, 60}, {0, -16});
    view->_noticeText = UiFactory::AddLabel(*notice, "", 22, UiPalette::BodyText);
    view->_okButton =
        ScreenParts::Button(panel, "OkButton", {200, 72}, {0, -110}, "green", "co_ok");
    view->_okButton->ChangeSe(VnButton::SeType::Ok);
}

}  // namespace quorbit::PetScene
