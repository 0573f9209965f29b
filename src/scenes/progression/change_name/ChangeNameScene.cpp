/*
 * Lets the player edit the stored name in a dialog. Build creates the objects and fills the view's
 * pointers, the view's Init puts the current name into the field, and the presenter leads OK and
 * Cancel to the model. Build has to finish first, since Init and SubscribeView use those pointers
 * unchecked. Characters are filtered while typing, and the whole name is judged once more on OK.
 */
#include "scenes/progression/change_name/ChangeNameScene.h"

#include "core/InputUtil.h"
#include "data/text/LocalizedString.h"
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

void ChangeNameModel::OnChangeName(const std::string& name) {
    const LocalizedString& text = LocalizedString::Instance();
    // The typing filter sees one character at a time, so a rule about the name as a whole can be
    // applied here alone. The return comes before UserData is touched.
    if (!InputUtil::IsValidUserName(name)) {
        FrontCanvas::SpawnMessageUi(text.Get("cn_invalid"));
        return;
    }
    UserData& user = UserData::Instance();
    user.SetUserName(name);
    user.Save();
    FrontCanvas::SpawnMessageUi(text.Get("cn_saved"));
}

// The range test has to come before the cast, which keeps just the low 16 bits: U+10041 would turn
// into U+0041, the letter A, and be judged as that.
bool ChangeNameView::OnValidateInput(char32_t character) {
    // Beyond the basic plane a character is a surrogate pair, which the rule refuses.
    return character <= 0xFFFF && InputUtil::ValidateUserInput(static_cast<char16_t>(character));
}

void ChangeNameView::Init() {
    NameInputField->SetCharacterLimit(ChangeNameModel::NameLimit);
    NameInputField->CharacterFilter = &ChangeNameView::OnValidateInput;
    // With no name stored the field starts empty.
    NameInputField->SetTextWithoutNotify(UserData::Instance().UserName().value_or(""));
    AnimationUtil::PlayPopupShowAnimation(*this, *_popupRoot, nullptr);
}

void ChangeNamePresenter::SubscribeView() {
    ChangeNameModel& model = GetModel();
    ChangeNameView& view = GetView();
    // The text is read at the moment of the click, so OK judges what the field holds then and not
    // what it held at subscription.
    view.OkButton->SetOnPointerClickCallback(
        [&model, &view] { model.OnChangeName(view.NameInputField->GetText()); });
    view.CancelButton->SetOnPointerClickCallback([&model] { model.OnCancel(); });
    // The back key is Cancel.
    view.SetOnPushBackKey([&model] { model.OnCancel(); });
}

void ChangeNameScene::Build(engine::Scene& scene) {
    engine::Object* root = engine::Object::CreateRoot("ChangeNameScene", scene);
    root->AddComponent<ChangeNameModel>();
    auto* view = root->AddComponent<ChangeNameView>();
    root->AddComponent<BackKeyActionRegister>();
    root->AddComponent<ChangeNamePresenter>();
    engine::Object* canvasObject = engine::Object::CreateRoot("Canvas", scene);
    view->SetUiCanvas(canvasObject->AddComponent<engine::Canvas>());

    const engine::Vec2 panelSize{460, 340};
    PopupFrame frame = PopupFrame::Build(*canvasObject, "Popup", panelSize, true);
    frame.blur->GetObject().SetActive(false);
    // Taps around the dialog go nowhere; Cancel and the back key close it.
    frame.underlay->ChangeSe(VnButton::SeType::None);
    // The view's Init plays the show animation on this root.
    view->_popupRoot = frame.animationRoot;
    LocalizedText::Attach(frame.title->GetObject(), "cn_title");
    engine::Object& panel = *frame.panel;
    engine::Object* o = UiFactory::Centered(panel, "NameInputField", {380, 64}, {0, 40});
    // The box has to take raycasts, because the input field sits on the same object and is opened
    // by a tap on it.
    ScreenParts::Skinned(*o, "dropdown_box", engine::Color::White())->SetRaycastTarget(true);
    view->NameInputField = o->AddComponent<engine::InputField>();
    engine::Object* text = UiFactory::Stretched(*o, "Text", 16, 4, 16, 4);
    view->NameInputField->SetTextComponent(UiFactory::AddLabel(
        *text, "", 28, UiPalette::BodyText, engine::TextAlign::MiddleLeft, false));
    engine::Object* caret = UiFactory::Centered(*o, "Caret", {3, 36}, {0, 0});
    UiFactory::AddRect(*caret, UiPalette::BodyText);
    view->NameInputField->SetCaret(caret);
    // The two buttons are 180 wide with centres at -100 and 100, so they cover -190 to -10 and 10
    // to 190: a gap of 20 between them, inside the 460 wide panel.
    view->CancelButton =
        ScreenParts::Button(panel, "CancelButton", {180, 64}, {-100, -90}, "grey", "co_cancel", 24);
    view->OkButton =
        ScreenParts::Button(panel, "OkButton", {180, 64}, {100, -90}, "green", "co_ok", 24);
}

}  // namespace quorbit
