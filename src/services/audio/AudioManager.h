// Plays all sound of the game: one background music at a time with a one-second
// cross-fade between two looping sources, overlapping sound effects, and voices. The
// music and effect volumes are mixer parameters in decibels set from the player's 0..1
// sliders. One persistent object made at start-up; every caller reaches it through
// Instance. The clips are the synthesized sounds of the build (audio/se and audio/bgm
// under the asset root), found by name.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace quorbit {

class AudioManager : public engine::Component {
public:
    static constexpr const char* BGMVolumeKey = "bgm_volume";
    static constexpr const char* SEVolumeKey = "se_volume";
    static constexpr float VolumeMin = -80.0f;
    static constexpr float BgmVolumeMax = -5.0f;
    static constexpr float SeVolumeMax = 0.0f;
    static constexpr float BgmFadeDuration = 1.0f;
    struct Group {
        static constexpr const char* BGM = "BGM";
        static constexpr const char* SE = "SE";
    };

    using ClipPtr = std::shared_ptr<engine::AudioClip>;

    static AudioManager* Instance() { return _instance; }
    // Makes the manager on a persistent object with the clips of a folder holding se/
    // and bgm/ (start-up passes the asset root's audio folder).
    static AudioManager* Create(engine::Object& object, const std::string& audioFolder);

    // ---- volumes
    // dB = VolumeMin + (max - VolumeMin) * min(sqrt(rate), 1). A saved rate below 0 or
    // not a number counts as 0, so the square root always has a number to work on.
    static float VolumeDb(float rate, float max);
    void SetBgmVolumeRate(float volumeRate);
    void SetSeVolumeRate(float volumeRate);
    // Both volumes from the player's saved rates.
    void ApplyVolumeFromUserData();
    bool IsBgmOn() const;
    bool IsSeOn() const;

    // ---- music
    void ChangeBGM(const ClipPtr& audio);
    ClipPtr CurrentBgmClip() const;
    void PlayTitleBgm() { ChangeBGM(_titleBgm); }
    void PlayHomeBgm();
    void PlayForceHomeBugBgm() { ChangeBGM(_homeBugBgm); }
    void PlayChallengeBattle1Bgm() { ChangeBGM(_challengeBattle1Bgm); }
    void PlayChallengeBattle2Bgm() { ChangeBGM(_challengeBattle2Bgm); }
    void PlayChallengeBattle3Bgm() { ChangeBGM(_challengeBattle3Bgm); }
    // The stage's music, else its area's loop; neither keeps the music playing.
    void PlayStageBgm(std::int32_t stageId);
    void ChangeBgmById(std::int32_t bgmId);
    void FadeOutBGM() { ChangeBGM(_emptyBgm); }
    // Cross-fades back to a remembered paused clip; nothing ever remembers one.
    void ResumeBGM();
    // The music name of a stage: "infinite_trial_bgm_{n}" for stage ids 3000..3999,
    // else for a stage with its own music "stage_last" until it is cleared and
    // "stage_common_{id mod 1000}" after, else "stage_{id}".
    static std::string StageBgmName(std::int32_t stageId, std::int32_t infiniteTrialBgmId,
                                    bool withSpecifiedBgm, bool isCleared);
    // The loop of a stage's area ("stage_area_{id / 1000}"), played when the stage's own
    // music is not among the clips.
    static std::string StageAreaBgmName(std::int32_t stageId);
    bool IsFading() const { return _fading; }

    // ---- effects and voices
    void PlaySE(const ClipPtr& se);
    void PlaySeById(std::int32_t seId);
    bool PlayVoiceFromAssetBundle(const std::string& abName);
    void PlayVoice(const ClipPtr& voice);
    void StopAllSe();
    const ClipPtr& TapSE() const { return _tapSE; }

    void PlayTapSE() { PlaySE(_tapSE); }
    void PlayCancelSe() { PlaySE(_cancelSe); }
    void PlayAttackHitSE() { PlaySE(_attackHitSE); }
    void PlayDodgeSe() { PlaySE(_dodgeSE); }
    void PlayPlayerAttackSe(bool hasHit) { PlaySE(hasHit ? _attackHitSE : _dodgeSE); }
    void PlayDefeatSE() { PlaySE(_defeatSE); }
    void PlayLevelUpSE() { PlaySE(_levelUpSe); }
    void PlayLoseSE() { PlaySE(_loseSE); }
    void PlayEscapeSE() { PlaySE(_escapeSE); }
    void PlayWithdrawSE() { PlaySE(_withdrawSE); }
    void PlayItemDropSE() { PlaySE(_itemDropSE); }
    void PlayShopTradeItemSE() { PlaySE(_shopTradeItemSE); }
    void PlayOpenStageSelectSe() { PlaySE(_openStageSelectSe); }
    void PlayBookSwitchPageSe() { PlaySE(_bookSwitchPageSe); }
    void PlayChangeEquipmentSe() { PlaySE(_changeEquipmentSe); }
    void PlayEnhanceSe() { PlaySE(_enhanceSe); }
    void PlayCandleSe() { PlaySE(_candleSe); }
    void PlayLabShopBuySE() { PlaySE(_labShopBuySE); }
    void PlayMoveSE() { PlaySE(_moveSE); }
    void PlayRecoverSe() { PlaySE(_recoverSe); }

    // A clip of the library by name (the reward popup's gain sound, scene music).
    ClipPtr FindClip(const std::string& name) const;
    // Names of the music and effect clips the game asks for by name, for checks.
    static const std::vector<std::string>& RequiredBgmNames();
    static const std::vector<std::string>& RequiredSeNames();

    // Where voices come from: the clips of audio/voice/ by name, unless the asset-bundle
    // cache plugs in here first (a bundle and the clip of the same name).
    static inline std::function<ClipPtr(const std::string& bundleName)> VoiceFromAssetBundle;

    // The sources (tests look at their volumes).
    engine::AudioSource& BgmSource(int index) const {
        return *_bgmSource[static_cast<std::size_t>(index)];
    }
    int CurrentBgmSourceIndex() const { return _currentBgmSourceIndex; }

    std::string TypeName() const override { return "quorbit::AudioManager"; }

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Init(const std::string& audioFolder);
    void LoadFolder(const std::string& folder, std::map<std::string, ClipPtr>& into);
    ClipPtr Take(const std::map<std::string, ClipPtr>& clips, const std::string& name) const;
    void ApplyFade(float t);
    void FinishFade();

    static inline AudioManager* _instance = nullptr;

    engine::AudioDevice* _device = nullptr;
    std::unique_ptr<engine::AudioSource> _bgmSource[2];
    int _currentBgmSourceIndex = 0;
    std::unique_ptr<engine::AudioSource> _seSource;
    std::unique_ptr<engine::AudioSource> _voiceSource;
    bool _fading = false;
    float _fadeElapsed = 0;
    float _fadeStartVolume = 0;
    // Effects now sounding, kept referenced until their length has passed.
    std::vector<std::pair<ClipPtr, double>> _playingSe;

    std::map<std::string, ClipPtr> _bgmClips;
    std::map<std::string, ClipPtr> _seClips;
    std::map<std::string, ClipPtr> _voiceClips;
    bool _ownsVoiceLookup = false;
    ClipPtr _emptyBgm, _titleBgm, _homeBgm, _homeBugBgm;
    ClipPtr _challengeBattle1Bgm, _challengeBattle2Bgm, _challengeBattle3Bgm;
    std::vector<ClipPtr> _stageBgmList, _dynamicBgmList, _dynamicSeList;
    ClipPtr _tapSE, _cancelSe, _attackHitSE, _dodgeSE, _defeatSE, _levelUpSe, _loseSE, _escapeSE,
        _withdrawSE, _itemDropSE, _shopTradeItemSE, _openStageSelectSe, _bookSwitchPageSe,
        _changeEquipmentSe, _enhanceSe, _candleSe, _labShopBuySE, _moveSE, _recoverSe;
    ClipPtr _pausedBgm;
};

}  // namespace quorbit
