/*
 * Runs the title screen, from its fade-in through the login to the move to the next scene, along
 * with the steps for moving data to another device. A tap goes from the view through the presenter
 * to the model, whose login coroutine fetches the app condition, has it checked, and then either
 * reports the failure back to the view or sets the server time, updates the save and changes
 * scene. While a login runs, one blocker and one loading layer are up, and _blockersRaised records
 * whether the model still has to lower them.
 */
#include "scenes/progression/title/TitleScene.h"

#include "core/AssetPaths.h"
#include "data/TransferBlob.h"
#include "data/network/ApiRequestSchema.h"
#include "data/network/ApiResponseSchema.h"
#include "data/network/HttpRequestUtil.h"
#include "data/network/UrlManager.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Platform.h"
#include "engine/core/Scheduler.h"
#include "engine/sdl/Application.h"
#include "engine/sdl/AtlasLoader.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RichText.h"
#include "player/ServerTime.h"
#include "player/UserData.h"
#include "scenes/UnbuiltScenes.h"
#include "scenes/common/ScreenParts.h"
#include "scenes/progression/asset_download/AssetDownloadEntry.h"
#include "scenes/progression/migration/IssuedMigrationInfoScene.h"
#include "scenes/progression/title/TitleMigrationSelectPopup.h"
#include "services/AppUtil.h"
#include "services/audio/AudioManager.h"
#include "services_ui/ads/AdManager.h"
#include "ui/UiFactory.h"
#include "ui/animation/TweenExtension.h"
#include "ui/front/FrontCanvas.h"
#include "ui/widgets/LocalizedText.h"

namespace quorbit::TitleScene {

// ---- model

void TitleModel::Login() {
    // The flag is set inside the routine, not here, so a login that ends at the handed-over check
    // leaves it false.
    if (_isLoggingIn)
        return;
    LoginRoutine(engine::Handle<TitleModel>(this)).Forget();
}

// Works through a handle instead of the object itself, because the title can be unloaded at either
// co_await. After each one the handle has to be checked before the model is used again; a new
// co_await needs the same check.
engine::Task<void> TitleModel::LoginRoutine(engine::Handle<TitleModel> self) {
    UserData& user = UserData::Instance();
    // Comes before the flags and the blocker are raised, so returning here leaves nothing to undo.
    if (user.IsIssuedMigrationInfo()) {
        // The data went to another device: only the migration information is left.
        AddIssuedMigrationInfoScene();
        co_return;
    }
    engine::Log::Info("login: reading the app condition");
    self->_isLoggingIn = true;
    // Must change together with the two Add calls below: it tells LowerLoginBlockers that one of
    // each is waiting to be taken down.
    self->_blockersRaised = true;
    FrontCanvas::AddBlocker();
    FrontCanvas::AddLoadingLayer();

    const auto response = co_await HttpRequestUtil::Get(UrlManager::AppCondition());
    if (!self.GetIfExists())
        co_return;  // the scene went while the GET ran; its end lowered the pair
    const LoginCheckResult check =
        TitleLoginCheck::Evaluate(response, QUORBIT_APP_VERSION, user.ConflictableUserId());
    if (check.failure) {
        self->OnFailToLogin(*check.failure, check.appCondition);
        co_return;
    }
    // Reached only by a login that passed; a failed result holds 0 here, which must not become the
    // clock.
    ServerTime::Instance().SetServerTime(check.serverUnixTime);
    co_await engine::WaitForSeconds{WaitAfterCheckSeconds};
    if (!self.GetIfExists())
        co_return;
    MakeUserDataCompatibility();
    FrontCanvas::AddPersistentCache();
    // The callback may run after the title has gone, and so may the inner one, so each checks the
    // handle for itself. In both cases a missing title simply means that no scene is loaded from
    // here.
    AdManager::Instance().Init([self] {
        if (!self.GetIfExists())
            return;
        // The bundles this device lacks are offered first; without any, Home.
        AssetDownloadEntry::AfterLogin([self](const std::string& sceneName,
                                              std::function<void(Model&)> setUp) {
            if (TitleModel* model = self.GetIfExists())
                model->TransitionAfterLogin(sceneName, std::move(setUp));
        }).Forget();
    });
}

void TitleModel::TransitionToHome() {
    TransitionAfterLogin("Home", {});
}

void TitleModel::TransitionAfterLogin(const std::string& sceneName,
                                      std::function<void(Model&)> setUp) {
    if (!UnbuiltScenes::CheckLoadable(sceneName)) {
        // Nothing to go to yet: the title stays usable.
        LowerLoginBlockers();
        _isLoggingIn = false;
        return;
    }
    const engine::Handle<TitleModel> self(this);
    SceneLoader::Instance().TransitionScene(sceneName, [self, setUp](Model& next) {
        // The next scene's model is set up before the loading layer goes down. TransitionToHome
        // passes an empty function, hence the test.
        if (setUp)
            setUp(next);
        // The title is gone by now; the pair it raised goes down once.
        if (TitleModel* model = self.GetIfExists())
            model->LowerLoginBlockers();
        else {
            FrontCanvas::ReduceBlocker();
            FrontCanvas::ReduceLoadingLayer();
        }
    });
    // The pair now belongs to the transition's callback.
    _blockersRaised = false;
}

void TitleModel::LowerLoginBlockers() {
    // Makes a second call do nothing: after a failed login has lowered the pair, the title's
    // OnDestroy does not lower it again and take away a blocker that someone else raised.
    if (!_blockersRaised)
        return;
    _blockersRaised = false;
    FrontCanvas::ReduceBlocker();
    FrontCanvas::ReduceLoadingLayer();
}

void TitleModel::OnDestroy() {
    // A title unloaded mid-login gives the blocker and the loading layer back.
    LowerLoginBlockers();
    Model::OnDestroy();
}

// Opens the popup that fits the reason, then gives the screen back: the blockers go down and the
// login flag is cleared before the callback, so the title can already take a new login when the
// view hears of the failure.
void TitleModel::OnFailToLogin(LoginFailureType type,
                               const std::optional<AppConditionData>& condition) {
    const auto text = [](const char* key) { return LocalizedString::Instance().Get(key); };
    switch (type) {
        // Also shown for an unusable Date, an unreadable record or a malformed version, since the
        // check reports all of these as network errors; the log tells them apart.
        case LoginFailureType::NetworkError:
            FrontCanvas::OpenMessagePopup(text("co_network_failure_title"),
                                          text("co_network_failure_body"));
            break;
        case LoginFailureType::InMaintenance: {
            // The admin writes plain text; markup in it is shown as written.
            std::string body =
                condition ? engine::RichText::Escape(condition->maintenance_message) : "";
            const std::int64_t end = condition ? condition->maintenance_finished_at : 0;
            // If the end time cannot be filled in, the estimate is an empty string and the popup
            // shows the admin's message followed by a bare line break.
            body += "\n" + ParseMaintenanceEstimatedFinishedAt(end);
            FrontCanvas::OpenMessagePopup(text("api_maintenance_title"), body);
            break;
        }
        case LoginFailureType::RequiredClientUpdate:
            FrontCanvas::OpenMessagePopup(
                std::nullopt, text("api_required_client_update"), std::nullopt, std::nullopt, [] {
                    // Finding the address and opening it can both fail. Either failure is only
                    // logged, so no standard exception leaves the popup's callback.
                    try {
                        const std::string url = UrlManager::Store(false);
                        std::string why;
                        if (!engine::Platform::Current().OpenUrl(url, &why))
                            engine::Log::Warning("the store page " + url +
                                                 " could not be opened: " + why);
                    } catch (const std::exception& e) {
                        engine::Log::Warning(std::string("the store page could not be opened: ") +
                                             e.what());
                    }
                });
            break;
        case LoginFailureType::BannedUser:
            FrontCanvas::OpenMessagePopup(std::nullopt, text("ti_banned"));
            break;
    }
    LowerLoginBlockers();
    _isLoggingIn = false;
    if (OnFailToLoginCallback)
        OnFailToLoginCallback();
}

std::string TitleModel::ParseMaintenanceEstimatedFinishedAt(std::int64_t unixSeconds) {
    return ModelServices::FillMaintenanceEnd(LocalizedString::Instance().Get("api_maintenance_end"),
                                             unixSeconds)
        .value_or("");
}

// Brings the loaded save up to date after the login checks and before the next scene is chosen. It
// runs on every login that gets this far, so a step added here must cope with data it has already
// treated, and it belongs before Save or its changes are not written by it.
void TitleModel::MakeUserDataCompatibility() {
    UserData& user = UserData::Instance();
    user.MissionData().InitTotalProgressOnLogin();
    user.PetData().SetPetIdForInvalidPet();
    user.PetData().AddHatchedMonsterIdRecord();
    user.PetData().SetExplorationChangeableRandomRewardForInvalidPet();
    user.PetData().SetChallengeDefaultParameterForInvalidPet();
    user.Save();
}

void TitleModel::OnPushBackKey() {
    AppUtil::Quit();
}

void TitleModel::OnClickIssueMigrationPasswordButton() {
    const auto text = [](const char* key) { return LocalizedString::Instance().Get(key); };
    const engine::Handle<TitleModel> self(this);
    FrontCanvas::OpenConfirmPopup(
        text("ti_migration_issue_confirm_title"), text("ti_migration_issue_confirm_body"),
        text("ti_migration_issue_confirm_notice"), std::nullopt, std::nullopt, {}, [self] {
            // The player may answer after the title has gone; then nothing is sent.
            if (TitleModel* model = self.GetIfExists())
                model->SendIssueMigrationOneTimePasswordApi();
        });
}

void TitleModel::SendIssueMigrationOneTimePasswordApi() {
    UserData& user = UserData::Instance();
    // Refuses a second request once the information is stored or while one is still running, so
    // confirming twice sends one request.
    if (user.IsIssuedMigrationInfo() || _isIssuingMigration)
        return;
    _isIssuingMigration = true;
    // Carries the whole serialized save as a transfer blob, with the level and the user id beside
    // it. A player without an id sends an empty string.
    const Network::ApiRequestSchema::IssueMigrationOneTimePassword request(
        TransferBlob::Build(user.SerializedString()), user.BattleBaseData().Level(),
        user.ConflictableUserId().value_or(""));
    const engine::Handle<TitleModel> self(this);
    // Both outcomes of the request must call this; a path that left it out would keep issuing
    // blocked for as long as this title exists.
    const auto done = [self] {
        if (TitleModel* model = self.GetIfExists())
            model->_isIssuingMigration = false;
    };
    SendApi(
        ApiType::IssueMigrationOneTimePassword, request,
        [done](const Network::ApiRequest& answer) {
            done();
            const auto response = answer.DeserializeResponse<
                Network::ApiResponseSchema::IssueMigrationOneTimePassword>();
            // An unreadable or incomplete answer stores nothing. The running flag is already
            // cleared by then, so the player can try again.
            if (!response || !response->IsComplete())
                return;
            // Saved before the scene is added, because that scene is filled from UserData and not
            // from the response. Neither step uses the model, so they also work if the title has
            // gone when this callback runs.
            UserData::Instance().SaveMigrationInfo(response->migration_id,
                                                   response->migration_password);
            AddIssuedMigrationInfoScene();
        },
        [done](const ApiError&) { done(); });
}

void TitleModel::OnClickMigrateUserDataButton() {
    const auto text = [](const char* key) { return LocalizedString::Instance().Get(key); };
    FrontCanvas::OpenConfirmPopup(text("ti_migration_confirm_title"),
                                  text("ti_migration_confirm_body"), std::nullopt, std::nullopt,
                                  std::nullopt, {}, [] {
                                      // Checked when the player confirms, so the question is shown
                                      // first even if the scene cannot be loaded.
                                      if (UnbuiltScenes::CheckLoadable("MigrateUserData"))
                                          SceneLoader::Instance().AddScene("MigrateUserData");
                                  });
}

void TitleModel::AddIssuedMigrationInfoScene() {
    if (!UnbuiltScenes::CheckLoadable("IssuedMigrationInfo"))
        return;
    SceneLoader::Instance().AddScene("IssuedMigrationInfo", [](Model& model) {
        const UserData& user = UserData::Instance();
        if (auto* info = dynamic_cast<IssuedMigrationInfoScene::IssuedMigrationInfoModel*>(&model))
            info->InitInfo(user.IssuedMigrationId().value_or(""),
                           user.IssuedMigrationPassword().value_or(""));
    });
}

// ---- view

void TitleView::Init() {
    // Once the data has been handed over, both corner buttons stay hidden, and a tap to log in
    // leads to the issued information instead.
    const bool handedOver = UserData::Instance().IsIssuedMigrationInfo();
    // A screen that is not built leaves its button hidden.
    AddSettingSceneButton->GetObject().SetActive(!handedOver && UnbuiltScenes::IsBuilt("Setting"));
    ShowMigrationSelectPopupButton->GetObject().SetActive(
        !handedOver && UnbuiltScenes::IsBuilt("MigrateUserData"));
    InitTapToStart();
    PlayFadeInAnimation();
    UpdateLogoImage();
    AppVersionText->SetText(std::string("Version: ") + QUORBIT_APP_VERSION);
    DebugText->SetActive(false);
}

void TitleView::ShowMigrationSelectPopup() {
    // The presenter sets these two members after it connects the button that leads here. That
    // order does no harm, because they are read only at the tap.
    const auto issue = OnClickIssueMigrationPasswordButton;
    const auto migrate = OnClickMigrateUserDataButton;
    TitleMigrationSelectPopup* popup =
        FrontCanvas::AddObjectToForefrontInScene<TitleMigrationSelectPopup>(
            [](engine::Object& parent) { return TitleMigrationSelectPopup::Create(parent); });
    popup->Show(issue, migrate);
}

void TitleView::UpdateLogoImage() {
    // The logo follows the language the texts are shown in.
    const bool japanese = LocalizedString::Instance().CurrentLanguage() == "ja";
    // Every language other than Japanese gets the English logo. Without a loaded atlas both
    // sprites are null and the image is left as it is.
    const auto& sprite = japanese ? LogoJpSprite : LogoEnSprite;
    if (!sprite)
        return;
    LogoImage->SetSprite(sprite);
    LogoImage->SetColor(engine::Color::White());
    LogoImage->SetNativeSize();
}

// Puts back both things the text's animations change, its scale and its alpha. Each animation
// calls it first, so it starts from full size and full opacity wherever the last one stopped.
void TitleView::InitTapToStart() {
    TapToStartText->GetObject().Transform().SetLocalScale(1.0f);
    engine::Color c = TapToStartText->GetColor();
    c.a = 1;
    TapToStartText->SetColor(c);
}

void TitleView::PlayFadeInAnimation() {
    engine::Object& overlay = FadeInOverlay->GetObject();
    overlay.SetActive(true);
    engine::Color c = FadeInOverlay->GetColor();
    c.a = 1;
    FadeInOverlay->SetColor(c);
    auto tween = engine::Tweens::Fade(*FadeInOverlay, 0, FadeInDuration);
    tween->SetEase(engine::Ease::InSine);
    tween->SetLink(&overlay);
    const engine::Handle<TitleView> self(this);
    // The music and the blinking wait for the fade to end. The handle is checked because the view
    // may be gone by then.
    tween->OnComplete([self] {
        TitleView* view = self.GetIfExists();
        if (!view)
            return;
        if (AudioManager* audio = AudioManager::Instance())
            audio->PlayTitleBgm();
        view->FadeInOverlay->GetObject().SetActive(false);
        // The overlay takes no taps, so a login can start during the fade. Blinking now would
        // bring back the text which that tap has just hidden.
        if (!view->_tapToStartHidden)
            view->PlayTapToStartAnimation();
    });
    tween->Play();
}

void TitleView::PlayTapToStartAnimation() {
    engine::Object& text = TapToStartText->GetObject();
    // The old tween is stopped before the reset; left running, it would go on writing its own
    // alpha over the restored values.
    TweenExtension::Kill(text);
    InitTapToStart();
    _tapToStartHidden = false;
    auto blink = engine::Tweens::Fade(*TapToStartText, BlinkAlpha, BlinkDuration);
    blink->SetEase(engine::Ease::InCubic);
    // Minus one repeats without end, and Yoyo runs every second pass backwards, so the alpha
    // swings between 1 and BlinkAlpha until the tween is killed.
    blink->SetLoops(-1, engine::LoopType::Yoyo);
    TweenExtension::AddTo(blink, text)->Play();
}

void TitleView::PlayTapToStartHideAnimation() {
    engine::Object& text = TapToStartText->GetObject();
    TweenExtension::Kill(text);
    InitTapToStart();
    _tapToStartHidden = true;
    auto sequence = TweenExtension::CreateSequenceWithAddTo(text);
    sequence->Append(engine::Tweens::Fade(*TapToStartText, 0, HideDuration));
    // Join starts the scaling together with the fade, so both end after HideDuration; Append would
    // run it afterwards on text already invisible.
    sequence->Join(engine::Tweens::Scale(text.Transform(), HideScale, HideDuration));
    sequence->Play();
}

// ---- presenter

void TitlePresenter::SubscribeModel() {
    TitleView& view = GetView();
    const engine::Handle<TitleView> handle(&view);
    GetModel().OnChangeLocalizedSetting = [handle] {
        if (TitleView* v = handle.GetIfExists())
            v->UpdateLogoImage();
    };
    GetModel().OnFailToLoginCallback = [handle] {
        if (TitleView* v = handle.GetIfExists())
            v->OnFaiTolLogin();
    };
}

void TitlePresenter::SubscribeView() {
    TitleModel& model = GetModel();
    TitleView& view = GetView();
    view.SetOnPushBackKey([&model] { model.OnPushBackKey(); });
    view.LoginButton->SetOnPointerClickCallback([&model, &view] {
        // Login has its own guard, but without this one a second tap would restart the hide
        // animation during a running login.
        if (model.IsLoggingIn())
            return;
        view.PlayTapToStartHideAnimation();
        model.Login();
    });
    view.AddSettingSceneButton->SetOnPointerClickCallback([&model] { model.AddSettingScene(); });
    view.ShowMigrationSelectPopupButton->SetOnPointerClickCallback(
        [&view] { view.ShowMigrationSelectPopup(); });
    view.OnClickIssueMigrationPasswordButton = [&model] {
        model.OnClickIssueMigrationPasswordButton();
    };
    view.OnClickMigrateUserDataButton = [&model] { model.OnClickMigrateUserDataButton(); };
}

// ---- layout

namespace {

// Passes a missing atlas on as a missing sprite, so the layout can be built without a renderer.
std::shared_ptr<const engine::Sprite> SpriteOf(engine::SpriteAtlas* atlas, const char* name) {
    return atlas ? atlas->GetSprite(name) : nullptr;
}

std::unique_ptr<engine::SpriteAtlas> OpenAtlas(engine::Application& app) {
    return engine::AtlasLoader(app.Renderer(), AssetPaths::Root() + "/art").Load("title");
}

// The atlas opened ahead of the next Build, with its pages decoding.
struct Ahead {
    std::unique_ptr<engine::SpriteAtlas> atlas;
    std::shared_ptr<engine::SpriteAtlas::PagesAhead> pages;
};
// One slot shared by DecodePagesAhead, which fills it, and Build, which empties it.
Ahead& OpenedAhead() {
    static Ahead ahead;
    return ahead;
}

}  // namespace

void DecodePagesAhead() {
    engine::Application* app = engine::Application::Current();
    // A filled slot is kept, so calling this twice before Build decodes once.
    if (!app || !app->Renderer() || OpenedAhead().atlas)
        return;
    try {
        Ahead ahead;
        ahead.atlas = OpenAtlas(*app);
        ahead.pages = ahead.atlas->DecodeAhead({"title_bg", "logo_ja", "logo_en"});
        // Stored only when opening and starting the decode have both succeeded; an exception
        // before this line leaves the slot empty.
        OpenedAhead() = std::move(ahead);
    } catch (const engine::Exception&) {
        // Build opens the atlas again, and reports what is wrong with it as always.
    }
}

void Build(engine::Scene& scene) {
    engine::Object* root = engine::Object::CreateRoot("TitleScene", scene);
    root->AddComponent<TitleModel>();
    auto* view = root->AddComponent<TitleView>();
    root->AddComponent<BackKeyActionRegister>();
    root->AddComponent<TitlePresenter>();

    // Its pages decoded ahead (a decode that failed throws here, as a load would).
    Ahead ahead = std::move(OpenedAhead());
    // Leaves the slot empty for the next title, which opens its own atlas unless DecodePagesAhead
    // has run again.
    OpenedAhead() = {};
    if (engine::Application* app = engine::Application::Current(); app && app->Renderer())
        view->Atlas = ahead.atlas ? std::move(ahead.atlas) : OpenAtlas(*app);
    engine::SpriteAtlas* atlas = view->Atlas.get();
    view->LogoJpSprite = SpriteOf(atlas, "logo_ja");
    view->LogoEnSprite = SpriteOf(atlas, "logo_en");

    engine::Object* canvasObject = engine::Object::CreateRoot("Canvas", scene);
    view->SetUiCanvas(canvasObject->AddComponent<engine::Canvas>());

    engine::Object* background = UiFactory::Stretched(*canvasObject, "Background");
    auto* backgroundImage = background->AddComponent<engine::Image>();
    backgroundImage->SetRaycastTarget(false);
    // Without the picture, a flat sky-like colour fills the background.
    if (auto sprite = SpriteOf(atlas, "title_bg"))
        backgroundImage->SetSprite(sprite);
    else
        backgroundImage->SetColor(engine::Color::FromBytes(120, 190, 240));

    engine::Object* logo = UiFactory::Centered(*canvasObject, "Logo", {480, 240}, {0, 290});
    view->LogoImage = logo->AddComponent<engine::Image>();
    view->LogoImage->SetRaycastTarget(false);
    view->LogoImage->SetPreserveAspect(true);

    // The full-screen login button: a tap anywhere.
    engine::Object* login = UiFactory::Stretched(*canvasObject, "LoginButton");
    // Invisible at alpha 0, but it still takes taps because of the last argument.
    auto* loginHit = UiFactory::AddRect(*login, engine::Color(1, 1, 1, 0), true);
    (void)loginHit;
    view->LoginButton = login->AddComponent<VnButton>();
    view->LoginButton->ChangeSe(VnButton::SeType::Ok);

    engine::Object* tap =
        UiFactory::Centered(*canvasObject, "TapToStart", {460, 60}, {-0.0f, -250});
    view->TapToStartText = UiFactory::AddLabel(*tap, "", 34, engine::Color::White(),
                                               engine::TextAlign::MiddleCenter, false);
    LocalizedText::Attach(*tap, "title_tap_to_start");

    // The insets 12 and 920 leave a strip 28 high on a screen 960 high.
    engine::Object* version = UiFactory::Stretched(*canvasObject, "AppVersion", 16, 12, 16, 920);
    view->AppVersionText = UiFactory::AddLabel(*version, "", 20, engine::Color::White(),
                                               engine::TextAlign::MiddleRight, false);

    // Both corner buttons are created after the full-screen login button, so they lie above it and
    // a tap on them does not start a login.
    view->AddSettingSceneButton = ScreenParts::IconButton(*canvasObject, "AddSettingSceneButton",
                                                          {72, 72}, {220, 420}, "icon_settings");
    view->ShowMigrationSelectPopupButton = ScreenParts::IconButton(
        *canvasObject, "_showMigrationSelectPopupButton", {72, 72}, {-220, 420}, "icon_transfer");

    engine::Object* debug = UiFactory::Stretched(*canvasObject, "DebugText", 16, 880, 16, 40);
    UiFactory::AddLabel(*debug, "", 18, engine::Color::White(), engine::TextAlign::UpperLeft);
    view->DebugText = debug;

    engine::Object* overlay = UiFactory::Stretched(*canvasObject, "FadeInOverlay");
    // Created last, so it covers the whole screen in black until the view fades it out. It is no
    // tap target, which lets a tap reach the login button underneath.
    view->FadeInOverlay = UiFactory::AddRect(*overlay, engine::Color(0, 0, 0, 1), false);
}

}  // namespace quorbit::TitleScene
