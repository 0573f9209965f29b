// The exploration screen's rules: which pet is proposed for the selected slot, starting,
// cancelling, boosting once (a video or a ticket) and receiving an exploration, and the
// reports the view draws from. The slots themselves live in the player state; the model
// reads a slot's status, pet and boost from there every time and keeps only the pet it
// proposes. Every completed action saves and keeps the finish notices in step.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "app/SceneBases.h"
#include "engine/core/AppLifecycle.h"

namespace quorbit::ExplorationScene {

enum class SlotStatus { Vacant = 0, Exploring = 1, RewardReceivable = 2 };

// What the view shows of the selected slot at one time.
struct SlotViewData {
    SlotStatus Status = SlotStatus::Vacant;
    // The slot's pet; for a vacant slot the pet proposed for it, or none.
    std::optional<std::int32_t> PetId;
    bool IsBoosted = false;
    // The monster of PetId, read from the roster.
    std::optional<std::int32_t> MonsterId() const;
};

class ExplorationModel : public Model {
public:
    static constexpr const char* SceneName = "Exploration";
    static constexpr float StatusUpdateInterval = 0.1f;
    static constexpr std::int32_t ExplorationShortenTicket = 40002;
    static constexpr std::int32_t EnhanceExplorationReward = 50004;

    // A saved slot index outside the slots is put back on the first slot; the first
    // visit shows the screen's guide.
    void Init() override;
    // The first proposed pet and the first full report.
    void InitOnAfterSceneInit();
    // The periodic update from now on, every 0.1 s, the first at once.
    void StartStatusAutoUpdate();

    std::int32_t SelectedSlotIndex() const;
    std::optional<std::int32_t> WaitingPetId() const { return _waitingPetId; }
    // The first pet free to explore while the selected slot is vacant, else none.
    std::optional<std::int32_t> GetWaitingPetWhenChangeSlot() const;

    void ChangeSlotIndex(std::int32_t nextSlotIndex);
    void ChangeWaitingPet(bool toNext);
    void StartExploration();
    void CancelExploration();
    void OnClickBoostWithAdButton();
    void OnClickBoostWithTicketButton();
    void ReceiveReward();
    void TransitionToRedrawRewardScene();
    void TransitionToHome();
    void OpenSceneTips();

    // The redraw popup above changed the proposed pet's expectations.
    void OnChangeExplorationReward();
    // One periodic update at that server time (the routine and the resume call it).
    void AutoUpdate(std::int64_t currentTime);
    // Back from the background: the slots are looked at again at once.
    void OnApplicationPause(bool paused);

    std::function<void(std::int32_t selectedSlotIndex)> OnSelectSlotIndex;
    std::function<void(std::int64_t currentTime)> OnAutoUpdate;
    std::function<void(std::int32_t waitingPetId)> OnSelectWaitingPetIdByUser;
    std::function<void(const SlotViewData&, std::int64_t currentTime)>
        OnChangeExplorationSlotStatusCallback;
    std::function<void()> OnBoost;
    std::function<void(std::int32_t waitingPetId)> OnChangeExplorationRewardCallback;
    std::function<void()> OnReceiveReward;

    std::string TypeName() const override { return "quorbit::ExplorationScene::ExplorationModel"; }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    SlotStatus GetSelectedSlotStatus(std::int64_t t) const;
    SlotViewData CreateSelectedSlotViewData(std::int64_t t) const;
    void OnChangeExplorationSlotStatus(std::int64_t t);
    // The boost paid by a ticket or a video, for the slot and pet it was asked for.
    void BoostExploration(std::int32_t slotIndex, std::int32_t petId, bool withTicket);
    // The slot's record still runs the same pet, unboosted and unfinished at t.
    bool IsBoostable(std::int32_t slotIndex, std::int32_t petId, std::int64_t t) const;
    void OpenAlreadyBoostedTips() const;

    std::optional<std::int32_t> _waitingPetId;
    SlotStatus _preAutoUpdatedStatus = SlotStatus::Vacant;
    bool _isAutoUpdating = false;
    float _elapsedSinceUpdate = 0;
    engine::AppLifecycle::Id _pauseSubscription = 0;
    bool _isSubscribedToPause = false;
    bool _isWatchingVideo = false;
};

}  // namespace quorbit::ExplorationScene
