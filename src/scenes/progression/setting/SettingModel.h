// The settings popup's model: volumes heard while a slider moves and stored when it is
// let go, the language switch that relabels every loaded screen, the power-save and
// no-sleep switches, the two notification switches (with the way to the system's
// notification settings), the pages (privacy policy, credits) and the outside links.
// Every switch saves at once. Coming back to the app re-reads the notification switches.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/SceneBases.h"
#include "engine/core/AppLifecycle.h"
#include "services/LocalNotificationUtil.h"

namespace quorbit::Setting {

class SettingModel : public Model {
public:
    static constexpr const char* SceneName = "Setting";
    // How long after a resume the switches are read again (unscaled seconds).
    static constexpr double ResumeRereadDelay = 0.1;

    void Init() override;

    void ChangeBgmVolume(float volumeRate);
    void FixBgmVolumeRate(float volumeRate);
    void ChangeSeVolume(float volumeRate);
    void FixSeVolumeRate(float volumeRate);
    void ToggleLanguage();
    void TogglePowerSaveMode();
    void ToggleNoSleepMode();
    void ToggleExplorationNotification() {
        ToggleNotification(LocalNotificationCategory::ExplorationCompleted);
    }
    void ToggleChallengeStaminaNotification() {
        ToggleNotification(LocalNotificationCategory::StaminaFull);
    }
    void AddPrivacyPolicyWebViewScene();
    void AddCreditWebViewScene();
    void OpenOfficialSocialPage();
    void TransitionToPlatformStoreReviewPage();
    // The player-name dialog over the settings.
    void AddChangeNameScene();
    // The engine's pause and resume: a resume re-reads the notification switches.
    void OnApplicationPause(bool paused);

    // The rate a slider and its text show: not a number counts as 0 (as the mixer hears
    // it), the rest clamped to 0 .. 1.
    static float ShownVolumeRate(float rate);

    // The name dialog closed: the shown name is read again.
    void OnAfterUnloadChildScene(bool isTopScene) override {
        if (isTopScene && OnChangePlayerName)
            OnChangePlayerName();
    }

    std::function<void(float rate)> OnChangeBgmVolume;
    std::function<void(float rate)> OnChangeSeVolume;
    std::function<void()> OnChangeLanguage;
    std::function<void()> OnChangeIsPowerSaveMode;
    std::function<void()> OnChangeIsNoSleepMode;
    std::function<void()> OnChangeNotificationSetting;
    std::function<void()> OnChangePlayerName;

    std::string TypeName() const override { return "quorbit::Setting::SettingModel"; }

protected:
    void OnDestroy() override;

private:
    void ToggleNotification(LocalNotificationCategory localNotificationCategory);
    // Schedules the category's notifications again for what is running now (the switch
    // has just gone on); nothing before the game clock is set.
    static void ReregisterNotifications(LocalNotificationCategory localNotificationCategory);
    void AddWebViewScene(const std::string& title, const std::string& url);
    static void OpenOutsidePage(const std::string& url, const char* what);

    engine::AppLifecycle::Id _pauseSubscription = 0;
};

}  // namespace quorbit::Setting
