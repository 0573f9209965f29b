// The title screen, the game's first scene: the logo in the player's language, the app
// version and a blinking tap-to-start; a tap anywhere logs in. The login reads the
// app-condition file of the content server (its Date answer sets the game clock), checks
// the version, maintenance and the ban in that order, repairs the older save, starts the
// adverts, offers the story bundles the device lacks ("AssetDownload") and replaces the
// title by Home. Each refusal is its own popup, after which a
// new tap logs in again from the start. The back key quits.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/SceneBases.h"
#include "data/network/AppConditionData.h"
#include "engine/core/Scene.h"
#include "engine/core/Task.h"
#include "engine/sdl/SpriteAtlas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "scenes/progression/title/TitleLoginCheck.h"
#include "ui/button/VnButton.h"

namespace quorbit::TitleScene {

class TitleModel : public Model {
public:
    static constexpr double WaitAfterCheckSeconds = 0.5;

    void Init() override {}
    // The login routine, fire and forget; a login already under way ignores the call.
    void Login();
    void TransitionToHome();
    // Replaces the title by the scene a login leads to (Home, or the bundle download);
    // `setUp` gets the new scene's model before its Init.
    void TransitionAfterLogin(const std::string& sceneName, std::function<void(Model&)> setUp);
    void OnFailToLogin(LoginFailureType type, const std::optional<AppConditionData>& condition);
    // The maintenance end in the device's local time ("api_maintenance_end" filled).
    static std::string ParseMaintenanceEstimatedFinishedAt(std::int64_t unixSeconds);
    // The repairs of an older save, then a save.
    static void MakeUserDataCompatibility();
    void OnPushBackKey();

    // ---- moving the data to another device
    // The confirmation of issuing a code; OK sends the request.
    void OnClickIssueMigrationPasswordButton();
    // Uploads the whole state and keeps the code it gets back, then shows it. Nothing
    // happens once a code is issued or while a request is under way.
    void SendIssueMigrationOneTimePasswordApi();
    // The confirmation of entering a code; OK opens the entry popup.
    void OnClickMigrateUserDataButton();
    // The screen that shows the issued code (the one way on from a handed-over device).
    static void AddIssuedMigrationInfoScene();

    bool IsLoggingIn() const { return _isLoggingIn; }

    std::function<void()> OnFailToLoginCallback;
    std::function<void()> OnChangeLocalizedSetting;

    std::string TypeName() const override { return "quorbit::TitleScene::TitleModel"; }

protected:
    void OnDestroy() override;

private:
    static engine::Task<void> LoginRoutine(engine::Handle<TitleModel> self);
    // Lowers the blocker and the loading layer of a login once.
    void LowerLoginBlockers();

    bool _isLoggingIn = false;
    bool _blockersRaised = false;
    bool _isIssuingMigration = false;
};

class TitleView : public View {
public:
    static constexpr float FadeInDuration = 0.7f;
    static constexpr float BlinkDuration = 0.6f;
    static constexpr float BlinkAlpha = 0.4f;
    static constexpr float HideDuration = 0.3f;
    static constexpr float HideScale = 1.5f;

    void Init() override;
    void UpdateLogoImage();
    void InitTapToStart();
    void PlayFadeInAnimation();
    void PlayTapToStartAnimation();
    void PlayTapToStartHideAnimation();
    void OnFaiTolLogin() { PlayTapToStartAnimation(); }
    // The migration select popup in front of the title, with the view's two actions.
    void ShowMigrationSelectPopup();

    VnButton* LoginButton = nullptr;
    VnButton* AddSettingSceneButton = nullptr;
    VnButton* ShowMigrationSelectPopupButton = nullptr;
    engine::Text* TapToStartText = nullptr;
    engine::Image* LogoImage = nullptr;
    engine::Image* FadeInOverlay = nullptr;
    engine::Text* AppVersionText = nullptr;
    engine::Object* DebugText = nullptr;
    std::shared_ptr<const engine::Sprite> LogoJpSprite;
    std::shared_ptr<const engine::Sprite> LogoEnSprite;
    std::unique_ptr<engine::SpriteAtlas> Atlas;

    std::function<void()> OnClickIssueMigrationPasswordButton;
    std::function<void()> OnClickMigrateUserDataButton;

    std::string TypeName() const override { return "quorbit::TitleScene::TitleView"; }

private:
    // The tap-to-start text is hidden for a login; the fade-in's end must not bring the
    // blink back over it.
    bool _tapToStartHidden = false;
};

class TitlePresenter : public Presenter<TitleModel, TitleView> {
protected:
    void Init() override {}
    void SubscribeModel() override;
    void SubscribeView() override;
};

// Builds the scene's objects.
void Build(engine::Scene& scene);
// Opens the title's atlas and decodes its pages on threads of their own while the game goes
// on starting (the master data loads meanwhile); the next Build takes the atlas, and makes
// the pages' textures from what was decoded. Main thread, once the application's renderer
// exists; without one it does nothing.
void DecodePagesAhead();

}  // namespace quorbit::TitleScene
