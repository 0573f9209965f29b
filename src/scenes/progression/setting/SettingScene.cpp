/*
 * Builds the settings screen and ties its widgets to SettingModel. Build creates the objects and
 * fills the view's pointers; the view's Init dereferences them, so it must not run before they are
 * set. From then on a tap or slider move goes from the view to the model through SubscribeView,
 * and the result returns through SubscribeModel to the view's update methods. Those mostly read
 * the current state from UserData, the audio manager or the notification helper, so the view has
 * no settings of its own to keep in step.
 */
#include "scenes/progression/setting/SettingScene.h"

#include <cmath>

#include "data/network/UrlManager.h"
#include "data/text/Language.h"
#include "data/text/LocalizedString.h"
#include "engine/core/MarkupEscape.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "player/UserData.h"
#include "scenes/UnbuiltScenes.h"
#include "scenes/common/ScreenParts.h"
#include "services/audio/AudioManager.h"
#include "ui/UiFactory.h"
#include "ui/front/BackKeyActionRegister.h"
#include "ui/front/FrontCanvas.h"
#include "ui/widgets/LocalizedText.h"

namespace quorbit::Setting {

// ---- view

std::string SettingView::GetVolumeRateText(float rate) {
    // Halves go to the even neighbour, as the default rounding mode does.
    const float percent = std::nearbyint(rate * 100.0f);
    // A rate of 0.125 gives 12.5 and shows 12, while 0.375 gives 37.5 and shows 38. The size tag
    // only shrinks the space before the percent sign. The rate must not be NaN, as the cast to int
    // would be undefined; Init passes stored rates through ShownVolumeRate for that.
    return std::to_string(static_cast<int>(percent)) + "<size=20%> </size>%";
}

void SettingView::Init() {
    // Letting go is what stores a volume. The value is taken from the slider at that moment, so
    // the event's own data is not needed.
    _bgmVolumeSlider->OnPointerUpCallback = [this](engine::PointerEventData&) {
        if (OnFixBgmVolumeRate)
            OnFixBgmVolumeRate(_bgmVolumeSlider->Value());
    };
    _seVolumeSlider->OnPointerUpCallback = [this](engine::PointerEventData&) {
        if (OnFixSeVolumeRate)
            OnFixSeVolumeRate(_seVolumeSlider->Value());
    };
    // Tips change no setting, so the view opens them itself without going through the model.
    _showPowerSaveTipsButton->SetOnPointerClickCallback([] { ShowPowerSaveTips(); });
    _showNoSleepTipsButton->SetOnPointerClickCallback([] { ShowNoSleepTips(); });

    const UserData& user = UserData::Instance();
    // Slider and text get the same cleaned rate: a stored 1.4 puts the handle at the end and shows
    // 100. The stored value itself is left as it is.
    const float bgm = SettingModel::ShownVolumeRate(user.BgmVolumeRate());
    _bgmVolumeSlider->SetValueWithoutNotify(bgm);
    UpdateBgmVolumeText(bgm);
    const float se = SettingModel::ShownVolumeRate(user.SeVolumeRate());
    _seVolumeSlider->SetValueWithoutNotify(se);
    UpdateSeVolumeText(se);
    // The first state is set by the same methods the model's callbacks use later, so opening the
    // popup and changing a switch cannot show the same setting differently.
    OnUpdateLanguage();
    OnChangeIsPowerSaveMode();
    OnChangeIsNoSleepMode();
    ApplyNotificationSetting();
    OnUpdatePlayerName();

    // Only now: the values set above raise nothing.
    _bgmVolumeSlider->OnValueChanged = [this](float value) {
        if (OnChangeBgmSliderValue)
            OnChangeBgmSliderValue(value);
    };
    _seVolumeSlider->OnValueChanged = [this](float value) {
        if (OnChangeSeSliderValue)
            OnChangeSeSliderValue(value);
    };
}

void SettingView::OnChangeBgmVolume(float volumeRate) {
    UpdateBgmVolumeText(volumeRate);
}

void SettingView::OnChangeSeVolume(float volumeRate) {
    UpdateSeVolumeText(volumeRate);
}

void SettingView::UpdateBgmVolumeText(float rate) {
    _bgmVolumeRateText->SetText(GetVolumeRateText(rate));
    const AudioManager* audio = AudioManager::Instance();
    // The colour follows the audio manager's own idea of on, and the rate decides only when there
    // is no manager. In that case 0.004 reads as 0 percent yet stays white, because the rate is
    // still above zero.
    const bool on = audio ? audio->IsBgmOn() : rate > 0;
    _bgmVolumeRateText->SetColor(on ? engine::Color::White() : SoundOffColor);
}

void SettingView::UpdateSeVolumeText(float rate) {
    _seVolumeRateText->SetText(GetVolumeRateText(rate));
    const AudioManager* audio = AudioManager::Instance();
    // Depends on ChangeSeVolume having set the mixer before it calls back; otherwise the colour
    // would lag one move behind the number.
    const bool on = audio ? audio->IsSeOn() : rate > 0;
    _seVolumeRateText->SetColor(on ? engine::Color::White() : SoundOffColor);
}

// Takes no value and reads the stored one, so the model has to write UserData before it raises the
// callback.
void SettingView::OnChangeIsPowerSaveMode() {
    _powerSaveModeToggleableObject->SetIsOn(UserData::Instance().IsPowerSaveMode());
}

void SettingView::OnChangeIsNoSleepMode() {
    _noSleepModeToggleableObject->SetIsOn(UserData::Instance().IsNoSleepMode());
}

// Shows what is really allowed, not only what the player chose: a switch stays off while the
// system forbids notifications. That is why a resume calls this again, as the permission may have
// changed outside the app.
void SettingView::ApplyNotificationSetting() {
    _explorationNotificationToggleableObject->SetIsOn(LocalNotificationUtil::IsAllowedNotification(
        LocalNotificationCategory::ExplorationCompleted));
    _challengeStaminaNotificationToggleableObject->SetIsOn(
        LocalNotificationUtil::IsAllowedNotification(LocalNotificationCategory::StaminaFull));
}

void SettingView::OnUpdateLanguage() {
    // On for English, after the language the texts are shown in.
    _languageToggleableObject->SetIsOn(LocalizedString::Instance().CurrentLanguage() ==
                                       Language::English);
}

void SettingView::OnUpdatePlayerName() {
    const auto& name = UserData::Instance().UserName();
    // The name may be absent as well as empty, and both show the placeholder. A real name is
    // escaped because the label reads markup: a name containing a size tag would otherwise restyle
    // the text instead of being shown as typed.
    if (name && !name->empty())
        _playerNameText->SetText(engine::EscapeMarkup(*name));
    else
        _playerNameText->SetText(LocalizedString::Instance().Get("st_player_name_empty"));
}

void SettingView::ShowPowerSaveTips() {
    FrontCanvas::OpenTipsPopup(LocalizedString::Instance().Get("st_tips_power_save"));
}

void SettingView::ShowNoSleepTips() {
    FrontCanvas::OpenTipsPopup(LocalizedString::Instance().Get("st_tips_no_sleep"));
}

// ---- presenter

void SettingPresenter::SubscribeModel() {
    SettingModel& model = GetModel();
    SettingView& view = GetView();
    // The lambdas hold plain references, which works because Build puts the model and the view on
    // the same root object.
    model.OnChangeBgmVolume = [&view](float rate) { view.OnChangeBgmVolume(rate); };
    model.OnChangeSeVolume = [&view](float rate) { view.OnChangeSeVolume(rate); };
    // The name is refreshed too, because its placeholder is set by code and has no LocalizedText
    // for the model's relabelling to find.
    model.OnChangeLanguage = [&view] {
        view.OnUpdateLanguage();
        view.OnUpdatePlayerName();
    };
    model.OnChangeIsPowerSaveMode = [&view] { view.OnChangeIsPowerSaveMode(); };
    model.OnChangeIsNoSleepMode = [&view] { view.OnChangeIsNoSleepMode(); };
    model.OnChangeNotificationSetting = [&view] { view.ApplyNotificationSetting(); };
    model.OnChangePlayerName = [&view] { view.OnUpdatePlayerName(); };
}

void SettingPresenter::SubscribeView() {
    SettingModel& model = GetModel();
    SettingView& view = GetView();
    // The back key and the back button end the same way, so leaving needs no extra save: switches
    // are stored on the tap and volumes on release.
    view.SetOnPushBackKey([&model] { model.UnloadScene(); });
    view.BackButton->SetOnPointerClickCallback([&model] { model.UnloadScene(); });
    view.ToggleLanguageButton->SetOnPointerClickCallback([&model] { model.ToggleLanguage(); });
    view.TogglePowerSaveModeButton->SetOnPointerClickCallback(
        [&model] { model.TogglePowerSaveMode(); });
    view.ToggleNoSleepModeButton->SetOnPointerClickCallback(
        [&model] { model.ToggleNoSleepMode(); });
    view.ToggleExplorationNotificationButton->SetOnPointerClickCallback(
        [&model] { model.ToggleExplorationNotification(); });
    view.ToggleChallengeStaminaNotificationButton->SetOnPointerClickCallback(
        [&model] { model.ToggleChallengeStaminaNotification(); });
    view.AddPrivacyPolicyWebViewSceneButton->SetOnPointerClickCallback(
        [&model] { model.AddPrivacyPolicyWebViewScene(); });
    view.AddCreditWebViewSceneButton->SetOnPointerClickCallback(
        [&model] { model.AddCreditWebViewScene(); });
    view.OpenCommunityChatButton->SetOnPointerClickCallback(
        [&model] { model.OpenCommunityChat(); });
    view.OfficialSocialPageButton->SetOnPointerClickCallback(
        [&model] { model.OpenOfficialSocialPage(); });
    view.TransitionToPlatformStoreReviewPageButton->SetOnPointerClickCallback(
        [&model] { model.TransitionToPlatformStoreReviewPage(); });
    view.PlayerNameButton->SetOnPointerClickCallback([&model] { model.AddChangeNameScene(); });
    // The two slider streams stay apart: changes while moving are only heard, and the fixed value
    // at release is the one written to storage.
    view.OnChangeBgmSliderValue = [&model](float value) { model.ChangeBgmVolume(value); };
    view.OnChangeSeSliderValue = [&model](float value) { model.ChangeSeVolume(value); };
    view.OnFixBgmVolumeRate = [&model](float value) { model.FixBgmVolumeRate(value); };
    view.OnFixSeVolumeRate = [&model](float value) { model.FixSeVolumeRate(value); };
}

// ---- layout

namespace {

// The helpers below place things from the row's centre, so its edges are at -250 and 250.
constexpr float RowWidth = 500;
constexpr float RowHeight = 60;

// Makes one settings line with a skinned plate, an optional icon and a label; the caller adds the
// control on the right. With an icon, x starts at -214 for the icon's centre and moves to -184, so
// the label spans -184 to 6. Without one the label starts at -214 and ends at -24.
engine::Object* Row(engine::Object& parent, const std::string& name, float y,
                    const std::string& labelKey, const std::string& iconSprite) {
    engine::Object* row = UiFactory::Centered(parent, name, {RowWidth, RowHeight}, {0, y});
    ScreenParts::Skinned(*row, "panel_cell", engine::Color::White());
    float x = -RowWidth / 2 + 36;
    if (!iconSprite.empty()) {
        engine::Object* icon = UiFactory::Centered(*row, "Icon", {40, 40}, {x, 0});
        ScreenParts::Skinned(*icon, iconSprite, UiPalette::TitleBand)->SetPreserveAspect(true);
        x += 30;
    }
    engine::Object* label = UiFactory::Centered(*row, "Label", {190, 44}, {x + 95, 0});
    // Created empty: LocalizedText fills it by key, which also lets a language switch reload it.
    // The automatic size lets a long translation shrink from 22 down to 14 before it runs out of
    // its 190 width.
    engine::Text* text = UiFactory::AddLabel(*label, "", 22, UiPalette::BodyText,
                                             engine::TextAlign::MiddleLeft, false);
    engine::TextStyle style = text->Style();
    style.autoSize = true;
    style.minFontSize = 14;
    text->SetStyle(style);
    LocalizedText::Attach(*label, labelKey);
    return row;
}

// A switch: the on and off plates on one button.
ToggleableObject* Switch(engine::Object& row, const std::string& name, VnButton** button) {
    // The centre is at 186, so the switch spans 138 to 234 and leaves the middle of the row free
    // for a tips button.
    engine::Object* o = UiFactory::Centered(row, name, {96, 48}, {RowWidth / 2 - 64, 0});
    // Invisible but hit by taps, so the button has one steady target whichever plate is showing.
    engine::Image* hit = UiFactory::AddRect(*o, engine::Color(1, 1, 1, 0), true);
    *button = o->AddComponent<VnButton>();
    (*button)->SetTargetGraphic(hit);
    (*button)->ChangeSe(VnButton::SeType::None);  // the model plays the tap
    engine::Object* on = UiFactory::Stretched(*o, "On");
    ScreenParts::Skinned(*on, "toggle_on", UiPalette::OkButton);
    engine::Object* off = UiFactory::Stretched(*o, "Off");
    ScreenParts::Skinned(*off, "toggle_off", UiPalette::CancelButton);
    // The order matters: the first object is the one shown for on. The state itself is set later
    // by the view's Init.
    return o->AddComponent<ToggleableObject>(on, off);
}

// Returns the slider and hands the rate label back through the last parameter, since the view
// updates the two separately.
ResponsiveSlider* VolumeSlider(engine::Object& row, const std::string& name, engine::Text** rate) {
    engine::Object* o = UiFactory::Centered(row, name, {180, 30}, {30, 0});
    engine::Object* track = UiFactory::Stretched(*o, "Track");
    // The track takes taps as well, so a touch on the bar beside the handle also reaches the
    // slider.
    ScreenParts::Skinned(*track, "slider_track", UiPalette::TitleBand)->SetRaycastTarget(true);
    engine::Object* fillArea = UiFactory::Stretched(*o, "FillArea");
    engine::Object* fill = UiFactory::Stretched(*fillArea, "Fill");
    ScreenParts::Skinned(*fill, "slider_fill", UiPalette::OkButton);
    engine::Object* handleArea = UiFactory::Stretched(*o, "HandleArea");
    engine::Object* handle = UiFactory::Centered(*handleArea, "Handle", {40, 40});
    ScreenParts::Skinned(*handle, "slider_handle", engine::Color::White());
    auto* slider = o->AddComponent<ResponsiveSlider>();
    // The same range as the stored rates, so values pass between slider, mixer and UserData
    // without scaling.
    slider->SetRange(0, 1);
    slider->SetFillRect(fill);
    slider->SetHandleRect(handle);
    // A child of the row, not of the slider, so touching the number does not move the volume. The
    // slider ends at 120 and this plate begins at 157.
    engine::Object* plate =
        UiFactory::Centered(row, name + "RatePlate", {82, 40}, {RowWidth / 2 - 52, 0});
    ScreenParts::Skinned(*plate, "panel_dark", UiPalette::TitleBand);
    *rate = UiFactory::AddLabel(*UiFactory::Stretched(*plate, "Rate"), "", 22,
                                engine::Color::White(), engine::TextAlign::MiddleCenter, false);
    return slider;
}

}  // namespace

void Build(engine::Scene& scene) {
    engine::Object* root = engine::Object::CreateRoot("SettingScene", scene);
    root->AddComponent<SettingModel>();
    auto* view = root->AddComponent<SettingView>();
    root->AddComponent<BackKeyActionRegister>();
    root->AddComponent<SettingPresenter>();
    engine::Object* canvasObject = engine::Object::CreateRoot("Canvas", scene);
    // ToggleLanguage looks for labels under this canvas; a view without one is skipped and would
    // keep its old language.
    view->SetUiCanvas(canvasObject->AddComponent<engine::Canvas>());

    // A full screen: it takes every tap so nothing below it reacts.
    engine::Object* background = UiFactory::Stretched(*canvasObject, "Background");
    ScreenParts::Skinned(*background, "panel_base", UiPalette::Panel)->SetRaycastTarget(true);

    view->BackButton =
        ScreenParts::Header(*canvasObject, {.titleKey = "st_title", .titleName = "Title"}).back;

    engine::Object& c = *canvasObject;
    // Rows 66 apart leave a gap of 6 between plates 60 high. A step of 72, as from 284 to 212 and
    // from -52 to -124, leaves 12 and sets the groups apart.
    engine::Object* bgm = Row(c, "BgmRow", 350, "st_bgm", "icon_volume_bgm");
    view->_bgmVolumeSlider = VolumeSlider(*bgm, "_bgmVolumeSlider", &view->_bgmVolumeRateText);
    engine::Object* se = Row(c, "SeRow", 284, "st_se", "icon_volume_se");
    view->_seVolumeSlider = VolumeSlider(*se, "_seVolumeSlider", &view->_seVolumeRateText);

    engine::Object* language = Row(c, "LanguageRow", 212, "st_language", "icon_language");
    {
        // Not made with Switch, because its two plates carry a caption and need more width: 170
        // centred at 150, so 65 to 235.
        engine::Object* o = UiFactory::Centered(*language, "ToggleLanguageButton", {170, 48},
                                                {RowWidth / 2 - 100, 0});
        engine::Image* hit = UiFactory::AddRect(*o, engine::Color(1, 1, 1, 0), true);
        view->ToggleLanguageButton = o->AddComponent<VnButton>();
        view->ToggleLanguageButton->SetTargetGraphic(hit);
        // The model plays the tap for this button, as for the other switches; a sound here would
        // be heard twice.
        view->ToggleLanguageButton->ChangeSe(VnButton::SeType::None);
        // Makes one state's plate with its caption. The colour is part of the sprite's name, so
        // blue gives button_blue_normal.
        const auto plate = [&](const char* name, const char* colour, const char* key) {
            engine::Object* p = UiFactory::Stretched(*o, name);
            ScreenParts::Skinned(*p, std::string("button_") + colour + "_normal",
                                 UiPalette::OkButton);
            engine::Object* t = UiFactory::Stretched(*p, "Text", 8, 4, 8, 6);
            UiFactory::AddLabel(*t, "", 22, engine::Color::White(), engine::TextAlign::MiddleCenter,
                                false);
            LocalizedText::Attach(*t, key);
            return p;
        };
        engine::Object* english = plate("English", "blue", "st_lang_en");
        engine::Object* japanese = plate("Japanese", "red", "st_lang_ja");
        // English is passed as the on state, and OnUpdateLanguage relies on that; swapping the two
        // would show the wrong language.
        view->_languageToggleableObject = o->AddComponent<ToggleableObject>(english, japanese);
    }

    engine::Object* powerSave = Row(c, "PowerSaveRow", 146, "st_power_save", "");
    view->_powerSaveModeToggleableObject =
        Switch(*powerSave, "TogglePowerSaveModeButton", &view->TogglePowerSaveModeButton);
    // Spans 18 to 62, between the end of the label at -24 and the start of the switch at 138.
    view->_showPowerSaveTipsButton = ScreenParts::IconButton(*powerSave, "_showPowerSaveTipsButton",
                                                             {44, 44}, {40, 0}, "icon_tips");
    engine::Object* noSleep = Row(c, "NoSleepRow", 80, "st_no_sleep", "");
    view->_noSleepModeToggleableObject =
        Switch(*noSleep, "ToggleNoSleepModeButton", &view->ToggleNoSleepModeButton);
    view->_showNoSleepTipsButton =
        ScreenParts::IconButton(*noSleep, "_showNoSleepTipsButton", {44, 44}, {40, 0}, "icon_tips");
    engine::Object* exploration =
        Row(c, "ExplorationNotificationRow", 14, "st_nt_exploration", "icon_notification");
    view->_explorationNotificationToggleableObject =
        Switch(*exploration, "ToggleExplorationNotificationButton",
               &view->ToggleExplorationNotificationButton);
    engine::Object* stamina =
        Row(c, "StaminaNotificationRow", -52, "st_nt_stamina", "icon_notification");
    view->_challengeStaminaNotificationToggleableObject =
        Switch(*stamina, "ToggleChallengeStaminaNotificationButton",
               &view->ToggleChallengeStaminaNotificationButton);

    engine::Object* name = Row(c, "PlayerNameRow", -124, "st_player_name", "");
    {
        engine::Object* o =
            UiFactory::Centered(*name, "PlayerNameButton", {220, 48}, {RowWidth / 2 - 126, 0});
        engine::Image* plate = ScreenParts::Skinned(*o, "dropdown_box", engine::Color::White());
        // Here the visible box is itself the tap target, unlike the switches with their
        // transparent one, so it has to be told to take taps.
        plate->SetRaycastTarget(true);
        view->PlayerNameButton = o->AddComponent<VnButton>();
        view->PlayerNameButton->SetTargetGraphic(plate);
        // This button brings its own sound, because AddChangeNameScene plays none.
        view->PlayerNameButton->ChangeSe(VnButton::SeType::Common);
        view->_playerNameText =
            UiFactory::AddLabel(*UiFactory::Stretched(*o, "Name", 12, 4, 12, 4), "", 22,
                                UiPalette::BodyText, engine::TextAlign::MiddleCenter, false);
        // The dialog belongs to its own screen; the name shows either way.
        view->PlayerNameButton->SetInteractable(UnbuiltScenes::IsBuilt("ChangeName"));
    }

    engine::Text* links =
        ScreenParts::Label(c, "LinksTitle", {500, 36}, {0, -186}, 24, UiPalette::TitleBand);
    LocalizedText::Attach(links->GetObject(), "st_links");
    // Two columns 240 wide at -125 and 125 leave 10 between them, and rows 74 apart leave the same
    // 10 between buttons 64 high.
    view->AddPrivacyPolicyWebViewSceneButton =
        ScreenParts::Button(c, "AddPrivacyPolicyWebViewSceneButton", {240, 64}, {-125, -240},
                            "blue", "co_pp_title", 22);
    view->AddCreditWebViewSceneButton = ScreenParts::Button(
        c, "AddCreditWebViewSceneButton", {240, 64}, {125, -240}, "blue", "co_credit_title", 22);
    view->OpenCommunityChatButton = ScreenParts::Button(
        c, "OpenCommunityChatButton", {240, 64}, {-125, -314}, "green", "st_community_chat", 22);
    view->OfficialSocialPageButton = ScreenParts::Button(
        c, "OfficialSocialPageButton", {240, 64}, {125, -314}, "purple", "st_official_social", 22);
    view->TransitionToPlatformStoreReviewPageButton =
        ScreenParts::Button(c, "TransitionToPlatformStoreReviewPageButton", {240, 64}, {0, -388},
                            "yellow", "st_review", 22);
    // An address the settings leave empty would lead nowhere: its button is hidden.
    view->OpenCommunityChatButton->GetObject().SetActive(!UrlManager::CommunityChat().empty());
    // Decided once, while building. The positions are fixed, so a hidden button leaves its place
    // empty and the others do not move up. OpenOfficialSocialPage makes the same check before it
    // opens anything.
    view->OfficialSocialPageButton->GetObject().SetActive(
        !UrlManager::OfficialSocialPage().empty());
}

}  // namespace quorbit::Setting
