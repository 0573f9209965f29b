// The pet screen's rules: its two modes, and feeding, bringing along, leaving,
// releasing, hatching at once, drag-sorting and renaming the pets of the slots. Every
// completed action saves; the view hears of it through the callbacks below, one
// subscriber each (the presenter). Actions in the wrong mode do nothing and report
// nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "app/SceneBases.h"

namespace quorbit::PetScene {

enum class PetViewMode { Edit = 0, Sort = 1 };
enum class PetInfoMode { Default = 0, Exploration = 1, ChallengeDefaultParameter = 2 };
enum class FeedFailureType { Unfeedable = 0, AlreadyFullnessMax = 1 };

struct PetSceneMode {
    PetViewMode ViewMode = PetViewMode::Edit;
    PetInfoMode InfoMode = PetInfoMode::Default;
    bool operator==(const PetSceneMode&) const = default;
};

struct PetFeedItemData {
    std::int32_t PetSlotIndex = 0;
    // Index into FeedItemIdList, which is also the feed bar's widget index.
    std::int32_t FeedItemIndex = 0;
};

class PetModel : public Model {
public:
    static constexpr const char* SceneName = "Pet";
    static constexpr std::int32_t EggHatchTicketId = 40003;

    void Init() override;

    PetSceneMode CurrentModeForView() const { return {_currentViewMode, _currentInfoMode}; }
    void ChangeInfoMode(PetInfoMode mode);
    void ToggleViewMode();
    void OpenSceneTips();

    // The food items (pet_fullness_recover above 0), by ascending id.
    const std::vector<std::int32_t>& FeedItemIdList() const { return _feedItemIdList; }

    void FeedPet(const PetFeedItemData& data);
    void BringPet(std::int32_t slotIndex);
    void LeavePet();
    void ReleasePetWithConfirm(std::int32_t slotIndex);
    void IncubateImmediately(std::int32_t slotIndex);
    // One step of a drag-sort; saved once by OnFinishSort.
    void OnSwapPetSlot(std::int32_t indexBefore, std::int32_t indexAfter);
    void OnFinishSort();
    void RedrawExplorationReward(std::int32_t slotIndex);
    void RedrawChallengeDefaultParameter(std::int32_t slotIndex);
    void AddEditPetNameScene(std::int32_t slotIndex);
    void TransitionToHome();

    // Entries for the popups above the screen.
    void OnUpdatePetParameter();
    void OnEditPetName(std::int32_t slotIndex);

    std::function<void(PetSceneMode)> OnChangeMode;
    std::function<void()> OnBringPet;
    std::function<void()> OnLeavePet;
    std::function<void(std::int32_t slotIndex, PetSceneMode)> OnReleasePet;
    std::function<void(std::int32_t slotIndex, PetSceneMode)> OnIncubateEgg;
    std::function<void(std::int32_t slotIndex, PetSceneMode)> OnEditPetNameCallback;
    std::function<void(PetSceneMode)> OnUpdatePetParameterCallback;
    std::function<void(FeedFailureType)> OnFailFeedPet;
    std::function<void(std::int32_t slotIndex)> OnSucceedFeedPet;
    // The food ran out under the finger (nothing was fed): the feed bar shows the counts
    // again.
    std::function<void()> OnFeedItemCountChanged;
    std::function<void()> SaveScrollPosition;

    std::string TypeName() const override { return "quorbit::PetScene::PetModel"; }

private:
    bool IsEdit() const { return _currentViewMode == PetViewMode::Edit; }
    void ShowBringGuide(int page);
    void ReleasePet(std::int32_t slotIndex);
    void HatchWithTicket(std::int32_t slotIndex);

    PetViewMode _currentViewMode = PetViewMode::Edit;
    PetInfoMode _currentInfoMode = PetInfoMode::Default;
    std::vector<std::int32_t> _feedItemIdList;
};

}  // namespace quorbit::PetScene
