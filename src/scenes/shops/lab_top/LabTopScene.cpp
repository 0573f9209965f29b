/*
 * Builds the lab hub's screen and ties its buttons to the model. Build creates the root with
 * model, view and presenter, then lays out the background, the header and three large exits,
 * storing the widget pointers in the view. The presenter uses those pointers to send taps, and the
 * back key, to the transitions of LabTopModel. The view's Init reads the player's gacha data to
 * set the badges, so it too needs the layout finished first.
 */
#include "scenes/shops/lab_top/LabTopScene.h"

#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "player/UserData.h"
#include "player/records/UserGachaData.h"
#include "scenes/UnbuiltScenes.h"
#include "scenes/common/ScreenParts.h"
#include "scenes/shops/common/ShopArt.h"
#include "ui/UiFactory.h"
#include "ui/front/BackKeyActionRegister.h"
#include "ui/widgets/LocalizedText.h"

namespace quorbit::LabTopScene {

void LabTopView::Init() {
    // The ids 1 and 2 are the ones TransitionToGacha1 and TransitionToGacha2 pass on, so each
    // badge speaks for the event its own button opens.
    const UserGachaData& gacha = UserData::Instance().GachaData();
    _gacha1Badge->SetActive(gacha.IsRemainingFreeGacha(1));
    _gacha2Badge->SetActive(gacha.IsRemainingFreeGacha(2));
}

void LabTopPresenter::SubscribeView() {
    // The callbacks hold the model by reference, so it has to live as long as the buttons can be
    // pressed.
    LabTopModel& model = GetModel();
    LabTopView& view = GetView();
    view.SetOnPushBackKey([&model] { model.TransitionToHome(); });
    view.BackButton->SetOnPointerClickCallback([&model] { model.TransitionToHome(); });
    view.TransitionToLabShopButton->SetOnPointerClickCallback(
        [&model] { model.TransitionToLabShop(); });
    view.TransitionToGacha1Button->SetOnPointerClickCallback(
        [&model] { model.TransitionToGacha1(); });
    view.TransitionToGacha2Button->SetOnPointerClickCallback(
        [&model] { model.TransitionToGacha2(); });
}

namespace {

// A large exit: the plate of the art build (or a skinned button without it) with its
// label along the bottom.
VnButton* Exit(const ShopArt& art, engine::Object& parent, const std::string& name,
               engine::Vec2 size, engine::Vec2 offset, const std::string& plate,
               const std::string& colour, const std::string& textKey) {
    VnButton* button = ScreenParts::Button(parent, name, size, offset, colour, "");
    art.Picture(button->GetObject(), "Plate", plate, 10);
    // Offsets run from the button's centre: for the 250-high shop exit the band sits at -125 + 40
    // = -85, and its 52 units end 14 above the lower edge.
    engine::Object* band = UiFactory::Centered(button->GetObject(), "LabelBand", {size.x - 40, 52},
                                               {0, -size.y / 2 + 40});
    ScreenParts::Skinned(*band, "panel_dark", UiPalette::TitleBand);
    engine::Text* label =
        ScreenParts::Label(*band, "Text", {size.x - 60, 46}, {0, 0}, 26, engine::Color::White());
    LocalizedText::Attach(label->GetObject(), textKey);
    return button;
}

}  // namespace

void Build(engine::Scene& scene) {
    engine::Object* root = engine::Object::CreateRoot("LabTopScene", scene);
    root->AddComponent<LabTopModel>();
    auto* view = root->AddComponent<LabTopView>();
    root->AddComponent<BackKeyActionRegister>();
    // The view's button pointers are still null here, so SubscribeView must not run before the
    // rest of Build has filled them.
    root->AddComponent<LabTopPresenter>();
    engine::Object* canvas = engine::Object::CreateRoot("Canvas", scene);
    view->SetUiCanvas(canvas->AddComponent<engine::Canvas>());

    engine::Object* background = UiFactory::Stretched(*canvas, "_background");
    view->_background = UiFactory::AddRect(*background, engine::Color::FromBytes(58, 72, 110));
    const ShopArt& art = *ShopArt::Attach(*root);
    art.Picture(*background, "Picture", "lab_bg");

    view->BackButton = ScreenParts::Header(*canvas, {.titleKey = "lt_title"}).back;

    view->TransitionToLabShopButton = Exit(art, *canvas, "TransitionToLabShopButton", {460, 250},
                                           {0, 230}, "lab_exit_shop", "purple", "lt_btn_lab_shop");
    view->TransitionToGacha1Button = Exit(art, *canvas, "TransitionToGacha1Button", {460, 220},
                                          {0, -30}, "lab_exit_gacha_1", "blue", "lt_btn_gacha_1");
    view->TransitionToGacha2Button = Exit(art, *canvas, "TransitionToGacha2Button", {460, 220},
                                          {0, -270}, "lab_exit_gacha_2", "red", "lt_btn_gacha_2");
    // The badge is a child of its button, 20 units in from the right and upper edges: 230 - 210
    // and 110 - 90.
    view->_gacha1Badge =
        ScreenParts::Badge(view->TransitionToGacha1Button->GetObject(), "_gacha1Badge", {210, 90});
    view->_gacha2Badge =
        ScreenParts::Badge(view->TransitionToGacha2Button->GetObject(), "_gacha2Badge", {210, 90});
    // The gacha exits (and with them their badges) wait until the gacha screen exists.
    const bool gacha = UnbuiltScenes::IsBuilt(LabTopModel::GachaSceneName);
    view->TransitionToGacha1Button->GetObject().SetActive(gacha);
    view->TransitionToGacha2Button->GetObject().SetActive(gacha);
}

}  // namespace quorbit::LabTopScene
