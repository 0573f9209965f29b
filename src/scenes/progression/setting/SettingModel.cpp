/*
 * Carries out what the player does on the settings popup: values go to the mixer, the platform or
 * the notification helper, are stored in UserData, and are reported through callbacks that may be
 * unset. The model keeps no copy of a setting, so a switch stores its new state before it calls
 * back, because the listener reads it again from the source. A volume takes two steps, a Change
 * call that is only heard and a Fix call that saves. Init subscribes to the app's pause events,
 * and OnDestroy must end that subscription.
 */
#include "scenes/progression/setting/SettingModel.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "data/network/UrlManager.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Task.h"
#include "player/ServerTime.h"
#include "player/UserData.h"
#include "player/challenge/UserChallengeData.h"
#include "scenes/UnbuiltScenes.h"
#include "scenes/battle/BattleModel.h"
#include "scenes/home/home/HomeScene.h"
#include "scenes/progression/title/TitleScene.h"
#include "scenes/progression/webview/WebViewScene.h"
#include "services/PlatformCalls.h"
#include "services/audio/AudioManager.h"
#include "ui/front/BlockerScope.h"
#include "ui/front/FrontCanvas.h"
#include "ui/widgets/LocalizedText.h"

namespace quorbit::Setting {

namespace {

// The switches' buttons are built with no sound of their own, so this is the one tap heard.
void PlayTapSE() {
    if (AudioManager* audio = AudioManager::Instance())
        audio->PlayTapSE();
}

// After a resume: the switches are read again a moment later (the player may come back
// from the system's settings). The blocker is held until then, and let go even when the
// popup closed meanwhile.
engine::Task<void> RereadAfterResume(engine::Handle<SettingModel> self) {
    // Lives in the coroutine's frame, so it spans the wait and goes when the coroutine ends,
    // whichever way the check below turns out.
    BlockerScope blocker;
    co_await engine::WaitForSecondsRealtime(SettingModel::ResumeRereadDelay);
    if (SettingModel* model = self.GetIfExists(); model && model->OnChangeNotificationSetting)
        model->OnChangeNotificationSetting();
}

}  // namespace

void SettingModel::Init() {
    // The callback holds a handle instead of this, so a pause event arriving after the model is
    // gone finds nothing and does nothing.
    const engine::Handle<SettingModel> self(this);
    _pauseSubscription = engine::AppLifecycle::SubscribePause([self](bool paused) {
        if (SettingModel* model = self.GetIfExists())
            model->OnApplicationPause(paused);
    });
}

void SettingModel::OnDestroy() {
    engine::AppLifecycle::Unsubscribe(_pauseSubscription);
    Model::OnDestroy();
}

void SettingModel::OnApplicationPause(bool paused) {
    if (paused)
        return;
    RereadAfterResume(engine::Handle<SettingModel>(this)).Forget();
}

float SettingModel::ShownVolumeRate(float rate) {
    // Tested before the clamp, because std::clamp hands a NaN back unchanged and the percent text
    // would then cast it to int, which is undefined. Otherwise 1.3 becomes 1 and -0.2 becomes 0.
    if (std::isnan(rate))
        return 0;
    return std::clamp(rate, 0.0f, 1.0f);
}

// ---- volumes

void SettingModel::ChangeBgmVolume(float volumeRate) {
    // The mixer comes first: the listener colours the rate text by asking the audio manager
    // whether the sound is on, so the other order would show the state before this move.
    if (AudioManager* audio = AudioManager::Instance())
        audio->SetBgmVolumeRate(volumeRate);
    if (OnChangeBgmVolume)
        OnChangeBgmVolume(volumeRate);
}

// Called when the slider is let go, so a whole drag costs one save instead of one per step. The
// mixer already has the value from ChangeBgmVolume.
void SettingModel::FixBgmVolumeRate(float volumeRate) {
    UserData& user = UserData::Instance();
    user.SetBgmVolumeRate(volumeRate);
    user.Save();
}

void SettingModel::ChangeSeVolume(float volumeRate) {
    if (AudioManager* audio = AudioManager::Instance())
        audio->SetSeVolumeRate(volumeRate);
    if (OnChangeSeVolume)
        OnChangeSeVolume(volumeRate);
}

void SettingModel::FixSeVolumeRate(float volumeRate) {
    UserData& user = UserData::Instance();
    user.SetSeVolumeRate(volumeRate);
    user.Save();
    // A sample of the new level.
    if (AudioManager* audio = AudioManager::Instance())
        audio->PlayDefeatSE();
}

// ---- switches

void SettingModel::ToggleLanguage() {
    PlayTapSE();
    UserData& user = UserData::Instance();
    // Flipped before anything is relabelled, since the passes below load their texts again from
    // the language now in force.
    user.ToggleLanguageSetting();
    user.Save();
    const SceneLoader& loader = SceneLoader::Instance();
    loader.InvokeAllSceneViewCallback([](View& view) {
        engine::Canvas* canvas = view.UiCanvas();
        if (!canvas)
            return;
        std::vector<LocalizedText*> labels;
        canvas->GetObject().GetComponentsInChildren(labels, true);
        for (LocalizedText* label : labels)
            label->LoadText();
    });
    // The second pass is for the screens that have a language hook of their own besides their
    // LocalizedText labels. A scene whose model is none of these three gets only the first pass,
    // so a new one with such a hook needs its own branch.
    loader.InvokeAllSceneModelCallback([](Model& model) {
        if (auto* home = dynamic_cast<HomeScene::HomeModel*>(&model)) {
            if (home->OnChangeLocalizedSetting)
                home->OnChangeLocalizedSetting();
        } else if (auto* battle = dynamic_cast<BattleScene::BattleModel*>(&model)) {
            battle->OnChangeLocalizedSetting();
        } else if (auto* title = dynamic_cast<TitleScene::TitleModel*>(&model)) {
            if (title->OnChangeLocalizedSetting)
                title->OnChangeLocalizedSetting();
        }
    });
    // The popup's own listener runs last; it sets the language switch and the player name, whose
    // placeholder is a localized text.
    if (OnChangeLanguage)
        OnChangeLanguage();
}

void SettingModel::TogglePowerSaveMode() {
    PlayTapSE();
    UserData& user = UserData::Instance();
    user.SetIsPowerSaveMode(!user.IsPowerSaveMode());
    user.Save();
    if (OnChangeIsPowerSaveMode)
        OnChangeIsPowerSaveMode();
}

void SettingModel::ToggleNoSleepMode() {
    PlayTapSE();
    UserData& user = UserData::Instance();
    user.SetIsNoSleepMode(!user.IsNoSleepMode());
    user.Save();
    // Never sleep while on; the system's own timeout while off.
    engine::Platform::Current().SetScreenSaverEnabled(!user.IsNoSleepMode());
    if (OnChangeIsNoSleepMode)
        OnChangeIsNoSleepMode();
}

void SettingModel::ToggleNotification(LocalNotificationCategory localNotificationCategory) {
    PlayTapSE();
    // Read before the setting changes, since the three decisions below depend on the old state. It
    // is the effective state, not just the stored wish: with the setting on but the system
    // forbidding, it is false, so a tap stores on once more and ends in the popup below.
    const bool wasAllowed = LocalNotificationUtil::IsAllowedNotification(localNotificationCategory);
    LocalNotificationUtil::SetNotificationSettingOnUserData(localNotificationCategory, !wasAllowed);
    if (wasAllowed)
        LocalNotificationUtil::CancelNotification(localNotificationCategory);
    else
        ReregisterNotifications(localNotificationCategory);
    UserData::Instance().Save();
    if (OnChangeNotificationSetting)
        OnChangeNotificationSetting();
    // Switched on, yet still not allowed: the system forbids notifications.
    if (!wasAllowed && !LocalNotificationUtil::IsAllowedNotification(localNotificationCategory)) {
        const LocalizedString& text = LocalizedString::Instance();
        // Coming back from the system's page is a resume, so OnApplicationPause has the switches
        // read again without further work here.
        FrontCanvas::OpenConfirmPopup(std::nullopt, text.Get("st_nt_device_body"), std::nullopt,
                                      text.Get("st_nt_device_ok"), std::nullopt, {},
                                      [] { Platform::OpenNotificationSetting(); });
    }
}

void SettingModel::ReregisterNotifications(LocalNotificationCategory localNotificationCategory) {
    // A pet already exploring, or stamina already recovering, would otherwise never
    // notify: switching off cancelled their notifications.
    if (!ServerTime::Instance().HasFetchedServerTime())
        return;
    // Read once, so all slots are scheduled against the same moment.
    const std::int64_t now = ServerTime::Instance().ServerUnixTime();
    UserData& user = UserData::Instance();
    if (localNotificationCategory == LocalNotificationCategory::ExplorationCompleted) {
        for (std::int32_t slot = 0; slot < user.ExplorationData().SlotCount(); ++slot)
            LocalNotificationUtil::ReregisterExplorationFinished(now, slot);
    } else {
        // Any category other than exploration lands here, so a third one would need its own
        // branch.
        auto& stamina = user.ChallengeData().StaminaData();
        stamina.ReregisterStaminaFullRecoverLocalNotification(now, stamina.FullRecoveredTime());
    }
}

// ---- pages and links

void SettingModel::AddWebViewScene(const std::string& title, const std::string& url) {
    // Checked first, so nothing is added when the scene cannot be loaded.
    if (!UnbuiltScenes::CheckLoadable("WebView"))
        return;
    // The title and address are captured by value, so the callback does not depend on the caller's
    // temporaries still being alive when the new scene's model is handed over.
    SceneLoader::Instance().AddScene("WebView", [title, url](Model& model) {
        if (auto* webView = dynamic_cast<WebViewScene::WebViewModel*>(&model))
            webView->InitInfo(title, url);
    });
}

void SettingModel::AddPrivacyPolicyWebViewScene() {
    // The page in the language the texts are shown in (a --lang run included).
    AddWebViewScene(
        LocalizedString::Instance().Get("co_pp_title"),
        UrlManager::LocalizedPrivacyPolicy(LocalizedString::Instance().CurrentLanguage()));
}

void SettingModel::AddCreditWebViewScene() {
    AddWebViewScene(LocalizedString::Instance().Get("co_credit_title"), UrlManager::Credit());
}

// A failure is only logged, with the reason OpenUrl wrote into why; the player gets no message.
void SettingModel::OpenOutsidePage(const std::string& url, const char* what) {
    std::string why;
    if (!engine::Platform::Current().OpenUrl(url, &why))
        engine::Log::Warning(std::string("The ") + what + " " + url +
                             " could not be opened: " + why);
}

void SettingModel::OpenOfficialSocialPage() {
    const std::string& url = UrlManager::OfficialSocialPage();
    if (!url.empty())
        OpenOutsidePage(url, "official page");
}

void SettingModel::TransitionToPlatformStoreReviewPage() {
    Platform::TransitionToPlatformStoreReviewPage();
}

// When the dialog closes, OnAfterUnloadChildScene raises OnChangePlayerName and the row shows the
// new name.
void SettingModel::AddChangeNameScene() {
    if (!UnbuiltScenes::CheckLoadable("ChangeName"))
        return;
    SceneLoader::Instance().AddScene("ChangeName");
}

}  // namespace quorbit::Setting
