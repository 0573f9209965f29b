// The exploration screen's views: one button per slot with its look and remaining time,
// the detail panel of the selected slot (the pet's texts, its expected rewards and the
// buttons of the slot's state) and the scenery in which the pet waits, travels over four
// drifting layers or has come back. The views only show and forward taps; the presenter
// wires them to the model.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/sdl/SpriteAtlas.h"
#include "engine/skeleton/SkeletonGraphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "scenes/exploration/ExpectedRewardUi.h"
#include "scenes/exploration/ExplorationModel.h"
#include "ui/button/VnButton.h"
#include "ui/front/View.h"
#include "ui/widgets/AutoScrollTransform.h"

namespace quorbit {
// A forward declaration is enough here because the view only holds a pointer to it; code that
// calls into it needs the full type's header.
class UserResourceUi;
}

namespace quorbit::ExplorationScene {

// The widget pointers are raw and start null, so this component does not own what they point to,
// and they must be assigned before anything uses them.
class SlotButtonUi : public engine::Component {
public:
    // The callback takes an index, so one handler with the signature of
    // ExplorationView::OnClickSlotButton can serve all the buttons.
    void Init(std::int32_t slotIndex, std::function<void(std::int32_t)> onClick);
    // Takes the selected slot's index rather than a flag, so the same value can be passed to every
    // button and compared with its own _slotIndex.
    void OnUpdateSelectedStatus(std::int32_t selectedSlotIndex);
    // The slot's own look at t: vacant, counting down, or back.
    void UpdateView(std::int64_t currentTime);
    std::int32_t SlotIndex() const { return _slotIndex; }

    // Shared ownership keeps the sprite objects alive for as long as this button holds them.
    std::shared_ptr<const engine::Sprite> _selectButtonSpriteOnUnselected;
    std::shared_ptr<const engine::Sprite> _selectButtonSpriteOnSelected;
    VnButton* _selectButton = nullptr;
    engine::Image* _selectDummyImage = nullptr;
    engine::Object* _vacantRoot = nullptr;
    engine::Object* _exploringRoot = nullptr;
    engine::Object* _finishedRoot = nullptr;
    engine::Object* _slotNumberRoot = nullptr;
    engine::Image* _slotNumberImage = nullptr;
    std::shared_ptr<const engine::Sprite> _slotNumberImageOnFinished;
    std::shared_ptr<const engine::Sprite> _slotNumberImageOnUnfinished;
    engine::Text* _exploringRemainTimeText = nullptr;

    // The literal repeats the namespace and class name, so a rename has to be carried over here by
    // hand.
    std::string TypeName() const override { return "quorbit::ExplorationScene::SlotButtonUi"; }

private:
    // Until Init has run this reads 0, which cannot be told apart from a real slot 0.
    std::int32_t _slotIndex = 0;
};

class DetailUi : public engine::Component {
public:
    void Init();
    // The time comes in as an argument, so a caller can show the panel and the slot buttons for
    // the same moment.
    void OnChangeExplorationSlotStatus(const SlotViewData& viewData, std::int64_t currentTime);
    void OnAutoUpdate(std::int64_t currentTime);
    void OnSelectWaitingPetByUser(std::int32_t petId);
    void UpdateBoostButtonView(bool isBoosted);
    // Takes the button path only: the remaining-time text is not rewritten by this call.
    void OnBoost() { UpdateBoostButtonView(true); }

    ExpectedRewardUi* _expectedRewardUi = nullptr;
    VnButton* _startButton = nullptr;
    VnButton* _cancelButton = nullptr;
    VnButton* _receiveRewardButton = nullptr;
    VnButton* _boostWithAdButton = nullptr;
    VnButton* _boostWithTicketButton = nullptr;
    VnButton* _changePetPrevButton = nullptr;
    VnButton* _changePetNextButton = nullptr;
    engine::Object* _boostWithAdButtonDummyImage = nullptr;
    engine::Object* _boostWithTicketButtonDummyImage = nullptr;
    engine::Object* _waitingRoot = nullptr;
    engine::Object* _exploringRoot = nullptr;
    engine::Object* _finishedRoot = nullptr;
    engine::Text* _remainTimeText = nullptr;
    engine::Text* _requiredTimeText = nullptr;
    engine::Object* _changePetPrevGuide = nullptr;
    engine::Object* _changePetNextGuide = nullptr;
    engine::Object* _petInfoTextRoot = nullptr;
    engine::Text* _petNameText = nullptr;
    engine::Text* _petPersonalityText = nullptr;

    // These callbacks stay empty until assigned, and calling an empty std::function throws
    // std::bad_function_call. They carry no argument, so the handler has to know which slot is
    // selected.
    std::function<void()> OnClickStartButton;
    std::function<void()> OnClickCancelButton;
    std::function<void()> OnClickBoostWithAdButton;
    std::function<void()> OnClickBoostWithTicketButton;
    std::function<void()> OnClickReceiveRewardButton;
    std::function<void()> OnClickNextPetButton;
    std::function<void()> OnClickPrevPetButton;

    std::string TypeName() const override { return "quorbit::ExplorationScene::DetailUi"; }

private:
    // An empty optional stands for having no pet, so no id has to be reserved for that case.
    void SetPetText(std::optional<std::int32_t> petId);
    void WriteRemainTime(std::int64_t currentTime);
};

class SceneryUi : public engine::Component {
public:
    // Layer speeds in units per second.
    static constexpr engine::Vec2 Far{-50, 1};
    // Twice Far on both axes: in 10 seconds this layer covers 1000 units to the left while Far
    // covers 500, which gives the sense of depth.
    static constexpr engine::Vec2 Near{-100, 2};
    // With y at 0 this layer moves only sideways, at four times Far's horizontal speed.
    static constexpr engine::Vec2 Middle{-200, 0};
    // The fastest layer, ten times Far horizontally; keep the speeds rising from back to front or
    // the depth effect breaks.
    static constexpr engine::Vec2 Front{-500, 0};
    // A fifth of Far's horizontal speed with the same vertical drift. Only the two background
    // layers have a waiting speed.
    static constexpr engine::Vec2 FarWaiting{-10, 1};
    static constexpr engine::Vec2 NearWaiting{-20, 2};
    // A factor without a unit: applied to Front, -500 becomes -2000 units per second.
    static constexpr float BoostedSpeedRate = 4;
    // Looked up by text, so it must match the animation's name in the skeleton data exactly.
    static constexpr const char* BoostEffectAnimationName = "BoostAnimation";
    static constexpr float BobHeight = 50;
    static constexpr float BobSeconds = 10;
    static constexpr float FadeSeconds = 0.3f;

    void Init();
    // Unlike the detail panel's counterpart this takes no time, since the scenery shows a state
    // and not a countdown.
    void ApplySlotViewStatusWithFadeIn(const SlotViewData& viewData);
    void OnSelectWaitingPetByUser(std::int32_t petId);
    // The two flags are easily swapped without a compile error: (true, false) asks for a random
    // position without the boost.
    void SetAsExploring(bool withRandomPosition, bool isBoosted);
    void SetAsWaiting();
    void SetBoostEffectVisibility(bool visible);
    void SetWaitingPetMonsterInvisible();
    void SetExploringPetMonsterInvisible();

    AutoScrollTransform* _backgroundScroll1 = nullptr;
    AutoScrollTransform* _backgroundScroll2 = nullptr;
    AutoScrollTransform* _middleScroll = nullptr;
    AutoScrollTransform* _frontScroll = nullptr;
    engine::SkeletonGraphic* _waitingPetSkeleton = nullptr;
    engine::Object* _noAvailablePetRoot = nullptr;
    engine::Object* _waitingPetRoot = nullptr;
    engine::Object* _exploringObjectAnimatingRoot = nullptr;
    engine::Image* _exploringPetIcon = nullptr;
    engine::Object* _finishedRoot = nullptr;
    engine::Image* _finishedPetIcon = nullptr;
    engine::SkeletonGraphic* _boostEffect = nullptr;
    engine::Image* _fadeOverlay = nullptr;
    // Holds plain pointers without owning the effects, and may be empty.
    std::vector<engine::SkeletonGraphic*> _finishEffectList;

    std::string TypeName() const override { return "quorbit::ExplorationScene::SceneryUi"; }

private:
    // Expects a monster id, whereas OnSelectWaitingPetByUser gets a pet id. Both are std::int32_t,
    // so the compiler will not catch one passed for the other.
    void SetWaitingPetMonsterId(std::int32_t monsterId);
    void RestartExploringShuttleAnimation(std::int32_t monsterId);
    void FadeIn();
};

// The child views and buttons are plain pointers it does not own; the atlas is held by unique_ptr,
// so it goes away with the view and the view cannot be copied.
class ExplorationView : public View {
public:
    void Init() override;
    void OnSelectSlotIndex(std::int32_t selectedSlotIndex);
    void OnAutoUpdate(std::int64_t currentTime);
    void OnSelectWaitingPetByUser(std::int32_t waitingPetId);
    void OnChangeExplorationReward(std::int32_t petId);
    void OnChangeSelectedSlotStatus(const SlotViewData& viewData, std::int64_t currentTime);
    void OnBoost();

    VnButton* BackButton = nullptr;
    VnButton* StorageButton = nullptr;
    VnButton* OpenSceneTipsButton = nullptr;
    DetailUi* _detailUi = nullptr;
    SceneryUi* _sceneryUi = nullptr;
    std::vector<SlotButtonUi*> _slotButtonUiList;
    UserResourceUi* _userResourceUi = nullptr;
    // The scenery's pictures, open while the screen lives.
    std::unique_ptr<engine::SpriteAtlas> _explorationAtlas;

    // Carries the slot index because one callback stands for the whole button list, unlike the
    // detail panel's callbacks.
    std::function<void(std::int32_t)> OnClickSlotButton;

    std::string TypeName() const override { return "quorbit::ExplorationScene::ExplorationView"; }
};

// The template arguments fix which model and view are paired; the overrides are protected, so
// outside code cannot call them through this class.
class ExplorationPresenter : public Presenter<ExplorationModel, ExplorationView> {
protected:
    void Init() override;
    void SubscribeModel() override;
    void SubscribeView() override;
};

// Returns nothing: whatever it builds is left in the scene passed by reference.
void Build(engine::Scene& scene);

}  // namespace quorbit::ExplorationScene
