// The battle's environment without a game around it, for tests, the battle driver and
// tools: it records the scene requests, sounds, blocker moves, popups and saves instead
// of acting on them. Saving either only counts or also writes through UserData::Save.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "scenes/battle/BattleEnvironment.h"

namespace quorbit::BattleScene {

class HeadlessBattleEnvironment final : public IBattleSceneLoader,
                                        public IBattleAudio,
                                        public IBattleAds,
                                        public IBattleFrontCanvas,
                                        public IPlayerStateSaver {
public:
    enum class SceneRequest { None, StageSelect, BattleBonus, ChooseEquipment };

    struct BonusRequest {
        bool isRareBossAppeared = false;
        std::int32_t stageId = 0;
    };
    struct ChooseEquipmentRequest {
        NewEquipmentData newEquipmentData;
        std::int32_t stageId = 0;
    };

    BattleEnvironment Environment() { return {*this, *this, *this, *this, *this}; }

    // ---- what the battle asked for
    // The scene requests in order (a game ignores a second one during a transition; a
    // battle that makes two is wrong, so all are kept).
    const std::vector<SceneRequest>& SceneRequests() const { return _sceneRequests; }
    SceneRequest LastSceneRequest() const {
        return _sceneRequests.empty() ? SceneRequest::None : _sceneRequests.back();
    }
    const std::optional<BonusRequest>& LastBonusRequest() const { return _bonusRequest; }
    const std::optional<ChooseEquipmentRequest>& LastChooseEquipmentRequest() const {
        return _chooseEquipmentRequest;
    }
    const std::vector<std::int32_t>& ItemDetailRequests() const { return _itemDetails; }
    const std::vector<std::int32_t>& StageBgmRequests() const { return _stageBgm; }
    std::int32_t SoundCount(BattleSound sound) const {
        return _soundCounts[static_cast<std::size_t>(sound)];
    }
    // Every sound in order, when recording was switched on.
    const std::vector<BattleSound>& Sounds() const { return _sounds; }
    void SetRecordsSoundOrder(bool record) { _recordsSoundOrder = record; }
    std::int32_t BannerHiddenCount() const { return _bannerHidden; }
    std::int32_t BlockerCount() const { return _blockers; }
    std::int32_t BlockerRaisedTotal() const { return _blockersRaised; }
    std::int32_t SaveCount() const { return _saves; }
    // The tips popups opened, by text key; ConfirmTipsPopup presses OK on the newest.
    const std::vector<std::string>& TipsPopups() const { return _tips; }
    void ConfirmTipsPopup();

    // ---- what the battle reads
    void SetTouching(bool touching) { _touching = touching; }
    // Also write the player state through UserData::Save (its tutorial gate included).
    void SetWritesSaves(bool writes) { _writesSaves = writes; }

    // Forgets every record (a benchmark reuses one environment).
    void Clear();

    void TransitionToStageSelect() override;
    void TransitionToBattleBonus(bool isRareBossAppeared, std::int32_t stageId) override;
    void TransitionToChooseEquipment(const NewEquipmentData& newEquipmentData,
                                     std::int32_t stageId) override;
    void ShowItemDetail(std::int32_t itemId) override { _itemDetails.push_back(itemId); }
    void PlayStageBgm(std::int32_t stageId) override { _stageBgm.push_back(stageId); }
    void PlaySound(BattleSound sound) override;
    void HideBanner() override { ++_bannerHidden; }
    void AddBlocker() override;
    void ReduceBlocker() override;
    bool IsTouching() const override { return _touching; }
    void OpenTipsPopup(const std::string& textKey, std::function<void()> onOk) override;
    void Save() override;

private:
    static constexpr std::size_t kSoundKinds = 7;

    std::vector<SceneRequest> _sceneRequests;
    std::optional<BonusRequest> _bonusRequest;
    std::optional<ChooseEquipmentRequest> _chooseEquipmentRequest;
    std::vector<std::int32_t> _itemDetails;
    std::vector<std::int32_t> _stageBgm;
    std::array<std::int32_t, kSoundKinds> _soundCounts{};
    std::vector<BattleSound> _sounds;
    bool _recordsSoundOrder = true;
    std::int32_t _bannerHidden = 0;
    std::int32_t _blockers = 0;
    std::int32_t _blockersRaised = 0;
    std::int32_t _saves = 0;
    std::vector<std::string> _tips;
    std::vector<std::function<void()>> _tipCallbacks;
    bool _touching = false;
    bool _writesSaves = false;
};

}  // namespace quorbit::BattleScene
