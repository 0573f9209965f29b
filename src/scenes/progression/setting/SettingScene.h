// The settings screen over Home, the title or a battle: the volume sliders, the language
// switch, power save and no sleep with their tips, the two notification switches, the
// player's name, the pages and links, and the back button. It closes at once (no
// animation) by its back button or the back key.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Scene.h"
#include "engine/ui/Text.h"
#include "scenes/progression/setting/SettingModel.h"
#include "ui/button/VnButton.h"
#include "ui/widgets/ResponsiveSlider.h"
#include "ui/widgets/ToggleableObject.h"

namespace quorbit::Setting {

class SettingView : public View {
public:
    // The colour of a volume's text while its channel is off.
    static constexpr engine::Color SoundOffColor = engine::Color::FromBytes(171, 171, 171);

    void Init() override;
    void OnChangeBgmVolume(float volumeRate);
    void OnChangeSeVolume(float volumeRate);
    void OnChangeIsPowerSaveMode();
    void OnChangeIsNoSleepMode();
    void ApplyNotificationSetting();
    void OnUpdateLanguage();
    void OnUpdatePlayerName();

    // "{p}<size=20%> </size>%" with p the rate in whole percent, halves to the even one.
    static std::string GetVolumeRateText(float rate);

    VnButton* BackButton = nullptr;
    VnButton* OpenCommunityChatButton = nullptr;
    VnButton* OfficialSocialPageButton = nullptr;
    VnButton* TransitionToPlatformStoreReviewPageButton = nullptr;
    VnButton* AddPrivacyPolicyWebViewSceneButton = nullptr;
    VnButton* AddCreditWebViewSceneButton = nullptr;
    VnButton* ToggleLanguageButton = nullptr;
    VnButton* TogglePowerSaveModeButton = nullptr;
    VnButton* ToggleNoSleepModeButton = nullptr;
    VnButton* ToggleExplorationNotificationButton = nullptr;
    VnButton* ToggleChallengeStaminaNotificationButton = nullptr;
    VnButton* PlayerNameButton = nullptr;
    VnButton* _showPowerSaveTipsButton = nullptr;
    VnButton* _showNoSleepTipsButton = nullptr;
    ToggleableObject* _languageToggleableObject = nullptr;
    ToggleableObject* _powerSaveModeToggleableObject = nullptr;
    ToggleableObject* _noSleepModeToggleableObject = nullptr;
    ToggleableObject* _explorationNotificationToggleableObject = nullptr;
    ToggleableObject* _challengeStaminaNotificationToggleableObject = nullptr;
    ResponsiveSlider* _bgmVolumeSlider = nullptr;
    ResponsiveSlider* _seVolumeSlider = nullptr;
    engine::Text* _bgmVolumeRateText = nullptr;
    engine::Text* _seVolumeRateText = nullptr;
    engine::Text* _playerNameText = nullptr;

    std::function<void(float)> OnFixBgmVolumeRate;
    std::function<void(float)> OnFixSeVolumeRate;
    std::function<void(float)> OnChangeBgmSliderValue;
    std::function<void(float)> OnChangeSeSliderValue;

    std::string TypeName() const override { return "quorbit::Setting::SettingView"; }

private:
    void UpdateBgmVolumeText(float rate);
    void UpdateSeVolumeText(float rate);
    static void ShowPowerSaveTips();
    static void ShowNoSleepTips();
};

class SettingPresenter : public Presenter<SettingModel, SettingView> {
protected:
    void Init() override {}
    void SubscribeModel() override;
    void SubscribeView() override;
};

void Build(engine::Scene& scene);

}  // namespace quorbit::Setting
