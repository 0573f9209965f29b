/*
 * Connects the bonus model to its view and builds the scene's objects in code. Build puts model,
 * view and presenter on one root object, then creates the canvas and stores each widget in the
 * view's public pointers. Init shows the closed box from the bonus already drawn. A tap on the box
 * passes the model's data to the view, while a tap on the next button goes through the view, which
 * filters repeats, and then back to the model. The view's Init and SubscribeView dereference the
 * pointers filled by Build, so these have to be set before either runs.
 */
#include "scenes/battle/bonus/BattleBonusPresenter.h"

#include "app/ScriptTrace.h"
#include "core/AssetPaths.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/sdl/Application.h"
#include "engine/sdl/AtlasLoader.h"
#include "engine/ui/Canvas.h"
#include "scenes/equipment/common/EquipmentUiParts.h"
#include "ui/UiFactory.h"
#include "ui/front/BackKeyActionRegister.h"
#include "ui/skeleton/SkeletonAssetCache.h"
#include "ui/widgets/LocalizedText.h"

namespace quorbit::BattleBonusScene {

namespace {

// Turns a missing bonus into a clear exception instead of a null dereference. The model creates
// the bonus in its Init, so calling this earlier throws.
const BattleBonusBaseData& BonusOf(const BattleBonusModel& model) {
    const BattleBonusBaseData* bonus = model.BonusData();
    if (!bonus)
        throw engine::InvalidOperationException("The bonus was not drawn");
    return *bonus;
}

}  // namespace

void BattleBonusPresenter::SubscribeView() {
    BattleBonusModel& model = GetModel();
    BattleBonusView& view = GetView();
    // The callback is stored in the view, so it holds a handle and does nothing once the model is
    // gone.
    const engine::Handle<BattleBonusModel> handle(&model);
    view.OnTransitionToNext = [handle] {
        if (BattleBonusModel* m = handle.GetIfExists()) {
            ScriptTrace::Record("TransitionToNext");
            m->TransitionToNext();
        }
    };
    // The click goes to the view's method and not straight to the model, because the view checks
    // that the box is open and lets the action through once.
    view.TransitionToNextButton->SetOnPointerClickCallback(
        [&view] { view.OnClickTransitionToNextButton(); });
    // The bonus is looked up at the tap and not when subscribing, so subscribing works even while
    // the model has not drawn yet.
    view.OpenBoxButton->SetOnPointerClickCallback([&model, &view] {
        ScriptTrace::Record("OpenBox");
        view.OnClickOpenBoxButton(BonusOf(model), model.GetAdditiveEggData());
    });
}

// Depends on the model's Init having run, since BonusOf throws without a drawn bonus.
void BattleBonusPresenter::Init() {
    GetView().OnDefineBonus(BonusOf(GetModel()));
}

void Build(engine::Scene& scene) {
    using Parts = Common::EquipmentUiParts;
    engine::Object* root = engine::Object::CreateRoot("BattleBonusScene", scene);
    root->AddComponent<BattleBonusModel>();
    auto* view = root->AddComponent<BattleBonusView>();
    root->AddComponent<BackKeyActionRegister>();
    root->AddComponent<BattleBonusPresenter>();
    // Without a running application or a renderer no atlas is loaded, and the scene is still
    // built, just without these pictures.
    if (engine::Application* app = engine::Application::Current(); app && app->Renderer()) {
        // A failed load is logged and not passed on: the reward is granted by the model, so a
        // missing picture must not keep the player from leaving the scene.
        try {
            view->_boxImageAtlas =
                engine::AtlasLoader(app->Renderer(), AssetPaths::Root() + "/art").Load("battle");
        } catch (const std::exception& e) {
            engine::Log::Warning(std::string("the bonus has no box pictures: ") + e.what());
        }
    }
    // Gives null when there is no atlas, which is why each use below tests the sprite before
    // setting it.
    const auto picture = [&](const char* name) {
        return view->_boxImageAtlas ? view->_boxImageAtlas->GetSprite(name) : nullptr;
    };

    engine::Object* canvas = engine::Object::CreateRoot("Canvas", scene);
    view->SetUiCanvas(canvas->AddComponent<engine::Canvas>());
    engine::Object* background = UiFactory::Stretched(*canvas, "Background");
    Parts::SkinnedImage(*background, "panel_dark", true, UiPalette::TitleBand)
        ->SetRaycastTarget(false);

    // Placed at the same centre as the box, {0, 200}. The view switches this root on when the box
    // opens, which reveals the three effects together.
    engine::Object* effects = UiFactory::Centered(*canvas, "_effectRoot", {0, 0}, {0, 200});
    view->_effectRoot = effects;
    for (int i = 0; i < 3; ++i) {
        engine::Object* e =
            UiFactory::Centered(*effects, "Effect" + std::to_string(i), {0, 0}, {0, 0});
        // The three copies grow in size: 1.6, 1.9 and 2.2.
        e->Transform().SetLocalScale(1.6f + 0.3f * static_cast<float>(i));
        auto* graphic = e->AddComponent<engine::SkeletonGraphic>();
        graphic->SetRaycastTarget(false);
        try {
            SkeletonAssetCache::Setup(*graphic, "effect_battle_bonus");
        } catch (const std::exception& ex) {
            engine::Log::Warning(std::string("the bonus has no opening effect: ") + ex.what());
        }
        // The graphic joins the list even if its setup failed; the view tests IsValid before it
        // plays an animation on it.
        view->_effectList.push_back(graphic);
    }

    engine::Object* box = UiFactory::Centered(*canvas, "_boxImage", {240, 210}, {0, 200});
    view->_boxImage = box->AddComponent<engine::Image>();
    view->_boxImage->SetRaycastTarget(false);
    view->_boxImage->SetPreserveAspect(true);
    engine::Object* open = UiFactory::Centered(*canvas, "OpenBoxButton", {300, 280}, {0, 200});
    // The tap area is a fully transparent rect of 300 x 280 around the same centre as the 240 x
    // 210 picture. It reaches 30 units past the picture at each side and 35 above and below, and
    // the picture itself takes no raycasts.
    UiFactory::AddRect(*open, engine::Color(1, 1, 1, 0), true);
    view->OpenBoxButton = open->AddComponent<VnButton>();
    // The button's own click sound is off because the view plays an opening sound that depends on
    // the box level.
    view->OpenBoxButton->ChangeSe(VnButton::SeType::None);

    engine::Object* coin = UiFactory::Centered(*canvas, "_coinRoot", {160, 120}, {0, -30});
    auto* coinImage = coin->AddComponent<engine::Image>();
    coinImage->SetRaycastTarget(false);
    if (auto sprite = picture("bonus_coin"))
        coinImage->SetSprite(sprite);
    view->_coinRoot = coin;
    engine::Object* egg = UiFactory::Centered(*canvas, "_eggRoot", {120, 140}, {0, -30});
    auto* eggImage = egg->AddComponent<engine::Image>();
    eggImage->SetRaycastTarget(false);
    if (auto sprite = picture("bonus_egg"))
        eggImage->SetSprite(sprite);
    view->_eggRoot = egg;

    engine::Object* equipment =
        UiFactory::Centered(*canvas, "_equipmentRoot", {180, 180}, {0, -20});
    Parts::SkinnedImage(*equipment, "icon_base", true, UiPalette::Panel)->SetRaycastTarget(false);
    // The view fits the icon into this 150 x 150 rect, which leaves a margin of 15 on each side of
    // the 180 x 180 panel.
    engine::Object* fit = UiFactory::Centered(*equipment, "_equipmentIconFitRect", {150, 150});
    view->_equipmentIconFitRect = &fit->Transform();
    engine::Object* equipmentIcon = UiFactory::Centered(*fit, "_equipmentIcon", {150, 150});
    view->_equipmentIcon = equipmentIcon->AddComponent<engine::Image>();
    view->_equipmentIcon->SetRaycastTarget(false);
    view->_equipmentIconSpriteProvider = equipment->AddComponent<EquipmentIconSpriteProvider>();
    engine::Object* newMark =
        UiFactory::Centered(*equipment, "_equipmentNewMark", {72, 36}, {70, 80});
    Parts::SkinnedImage(*newMark, "badge_new", false, engine::Color::FromBytes(255, 77, 94))
        ->SetRaycastTarget(false);
    view->_equipmentNewMark = newMark;
    view->_equipmentRoot = equipment;

    // The root has no height; the view places the first row at its centre and further rows below
    // it.
    engine::Object* list = UiFactory::Centered(*canvas, "_itemListRoot", {500, 0}, {0, 30});
    view->_itemListRoot = list;
    view->_itemIconSpriteProvider = list->AddComponent<ItemIconSpriteProvider>();
    // The row and icon templates are hidden by the view's Init. They serve as a source of sizes
    // and anchors for the rows made later, so changing 480 x 70 or 70 x 70 here changes the
    // spacing of the icons too.
    view->_rowTemplate = UiFactory::Centered(*list, "RowTemplate", {480, 70});
    engine::Object* icon = UiFactory::Centered(*view->_rowTemplate, "IconTemplate", {70, 70});
    view->_iconTemplate = icon->AddComponent<engine::Image>();
    view->_iconTemplate->SetRaycastTarget(false);
    engine::Object* count = UiFactory::Centered(*canvas, "_countText", {200, 50}, {90, 30});
    view->_countText = UiFactory::AddLabel(*count, "", 34, engine::Color::White(),
                                           engine::TextAlign::MiddleLeft, false);

    engine::Object* message = UiFactory::Centered(*canvas, "Message", {500, 170}, {0, -272});
    Parts::SkinnedImage(*message, "message_window", true, UiPalette::TitleBand)
        ->SetRaycastTarget(false);
    engine::Object* text = UiFactory::Stretched(*message, "_messageText", 24, 14, 24, 14);
    view->_messageText = UiFactory::AddLabel(*text, "", 22, engine::Color::White());
    // The style is read, changed and set back as a whole. Auto size lets longer messages, such as
    // a reward followed by the over-limit line, shrink from 22 down to 12 to stay in the window.
    engine::TextStyle style = view->_messageText->Style();
    style.autoSize = true;
    style.minFontSize = 12;
    view->_messageText->SetStyle(style);

    engine::Object* strips = UiFactory::Centered(*canvas, "Strips", {440, 64}, {0, 320});
    view->_boostedCrystalCountMessageUi = ItemMessageUi::Create(*strips);
    // This caption does not depend on the bonus, so it is set once here and the view merely shows
    // or hides the strip.
    view->_boostedCrystalCountMessageUi->SetText(
        LocalizedString::Instance().Get("bb_crystal_doubled"));
    LocalizedText::Attach(view->_boostedCrystalCountMessageUi->MessageText()->GetObject(),
                          "bb_crystal_doubled");
    // Holds the egg picture and its message together, so the view can show or hide both with one
    // call. The message text is chosen when the box opens.
    engine::Object* extraEgg =
        UiFactory::Centered(*canvas, "_additiveEggRoot", {440, 150}, {0, 390});
    view->_additiveEggRoot = extraEgg;
    engine::Object* extraEggPicture = UiFactory::Centered(*extraEgg, "Egg", {60, 70}, {-190, -40});
    auto* extraEggImage = extraEggPicture->AddComponent<engine::Image>();
    extraEggImage->SetRaycastTarget(false);
    extraEggImage->SetPreserveAspect(true);
    if (auto sprite = picture("bonus_egg"))
        extraEggImage->SetSprite(sprite);
    view->_additiveEggBonusMessageUi = ItemMessageUi::Create(*extraEgg);

    // The button gets an empty caption of its own; the visible one is the separate label below,
    // which has a LocalizedText attached.
    view->TransitionToNextButton =
        Parts::Button(*canvas, "TransitionToNextButton", {260, 80}, {0, -420}, "green", "");
    engine::Object* next =
        UiFactory::Centered(view->TransitionToNextButton->GetObject(), "Label", {240, 60});
    UiFactory::AddLabel(*next, "", 30, UiPalette::ButtonText, engine::TextAlign::MiddleCenter,
                        false);
    LocalizedText::Attach(*next, "bb_next");
}

}  // namespace quorbit::BattleBonusScene
