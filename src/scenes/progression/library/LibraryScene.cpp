/*
 * Builds the library screen in code and connects its parts. Build creates the objects and fills
 * the view's pointers, the view's Init decides which parts show, and the presenter turns taps into
 * model calls that change scene, add a collection scene or open a popup. The rare boss switch is
 * stored in UserData, not in the model or view: after a confirm popup the model flips and saves
 * it, then tells the view through a callback, and the view reads the stored value again. Build has
 * to fill the pointers before Init or the presenter's subscriptions run, because they are used
 * there without null checks.
 */
#include "scenes/progression/library/LibraryScene.h"

#include <exception>

#include "app/SceneLoader.h"
#include "data/master/SettingDataUtil.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "player/UserData.h"
#include "scenes/UnbuiltScenes.h"
#include "scenes/common/ClerkVoice.h"
#include "scenes/common/ScreenParts.h"
#include "scenes/shops/common/ShopArt.h"
#include "services/audio/AudioManager.h"
#include "services_ui/ads/AdManager.h"
#include "ui/UiFactory.h"
#include "ui/front/BackKeyActionRegister.h"
#include "ui/front/FrontCanvas.h"
#include "ui/popup/CommonPopup.h"
#include "ui/skeleton/SkeletonAssetCache.h"
#include "ui/skeleton/SkeletonExtension.h"
#include "ui/widgets/LocalizedText.h"

namespace quorbit::Library {
namespace {

std::string Text(const std::string& key) {
    return LocalizedString::Instance().Get(key);
}

}  // namespace

// ---- model

void LibraryModel::Init() {
    AdManager::Instance().ShowBanner();
}

void LibraryModel::TransitionToHome() {
    SceneLoader::Instance().TransitionScene("Home");
}

// Only opens the question; the switch changes in ToggleRareBossAppearance, which runs from the OK
// callback. Cancelling therefore leaves the stored value as it was.
void LibraryModel::ConfirmToToggleRareBossAppearance() {
    const bool on = UserData::Instance().IsRareBossAppearable();
    // The popup may still be open when the model is gone, so the callback holds a handle and does
    // nothing if the model no longer exists. A captured raw this would dangle.
    engine::Handle<LibraryModel> self(this);
    CommonPopup* popup = FrontCanvas::OpenConfirmPopup(
        Text("co_secret"), Text(on ? "li_rare_boss_toggle_on" : "li_rare_boss_toggle_off"), {}, {},
        {}, {}, [self] {
            if (LibraryModel* model = self.GetIfExists())
                model->ToggleRareBossAppearance();
        });
    // The candle's own sound answers the OK.
    if (popup)
        popup->SetOkButtonSeType(VnButton::SeType::None);
}

// The order matters: the flag flips first, because both the view's callback and the message below
// read it back from UserData. With the flag off before the call, the callback shows the flame and
// the message uses li_rare_boss_on.
void LibraryModel::ToggleRareBossAppearance() {
    UserData& user = UserData::Instance();
    user.ToggleIsRareBossAppearable();
    user.Save();
    // An empty std::function throws when called, so the model also works before the presenter has
    // subscribed.
    if (OnToggleRareBossAppearance)
        OnToggleRareBossAppearance();
    FrontCanvas::OpenMessagePopup(
        Text("co_secret"),
        Text(user.IsRareBossAppearable() ? "li_rare_boss_on" : "li_rare_boss_off"));
}

void LibraryModel::AddMonsterCollectionScene(
    MonsterCollection::MonsterCollectionType monsterCollectionType) {
    if (!UnbuiltScenes::CheckLoadable(MonsterCollection::MonsterCollectionModel::SceneName))
        return;
    // The callback hands the chosen type to the new scene's model. It captures the type by value,
    // so it stays valid however late the scene loader runs it.
    SceneLoader::Instance().AddScene(
        MonsterCollection::MonsterCollectionModel::SceneName,
        [monsterCollectionType](Model& model) {
            // The loader passes a plain Model reference. Casting its address gives null on a
            // mismatch instead of throwing, so the exception below can name the scene that has the
            // wrong model.
            auto* collection = dynamic_cast<MonsterCollection::MonsterCollectionModel*>(&model);
            if (!collection)
                throw engine::InvalidOperationException(
                    "The MonsterCollection scene's model is not a MonsterCollectionModel");
            collection->InitMonsterList(monsterCollectionType);
        });
}

void LibraryModel::AddPetCollectionScene(PetCollectionScene::PetCollectionType petCollectionType) {
    if (!UnbuiltScenes::CheckLoadable(PetCollectionScene::PetCollectionModel::SceneName))
        return;
    // Same hand-over as for the monster collections: the type travels by value into the callback
    // and reaches the list through InitPetList.
    SceneLoader::Instance().AddScene(
        PetCollectionScene::PetCollectionModel::SceneName, [petCollectionType](Model& model) {
            auto* collection = dynamic_cast<PetCollectionScene::PetCollectionModel*>(&model);
            if (!collection)
                throw engine::InvalidOperationException(
                    "The PetCollection scene's model is not a PetCollectionModel");
            collection->InitPetList(petCollectionType);
        });
}

// Static, so that the view can ask while setting up its button without holding a model. False
// covers three cases: the scene is not built, the last normal stage is not cleared, or that stage
// can't be determined.
bool LibraryModel::IsCreditRollAvailable() {
    // Tested first, so an absent scene costs no stage lookup and logs no warning.
    if (!UnbuiltScenes::IsBuilt("CreditRoll"))
        return false;
    try {
        return UserData::Instance().StageData().IsStageCleared(
            SettingDataUtil::GetLastNormalStageId());
    } catch (const std::exception& e) {
        // Content without a Bug stage has no last normal stage: no roll to lead to.
        engine::Log::Warning(std::string("the credit roll has no last stage: ") + e.what());
        return false;
    }
}

void LibraryModel::TransitionToCreditRoll() {
    // Asked again at the tap, so the condition holds even if this is called while the button is
    // hidden.
    if (IsCreditRollAvailable())
        SceneLoader::Instance().TransitionScene("CreditRoll");
}

// ---- the mascot

void CharaUi::Init() {
    // The greeting has its own key and no number, so _beforeDisplayedVoiceNumber stays empty until
    // the first tap.
    _voiceText->SetText(Text("li_chara_default"));
    PlayBalloonAnimation();
    // Refilled with 1 to VoiceNumberCount; without the clear, a second Init would put each number
    // in the list twice.
    _randomeVoiceNumberList.clear();
    for (std::int32_t n = 1; n <= VoiceNumberCount; ++n)
        _randomeVoiceNumberList.push_back(n);
    engine::Handle<CharaUi> self(this);
    _charaButton->SetOnPointerClickCallback([self] {
        if (CharaUi* ui = self.GetIfExists())
            ui->OnClickCharaButton();
    });
}

void CharaUi::OnClickCharaButton() {
    // The previous number goes in with the list so the pick can differ from it. With no pick, the
    // text, the balloon and the remembered number all stay as they are.
    const auto n = ClerkVoice::PickOther(_randomeVoiceNumberList, _beforeDisplayedVoiceNumber);
    if (!n)
        return;
    _beforeDisplayedVoiceNumber = n;
    // The number is part of the text key: a pick of 3 shows li_chara_3. Raising VoiceNumberCount
    // therefore needs a matching text for each new number.
    _voiceText->SetText(Text("li_chara_" + std::to_string(*n)));
    PlayBalloonAnimation();
}

// Runs for the greeting as well as for each new line, so the mascot already gets a face from this
// list during Init.
void CharaUi::PlayBalloonAnimation() {
    ClerkVoice::PlayBalloon(*this, *_balloonRoot, 1.0f);
    // Written out separately from FaceCount in the header; a new face has to be added in both
    // places and needs a skin named face_ plus its number.
    static const std::vector<std::int32_t> faces{1, 2, 3};
    const auto face = ClerkVoice::PickOther(faces, _currentFaceId);
    if (!face)
        return;
    // Remembered before the figure is checked, so the choice of faces moves on even when the
    // skeleton failed to load and no skin can change.
    _currentFaceId = face;
    if (_charaSkeleton && _charaSkeleton->IsValid())
        SkeletonExtension::ChangeSkin(*_charaSkeleton, "face_" + std::to_string(*face));
}

// ---- view

void LibraryView::Init() {
    _charaUi->Init();
    // One flag governs both right-hand plates: the Bug monsters and the hard pets.
    const bool bug = UserData::Instance().IsBugStageAppeared();
    _bugMonsterListRoot->SetActive(bug);
    _hardPetListRoot->SetActive(bug);
    // The pet collections are reached from here once their popup is built.
    const bool pets = UnbuiltScenes::IsBuilt(PetCollectionScene::PetCollectionModel::SceneName);
    AddNormalPetCollectionSceneButton->GetObject().SetActive(pets);
    // This button sits inside _hardPetListRoot, so it shows only when the Bug stages have appeared
    // and the pet scene is built. Either condition alone leaves it hidden.
    AddHardPetCollectionSceneButton->GetObject().SetActive(pets);
    CreditRollButton->GetObject().SetActive(LibraryModel::IsCreditRollAvailable());
    UpdateToggleRareBossAppearanceUi();
}

void LibraryView::UpdateToggleRareBossAppearanceUi() {
    RareBossAppearanceOnRoot->SetActive(UserData::Instance().IsRareBossAppearable());
}

void LibraryView::OnToggleRareBossAppearance() {
    UpdateToggleRareBossAppearanceUi();
    // The candle sound is played here, after the confirmed flip, which is why the popup's OK
    // button is silenced. Without an audio manager only the flame changes.
    if (AudioManager* audio = AudioManager::Instance())
        audio->PlayCandleSe();
}

// ---- presenter

void LibraryPresenter::SubscribeModel() {
    LibraryView& view = GetView();
    GetModel().OnToggleRareBossAppearance = [&view] { view.OnToggleRareBossAppearance(); };
}

void LibraryPresenter::SubscribeView() {
    using MonsterCollection::MonsterCollectionType;
    using PetCollectionScene::PetCollectionType;
    LibraryModel& model = GetModel();
    LibraryView& view = GetView();
    // The back key and the on-screen back button share one action, so both leave for Home in the
    // same way.
    view.SetOnPushBackKey([&model] { model.TransitionToHome(); });
    view.BackButton->SetOnPointerClickCallback([&model] { model.TransitionToHome(); });
    view.ShowRankingButton->SetOnPointerClickCallback([&model] { model.ShowRanking(); });
    view.ToggleRareBossAppearanceButton->SetOnPointerClickCallback(
        [&model] { model.ConfirmToToggleRareBossAppearance(); });
    view.AddNormalMonsterCollectionSceneButton->SetOnPointerClickCallback(
        [&model] { model.AddMonsterCollectionScene(MonsterCollectionType::Normal); });
    view.AddBugMonsterCollectionSceneButton->SetOnPointerClickCallback(
        [&model] { model.AddMonsterCollectionScene(MonsterCollectionType::Bug); });
    view.AddNormalPetCollectionSceneButton->SetOnPointerClickCallback(
        [&model] { model.AddPetCollectionScene(PetCollectionType::Normal); });
    view.AddHardPetCollectionSceneButton->SetOnPointerClickCallback(
        [&model] { model.AddPetCollectionScene(PetCollectionType::Hard); });
    view.CreditRollButton->SetOnPointerClickCallback([&model] { model.TransitionToCreditRoll(); });
}

// ---- layout

namespace {

constexpr engine::Color White = engine::Color::White();
constexpr engine::Vec2 PlateSize{236, 150};

void BuildMascot(engine::Object& canvas, LibraryView& view) {
    engine::Object* o = UiFactory::Centered(canvas, "CharaUi", {200, 230}, {-150, 180});
    auto* ui = o->AddComponent<CharaUi>();
    engine::Object* figure = UiFactory::Centered(*o, "_charaSkeleton", {0, 0}, {0, -110});
    ui->_charaSkeleton = figure->AddComponent<engine::SkeletonGraphic>();
    // The figure ignores touches, so taps reach the transparent button rectangle that covers the
    // whole 200 by 230 area.
    ui->_charaSkeleton->SetRaycastTarget(false);
    // A missing or broken figure costs only the picture: the warning is logged and the balloon,
    // its lines and the tap area are still built.
    try {
        SkeletonAssetCache::Setup(*ui->_charaSkeleton, "library_mascot");
        SkeletonExtension::PlayAnimation(*ui->_charaSkeleton, "wait", true);
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string("the library mascot has no figure: ") + e.what());
    }
    engine::Object* button = UiFactory::Stretched(*o, "_charaButton");
    auto* hit = UiFactory::AddRect(*button, engine::Color(1, 1, 1, 0), true);
    ui->_charaButton = button->AddComponent<VnButton>();
    ui->_charaButton->SetTargetGraphic(hit);
    ui->_charaButton->ChangeSe(VnButton::SeType::None);

    engine::Object* balloon = UiFactory::Centered(canvas, "_balloonRoot", {290, 96}, {-40, 316});
    balloon->Transform().SetPivot({0.1f, 0.2f});
    ScreenParts::Skinned(*balloon, "balloon", White);
    ui->_balloonRoot = balloon;
    engine::Object* voice = UiFactory::Stretched(*balloon, "_voiceText", 16, 24, 16, 10);
    ui->_voiceText = UiFactory::AddLabel(*voice, "", 18, UiPalette::BodyText,
                                         engine::TextAlign::MiddleCenter, true);
    // The style is edited as a local copy and takes effect only through SetStyle. Auto-sizing down
    // to 12 helps longer translations fit the balloon.
    engine::TextStyle style = ui->_voiceText->Style();
    style.autoSize = true;
    style.minFontSize = 12;
    ui->_voiceText->SetStyle(style);
    view._charaUi = ui;
}

// A collection's plate: its picture with the collection's name across the bottom.
VnButton* Plate(const ShopArt& art, engine::Object& parent, const std::string& name,
                engine::Vec2 offset, const std::string& sprite, const std::string& textKey) {
    // The plate image is both the frame and the button's touch target, so the whole 236 by 150
    // area reacts, not just the name.
    engine::Object* o = UiFactory::Centered(parent, name, PlateSize, offset);
    engine::Image* plate = ScreenParts::Skinned(*o, "panel_cell", White);
    plate->SetType(engine::Image::Type::Sliced);
    plate->SetRaycastTarget(true);
    art.Picture(*o, "Picture", sprite, 4);
    auto* button = o->AddComponent<VnButton>();
    button->SetTargetGraphic(plate);
    // The band is 220 wide and 38 high. Centred 50 below the middle, it spans -69 to -31 and so
    // ends 6 units above the plate's lower edge at -75.
    engine::Object* band = UiFactory::Centered(*o, "Band", {PlateSize.x - 16, 38}, {0, -50});
    UiFactory::AddRect(*band, engine::Color(0.1f, 0.08f, 0.2f, 0.7f));
    engine::Text* label =
        ScreenParts::Label(*band, "Label", {PlateSize.x - 24, 34}, {0, 0}, 20, White);
    engine::TextStyle style = label->Style();
    style.autoSize = true;
    label->SetStyle(style);
    LocalizedText::Attach(label->GetObject(), textKey);
    return button;
}

}  // namespace

// Model, view and presenter sit on one root object, while everything drawn hangs under a second
// root, the canvas, which the view is told about.
void Build(engine::Scene& scene) {
    engine::Object* root = engine::Object::CreateRoot("LibraryScene", scene);
    root->AddComponent<LibraryModel>();
    auto* view = root->AddComponent<LibraryView>();
    root->AddComponent<BackKeyActionRegister>();
    root->AddComponent<LibraryPresenter>();
    const ShopArt& art = *ShopArt::Attach(*root, "library");
    engine::Object* canvas = engine::Object::CreateRoot("Canvas", scene);
    view->SetUiCanvas(canvas->AddComponent<engine::Canvas>());

    engine::Object* background = UiFactory::Stretched(*canvas, "_background");
    UiFactory::AddRect(*background, engine::Color::FromBytes(74, 52, 44));
    art.Picture(*background, "Picture", "library_bg");

    engine::Object* header = UiFactory::Centered(*canvas, "Header", {540, 80}, {0, 440});
    ScreenParts::Skinned(*header, "header_band", UiPalette::TitleBand);
    view->BackButton = ScreenParts::Button(*header, "BackButton", {64, 64}, {-232, 0}, "back", "");
    engine::Text* title = ScreenParts::Label(*header, "_titleText", {300, 50}, {0, 0}, 32, White);
    LocalizedText::Attach(title->GetObject(), "li_title");
    view->ShowRankingButton =
        ScreenParts::IconButton(*header, "ShowRankingButton", {60, 60}, {232, 0}, "icon_ranking");

    BuildMascot(*canvas, *view);

    // The candle: out, with its flame over it while rare bosses may appear.
    engine::Object* candle =
        UiFactory::Centered(*canvas, "ToggleRareBossAppearanceButton", {110, 170}, {170, 120});
    // Fully transparent but touchable: it gives the button one tap area of 110 by 170, whichever
    // candle picture shows.
    auto* candleHit = UiFactory::AddRect(*candle, engine::Color(1, 1, 1, 0), true);
    art.Picture(*candle, "CandleOut", "candle_out")->SetPreserveAspect(true);
    // The unlit candle stays in place at all times; the view switches only this object, which
    // covers the same area with the lit picture.
    view->RareBossAppearanceOnRoot = UiFactory::Stretched(*candle, "RareBossAppearanceOnRoot");
    art.Picture(*view->RareBossAppearanceOnRoot, "CandleLit", "candle_lit")
        ->SetPreserveAspect(true);
    view->ToggleRareBossAppearanceButton = candle->AddComponent<VnButton>();
    view->ToggleRareBossAppearanceButton->SetTargetGraphic(candleHit);

    // Two rows of plates: monsters, then pets; the Bug and hard ones on the right.
    engine::Object* shelf = UiFactory::Centered(*canvas, "Collections", {500, 330}, {0, -125});
    view->AddNormalMonsterCollectionSceneButton =
        Plate(art, *shelf, "AddNormalMonsterCollectionSceneButton", {-124, 82},
              "library_plate_monster", "li_monster_collection");
    // This wrapper carries the position, so the plate inside sits at zero. The view hides the
    // wrapper while the Bug stages have not appeared.
    view->_bugMonsterListRoot =
        UiFactory::Centered(*shelf, "_bugMonsterListRoot", PlateSize, {124, 82});
    view->AddBugMonsterCollectionSceneButton =
        Plate(art, *view->_bugMonsterListRoot, "AddBugMonsterCollectionSceneButton", {0, 0},
              "library_plate_bug_monster", "li_bug_monster_collection");
    view->AddNormalPetCollectionSceneButton =
        Plate(art, *shelf, "AddNormalPetCollectionSceneButton", {-124, -82}, "library_plate_pet",
              "li_pet_collection");
    // Wrapped like the Bug plate, which keeps the two conditions apart: the view switches the
    // wrapper by Bug stage and the button inside by whether the pet scene is built.
    view->_hardPetListRoot = UiFactory::Centered(*shelf, "_hardPetListRoot", PlateSize, {124, -82});
    view->AddHardPetCollectionSceneButton =
        Plate(art, *view->_hardPetListRoot, "AddHardPetCollectionSceneButton", {0, 0},
              "library_plate_hard_pet", "li_hard_pet_collection");

    // Above the bottom band (84 units), where the banner advert lies.
    view->CreditRollButton = ScreenParts::Button(*canvas, "CreditRollButton", {260, 60}, {0, -340},
                                                 "purple", "li_credit_roll");
}

}  // namespace quorbit::Library
