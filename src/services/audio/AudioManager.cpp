/*
 * Loads the game's wav files and plays them through two music sources, one effect source and one
 * voice source. Init must run first, since it sets the device, the sources and the clip tables the
 * other methods use. Music goes through ChangeBGM, which swaps the roles of the two music sources,
 * while Update carries the cross-fade on frame by frame. Requests by stage or id build a clip name
 * and search the lists filled by Init. A sound that is not found leaves the current music or
 * silence, not an error.
 */
#include "services/audio/AudioManager.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "data/master/MasterData.h"
#include "data/master/SettingDataUtil.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "player/UserData.h"

namespace quorbit {
namespace {

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.rfind(prefix, 0) == 0;
}

// At least one digit must follow the prefix, and nothing else: with "se_", "se_12" passes while
// "se_" and "se_1a" do not.
bool IsNumbered(const std::string& name, const std::string& prefix) {
    if (!StartsWith(name, prefix) || name.size() == prefix.size())
        return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// The names up to "challenge_battle_3_bgm" are taken by the same spelling in Init, so a renamed
// file needs a change in both places. The rest are found through the stage list.
const std::vector<std::string>& AudioManager::RequiredBgmNames() {
    static const std::vector<std::string> names{"empty_bgm",
                                                "title_bgm",
                                                "home_bgm",
                                                "home_bug_bgm",
                                                "challenge_battle_1_bgm",
                                                "challenge_battle_2_bgm",
                                                "challenge_battle_3_bgm",
                                                "stage_last",
                                                "infinite_trial_bgm_1",
                                                "infinite_trial_bgm_2",
                                                "infinite_trial_bgm_3",
                                                "stage_area_1",
                                                "stage_area_2",
                                                "stage_area_4"};
    return names;
}

// Names up to "recover_se" have a field of their own filled in Init. Those from "gain_reward_se"
// on have none and stay in _seClips, where FindClip can look them up by name.
const std::vector<std::string>& AudioManager::RequiredSeNames() {
    static const std::vector<std::string> names{"tap_se",
                                                "cancel_se",
                                                "attack_hit_se",
                                                "dodge_se",
                                                "defeat_se",
                                                "level_up_se",
                                                "lose_se",
                                                "escape_se",
                                                "withdraw_se",
                                                "item_drop_se",
                                                "shop_trade_item_se",
                                                "open_stage_select_se",
                                                "book_switch_page_se",
                                                "change_equipment_se",
                                                "enhance_se",
                                                "candle_se",
                                                "lab_shop_buy_se",
                                                "move_se",
                                                "recover_se",
                                                "gain_reward_se",
                                                "box_open_12_se",
                                                "box_open_34_se",
                                                "box_open_5_se",
                                                "feed_pet_se",
                                                "gacha_begin_se",
                                                "gacha_crowd_se",
                                                "gacha_bubble_se",
                                                "gacha_result_normal_se",
                                                "gacha_result_max_se"};
    return names;
}

AudioManager* AudioManager::Create(engine::Object& object, const std::string& audioFolder) {
    auto* manager = object.AddComponent<AudioManager>();
    manager->Init(audioFolder);
    return manager;
}

// The order matters: the device comes first, then the sources and folders that need it, then the
// fields and lists drawn from the loaded clips. The instance pointer is set last, so nobody
// reaches a half-built manager through it.
void AudioManager::Init(const std::string& audioFolder) {
    _device = &engine::AudioDevice::Current();
    engine::AudioMixer& mixer = _device->Mixer();
    mixer.ExposeVolume(BGMVolumeKey, Group::BGM);
    mixer.ExposeVolume(SEVolumeKey, Group::SE);
    const std::string bgmGroup = mixer.FindMatchingGroup(Group::BGM);
    const std::string seGroup = mixer.FindMatchingGroup(Group::SE);
    // Two looping sources let one piece fade out while the next fades in. Effects and voices do
    // not loop.
    _bgmSource[0] = _device->CreateSource(bgmGroup, true);
    _bgmSource[1] = _device->CreateSource(bgmGroup, true);
    _seSource = _device->CreateSource(seGroup, false);
    // Voices follow the effect volume.
    _voiceSource = _device->CreateSource(seGroup, false);
    _currentBgmSourceIndex = 0;

    LoadFolder(audioFolder + "/bgm", _bgmClips);
    LoadFolder(audioFolder + "/se", _seClips);
    // Voices are clips of audio/voice/, by name; a downloaded bundle may plug in instead.
    std::error_code voiceError;
    // The voice folder is optional, so its absence is tested here and does not raise the warning
    // LoadFolder would give.
    if (std::filesystem::is_directory(audioFolder + "/voice", voiceError))
        LoadFolder(audioFolder + "/voice", _voiceClips);
    // A lookup that is already plugged in is kept. The one made here captures this object, which
    // is why the ownership flag is noted for OnDestroy.
    if (!VoiceFromAssetBundle) {
        _ownsVoiceLookup = true;
        VoiceFromAssetBundle = [this](const std::string& name) -> ClipPtr {
            const auto it = _voiceClips.find(name);
            return it == _voiceClips.end() ? nullptr : it->second;
        };
    }
    _emptyBgm = Take(_bgmClips, "empty_bgm");
    _titleBgm = Take(_bgmClips, "title_bgm");
    _homeBgm = Take(_bgmClips, "home_bgm");
    _homeBugBgm = Take(_bgmClips, "home_bug_bgm");
    _challengeBattle1Bgm = Take(_bgmClips, "challenge_battle_1_bgm");
    _challengeBattle2Bgm = Take(_bgmClips, "challenge_battle_2_bgm");
    _challengeBattle3Bgm = Take(_bgmClips, "challenge_battle_3_bgm");
    for (const auto& [name, clip] : _bgmClips) {
        // The prefix "stage_" also covers "stage_last", "stage_area_1" and "stage_common_5", so
        // PlayStageBgm finds all of these in one list.
        if (StartsWith(name, "stage_") || StartsWith(name, "infinite_trial_bgm_")) {
            _stageBgmList.push_back(clip);
        }
        // ChangeBgmById builds its names with this same prefix; the two must stay alike.
        if (IsNumbered(name, "bgn_"))
            _dynamicBgmList.push_back(clip);
    }
    for (const auto& [name, clip] : _seClips) {
        if (IsNumbered(name, "se_"))
            _dynamicSeList.push_back(clip);
    }
    _tapSE = Take(_seClips, "tap_se");
    _cancelSe = Take(_seClips, "cancel_se");
    _attackHitSE = Take(_seClips, "attack_hit_se");
    _dodgeSE = Take(_seClips, "dodge_se");
    _defeatSE = Take(_seClips, "defeat_se");
    _levelUpSe = Take(_seClips, "level_up_se");
    _loseSE = Take(_seClips, "lose_se");
    _escapeSE = Take(_seClips, "escape_se");
    _withdrawSE = Take(_seClips, "withdraw_se");
    _itemDropSE = Take(_seClips, "item_drop_se");
    _shopTradeItemSE = Take(_seClips, "shop_trade_item_se");
    _openStageSelectSe = Take(_seClips, "open_stage_select_se");
    _bookSwitchPageSe = Take(_seClips, "book_switch_page_se");
    _changeEquipmentSe = Take(_seClips, "change_equipment_se");
    _enhanceSe = Take(_seClips, "enhance_se");
    _candleSe = Take(_seClips, "candle_se");
    _labShopBuySE = Take(_seClips, "lab_shop_buy_se");
    _moveSE = Take(_seClips, "move_se");
    _recoverSe = Take(_seClips, "recover_se");
    _instance = this;
}

void AudioManager::LoadFolder(const std::string& folder, std::map<std::string, ClipPtr>& into) {
    namespace fs = std::filesystem;
    // With an error code, a folder that cannot be read ends the loop early instead of throwing.
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        engine::Log::Warning("No sounds in " + folder + "; the game plays without them");
        return;
    }
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        // The comparison is exact, so "tap_se.WAV" would be skipped without a warning.
        if (entry.path().extension() != ".wav")
            continue;
        const std::string name = entry.path().stem().string();
        std::string error;
        if (auto clip = _device->LoadClip(entry.path().string(), name, &error)) {
            // The name without folder or extension is the key for all later lookups:
            // "se/tap_se.wav" becomes "tap_se".
            into[name] = std::move(clip);
        } else {
            engine::Log::Warning("The sound " + name + " is left out: " + error);
        }
    }
}

// A missing clip becomes a null field after a warning. That is harmless later, because PlaySE and
// ChangeBGM ignore null.
AudioManager::ClipPtr AudioManager::Take(const std::map<std::string, ClipPtr>& clips,
                                         const std::string& name) const {
    const auto it = clips.find(name);
    if (it != clips.end())
        return it->second;
    engine::Log::Warning("The sound " + name + " is missing");
    return nullptr;
}

// Effects are searched first, so an effect wins over music of the same name. Unlike Take, it logs
// nothing when neither has it.
AudioManager::ClipPtr AudioManager::FindClip(const std::string& name) const {
    if (auto it = _seClips.find(name); it != _seClips.end())
        return it->second;
    if (auto it = _bgmClips.find(name); it != _bgmClips.end())
        return it->second;
    return nullptr;
}

void AudioManager::Start() {
    // Start-up has loaded the player state by the first frame; a run without one (tools,
    // tests) keeps the mixer's full volume rather than loading a save from here.
    if (UserData::IsLoaded())
        ApplyVolumeFromUserData();
}

void AudioManager::OnDestroy() {
    // A newer manager may already have taken over the instance pointer; only its current holder
    // clears it.
    if (_instance == this)
        _instance = nullptr;
    // The lookup made in Init holds a pointer to this object and must not outlast it. A lookup
    // plugged in from outside is left alone.
    if (_ownsVoiceLookup)
        VoiceFromAssetBundle = nullptr;
}

// ---- volumes

float AudioManager::VolumeDb(float rate, float max) {
    // NaN has to be caught here, since it would pass through the square root and reach the mixer.
    if (std::isnan(rate) || rate < 0)
        rate = 0;
    // The square root raises quiet settings: a rate of 0.25 gives 0.5, halfway from VolumeMin to
    // max in decibels. Rates above 1 stop at max. A rate of 0 gives exactly VolumeMin, which
    // IsBgmOn and IsSeOn rely on.
    return VolumeMin + (max - VolumeMin) * std::min(std::sqrt(rate), 1.0f);
}

void AudioManager::SetBgmVolumeRate(float volumeRate) {
    _device->Mixer().SetFloat(BGMVolumeKey, VolumeDb(volumeRate, BgmVolumeMax));
}

void AudioManager::SetSeVolumeRate(float volumeRate) {
    _device->Mixer().SetFloat(SEVolumeKey, VolumeDb(volumeRate, SeVolumeMax));
}

void AudioManager::ApplyVolumeFromUserData() {
    const UserData& user = UserData::Instance();
    SetBgmVolumeRate(user.BgmVolumeRate());
    SetSeVolumeRate(user.SeVolumeRate());
}

bool AudioManager::IsBgmOn() const {
    float db = 0;
    // The exact comparison works because VolumeDb returns VolumeMin itself for a rate of 0. If the
    // mixer does not know the key, the answer is off.
    return _device->Mixer().GetFloat(BGMVolumeKey, db) && db != VolumeMin;
}

bool AudioManager::IsSeOn() const {
    float db = 0;
    return _device->Mixer().GetFloat(SEVolumeKey, db) && db != VolumeMin;
}

// ---- music

AudioManager::ClipPtr AudioManager::CurrentBgmClip() const {
    return _bgmSource[_currentBgmSourceIndex]->Clip();
}

// Music is told apart by name, not by pointer, and the name compared is that of the incoming
// source during a fade. So asking for the piece being faded out starts it afresh on its source.
void AudioManager::ChangeBGM(const ClipPtr& audio) {
    if (!audio)
        return;
    engine::AudioSource& current = *_bgmSource[_currentBgmSourceIndex];
    // A change to the music already playing (or fading in) is ignored, by name.
    if (current.Clip() && current.Clip()->Name() == audio->Name())
        return;
    if (!current.Clip()) {
        // The very first music of the run starts at once, at the source's volume.
        current.SetClip(audio);
        current.Play();
        return;
    }
    // The index flips before the sources are picked, so it already names the incoming one. When a
    // fade from A to B is interrupted by C, C takes the source of A, which is cut off, and B
    // becomes the outgoing one.
    _currentBgmSourceIndex = 1 - _currentBgmSourceIndex;
    engine::AudioSource& incoming = *_bgmSource[_currentBgmSourceIndex];
    engine::AudioSource& outgoing = *_bgmSource[1 - _currentBgmSourceIndex];
    incoming.SetClip(audio);
    // A running fade stops where it stands; the new one fades out from there.
    _fading = true;
    _fadeElapsed = 0;
    incoming.SetVolume(0);
    incoming.Play();
    // Taken from the source and not assumed to be 1: if B had only reached 0.4, it fades from 0.4
    // down to 0 without a jump.
    _fadeStartVolume = outgoing.Volume();
    ApplyFade(0);
}

// t runs from 0 to 1. Halfway, with a start volume of 0.4, the incoming music stands at 0.5 and
// the outgoing at 0.2.
void AudioManager::ApplyFade(float t) {
    _bgmSource[_currentBgmSourceIndex]->SetVolume(t);
    _bgmSource[1 - _currentBgmSourceIndex]->SetVolume(_fadeStartVolume * (1 - t));
}

void AudioManager::FinishFade() {
    engine::AudioSource& outgoing = *_bgmSource[1 - _currentBgmSourceIndex];
    outgoing.SetVolume(0);
    // The outgoing source loops, so without the stop it would play on silently.
    outgoing.Stop();
    // The incoming music ends at full volume, whatever the last frame's step was.
    _bgmSource[_currentBgmSourceIndex]->SetVolume(1);
    _fading = false;
}

void AudioManager::Update() {
    if (_fading) {
        // The fade counts scaled game time: it stands still while the time scale is 0.
        _fadeElapsed += engine::Time::DeltaTime();
        if (_fadeElapsed < BgmFadeDuration) {
            ApplyFade(std::clamp(_fadeElapsed / BgmFadeDuration, 0.0f, 1.0f));
        } else {
            FinishFade();
        }
    }
    const double now = engine::Time::UnscaledTime();
    // Effects are dropped by unscaled time, matching the end times PlaySE stores, so the list
    // empties even while the game's time scale is 0.
    std::erase_if(_playingSe, [now](const auto& entry) { return entry.second <= now; });
}

// The choice depends on the player's confirmed guides: once the last normal stage is among them,
// the other home music plays.
void AudioManager::PlayHomeBgm() {
    const auto& confirmed = UserData::Instance().StageData().ConfirmedGuideClearedStageIdList();
    const std::int32_t last = SettingDataUtil::GetLastNormalStageId();
    const bool bug = std::find(confirmed.begin(), confirmed.end(), last) != confirmed.end();
    ChangeBGM(bug ? _homeBugBgm : _homeBgm);
}

std::string AudioManager::StageBgmName(std::int32_t stageId, std::int32_t infiniteTrialBgmId,
                                       bool withSpecifiedBgm, bool isCleared) {
    // This range is tested first, so in stages 3000 to 3999 the stage's own number and the
    // specified flag have no effect.
    if (stageId >= 3000 && stageId <= 3999) {
        return "infinite_trial_bgm_" + std::to_string(infiniteTrialBgmId);
    }
    if (withSpecifiedBgm) {
        // A flagged stage plays "stage_last" until it is cleared. Afterwards only the last three
        // digits count: stage 2005 gives "stage_common_5", without leading zeros.
        return isCleared ? "stage_common_" + std::to_string(stageId % 1000) : "stage_last";
    }
    return "stage_" + std::to_string(stageId);
}

std::string AudioManager::StageAreaBgmName(std::int32_t stageId) {
    // Integer division drops the stage within the area: 2005 / 1000 is 2, so the name is
    // "stage_area_2".
    return "stage_area_" + std::to_string(stageId / 1000);
}

void AudioManager::PlayStageBgm(std::int32_t stageId) {
    const UserData& user = UserData::Instance();
    const auto* row = MasterData::Instance().Stage().ByID(stageId);
    const auto& cleared = user.StageData().ClearedStageIds();
    // The row may be null for an unknown stage; that counts as not flagged, so the lookup goes on
    // with the plain stage name.
    const std::string name =
        StageBgmName(stageId, user.InfiniteTrialBgmId(), row && row->with_specified_bgm == 1,
                     std::find(cleared.begin(), cleared.end(), stageId) != cleared.end());
    // Most stages have no music of their own: they play their area's loop.
    for (const std::string& candidate : {name, StageAreaBgmName(stageId)}) {
        for (const auto& clip : _stageBgmList) {
            if (clip->Name() == candidate) {
                ChangeBGM(clip);
                return;
            }
        }
    }
}

// Searches only the numbered clips, so an unknown id changes nothing.
void AudioManager::ChangeBgmById(std::int32_t bgmId) {
    const std::string name = "bgn_" + std::to_string(bgmId);
    for (const auto& clip : _dynamicBgmList) {
        if (clip->Name() == name) {
            ChangeBGM(clip);
            return;
        }
    }
}

void AudioManager::ResumeBGM() {
    if (!_pausedBgm)
        return;
    // Goes through ChangeBGM, so the held piece is cross-faded in, or ignored if it is already the
    // current one. The clip is then let go, which makes a second call do nothing.
    ChangeBGM(_pausedBgm);
    _pausedBgm = nullptr;
}

// ---- effects and voices

void AudioManager::PlaySE(const ClipPtr& se) {
    if (!se)
        return;
    _seSource->PlayOneShot(se);
    // The end time is noted at the start, now plus the clip's length, because one source plays
    // overlapping effects and the list has one entry for each play.
    _playingSe.emplace_back(se, engine::Time::UnscaledTime() + se->Length());
}

void AudioManager::PlaySeById(std::int32_t seId) {
    const std::string name = "se_" + std::to_string(seId);
    for (const auto& clip : _dynamicSeList) {
        if (clip->Name() == name) {
            PlaySE(clip);
            return;
        }
    }
}

// The result tells whether a clip was found, so a caller can react when there is no voice.
bool AudioManager::PlayVoiceFromAssetBundle(const std::string& abName) {
    ClipPtr clip = VoiceFromAssetBundle ? VoiceFromAssetBundle(abName) : nullptr;
    if (!clip)
        return false;
    PlayVoice(clip);
    return true;
}

void AudioManager::PlayVoice(const ClipPtr& voice) {
    if (voice)
        _voiceSource->PlayOneShot(voice);
}

// Voices have their own source and play on. The list is cleared with the stop, or it would still
// hold effects that are no longer heard.
void AudioManager::StopAllSe() {
    _seSource->Stop();
    _playingSe.clear();
}

}  // namespace quorbit
