// The pet screen: a horizontal list with one cell per pet slot (the monster or egg, its
// name, personality and fullness, or its exploration rewards or challenge figures by the
// info tab, and the buttons the modes offer), the feed bar whose food is dragged onto a
// pet, the info tabs, the edit/sort toggle, and drag-sorting of the slots. The rules are
// PetModel's; this view draws the player state afresh whenever a cell is filled or
// refreshed and keeps no copy of the pets.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Scene.h"
#include "engine/list/Scroller.h"
#include "engine/skeleton/SkeletonGraphic.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "scenes/pet/PetModel.h"
#include "ui/button/VnButton.h"
#include "ui/front/View.h"
#include "ui/list/ISortScrollListDelegate.h"
#include "ui/list/SortScrollListUi.h"
#include "ui/message/MessageUiSpawner.h"

namespace quorbit {
// Declared by name only, because this header handles both types just through pointers; code that
// reaches into them needs their own headers.
class ItemIconSpriteProvider;
class UserPetUnitData;
}  // namespace quorbit

namespace quorbit::PetScene {

// The cell's UpdateCell takes the view by reference before PetView is defined further down.
class PetView;

// The monster, the egg, or the mark of an empty, exploring or challenging slot.
class PetSlotMonsterUi : public engine::Component {
public:
    static constexpr const char* EggAnimationName = "shake";
    // Two ranges, each with its minimum below its maximum: 0 to 1 for the delay and 1 to 3 for the
    // interval. A value taken from the interval range is therefore never zero, while a delay may
    // be.
    static constexpr float EggAnimationDelayMin = 0;
    static constexpr float EggAnimationDelayMax = 1;
    static constexpr float EggAnimationIntervalMin = 1;
    static constexpr float EggAnimationIntervalMax = 3;

    // The pet comes as a pointer because a slot may hold none; the empty mark belongs to that
    // case.
    void UpdateView(const UserPetUnitData* pet);
    // Takes the same status type that the sort list passes to PetView::SetCurrentAnimationStatus,
    // so a cell shown during a sort can be given the animation state of another one.
    void ResumeEggAnimation(const SortScrollListCellAnimationBaseData& status);

    // These parts start as null and are borrowed: nothing in this class deletes them, so they have
    // to be assigned before the first update.
    engine::Object* _emptyImage = nullptr;
    engine::SkeletonGraphic* _monsterSkeleton = nullptr;
    engine::SkeletonGraphic* _eggSkeleton = nullptr;
    engine::Object* _exploringRoot = nullptr;
    engine::Object* _challengingRoot = nullptr;
    engine::Object* _eggRoot = nullptr;

    std::string TypeName() const override { return "quorbit::PetScene::PetSlotMonsterUi"; }
};

class PetSlotScrollListCell : public engine::ScrollerCell {
public:
    // Of the public methods only this one takes a slot index along with the view. A cell that has
    // not been through it still reports slot 0, the initial value of _slotIndex, which is also a
    // valid slot.
    void UpdateCell(PetView& view, std::int32_t slotIndex, PetSceneMode modes);
    // Takes no slot, so it depends on the index the cell already has. The two parameters are the
    // ones PetView::RefreshSlot receives, which lets a refresh pass on whether the monster is to
    // be rebuilt.
    void UpdateView(PetSceneMode modes, bool rebuildMonster);
    // Whether the slot holds a pet and the world position lies in the drop area.
    bool IsDraggingInFeedArea(engine::Vec2 worldPosition) const;
    // Counts the shown fullness to the pet's, or sets it at once.
    void UpdateFullnessText(const UserPetUnitData* pet, bool withAnimation);

    std::int32_t SlotIndex() const { return _slotIndex; }
    // The cell has no pet member, only its slot index, so callers should ask again after a swap or
    // a release instead of keeping the pointer. Check it for null, since the slot may be empty.
    const UserPetUnitData* PetData() const;
    // The fullness shown; none before the first display.
    std::optional<std::int64_t> ShownFullness() const { return _shownFullness; }
    // Goes straight through _rootCanvasGroup without a check, so the group must be assigned before
    // anyone fades the cell.
    void SetAlpha(float alpha) { _rootCanvasGroup->SetAlpha(alpha); }

    PetSlotMonsterUi* _monsterUi = nullptr;
    engine::CanvasGroup* _rootCanvasGroup = nullptr;
    engine::RectTransform* _feedItemDropArea = nullptr;
    engine::Object* _isBringingMark = nullptr;
    VnButton* _infoButton = nullptr;
    // The button row.
    VnButton* _bringButton = nullptr;
    VnButton* _leaveButton = nullptr;
    VnButton* _releaseButton = nullptr;
    VnButton* _beginSortButton = nullptr;
    VnButton* _incubateButton = nullptr;
    engine::Image* _incubateButtonImage = nullptr;
    VnButton* _redrawExplorationRewardButton = nullptr;
    VnButton* _redrawChallengeDefaultParameterButton = nullptr;
    // The base info (Default).
    engine::CanvasGroup* _baseInfoGroup = nullptr;
    engine::Image* _baseInfoBase = nullptr;
    VnButton* _editNameButton = nullptr;
    engine::Text* _nameText = nullptr;
    engine::Object* _personalityRoot = nullptr;
    engine::Text* _personalityText = nullptr;
    engine::Object* _fullnessRoot = nullptr;
    engine::Text* _currentFullnessText = nullptr;
    engine::Text* _fullnessMaxText = nullptr;
    engine::Object* _eggFullnessMark = nullptr;
    // The exploration info.
    engine::CanvasGroup* _explorationInfoGroup = nullptr;
    engine::Image* _explorationInfoBase = nullptr;
    engine::Text* _requiredTimeText = nullptr;
    // The parts of one reward line. The rows are stored by value in the vector, but their pointers
    // are borrowed, so clearing the vector removes no objects from the screen.
    struct RewardRow {
        engine::Object* root = nullptr;
        engine::Object* stripe = nullptr;
        engine::Image* icon = nullptr;
        engine::RectTransform* iconFit = nullptr;
        engine::Text* percentText = nullptr;
        engine::Text* countText = nullptr;
    };
    std::vector<RewardRow> _rewardRows;
    ItemIconSpriteProvider* _itemIconSpriteProvider = nullptr;
    // The challenge info.
    engine::CanvasGroup* _challengeInfoGroup = nullptr;
    engine::Image* _challengeInfoBase = nullptr;
    engine::Text* _defaultHpMaxText = nullptr;
    engine::Text* _defaultAtkText = nullptr;
    engine::Text* _defaultEvasionPercentText = nullptr;

    std::string TypeName() const override { return "quorbit::PetScene::PetSlotScrollListCell"; }

private:
    // All four helpers receive the modes and the pet, so each can settle the visibility of its own
    // part. The pet may be null here too, and a part left out for an empty slot would keep what
    // the cell showed for its previous slot.
    void UpdateButtons(PetSceneMode modes, const UserPetUnitData* pet);
    void UpdateBaseInfo(PetSceneMode modes, const UserPetUnitData* pet, bool brought);
    void UpdateExplorationInfo(PetSceneMode modes, const UserPetUnitData* pet, bool brought);
    void UpdateChallengeInfo(PetSceneMode modes, const UserPetUnitData* pet, bool brought);

    std::int32_t _slotIndex = 0;
    // Empty differs from 0, which is a fullness that can really be on display. The value is where
    // an animated update starts: with 30 shown and the pet at 50, the text counts from 30 to 50.
    std::optional<std::int64_t> _shownFullness;
};

// One food of the feed bar: its icon, "{count}/{limit}", greyed and not draggable at 0.
class PetFeedItem : public engine::Component {
public:
    using OnSelect = std::function<void(std::int32_t index, std::int32_t itemId,
                                        engine::Vec2 iconPosition, engine::Vec2 pressPosition)>;
    // The callback has the same parameters in the same order as
    // PetFeedItemDragInput::OnSelectItem, so a press can be forwarded to the drag unchanged. The
    // index and the item id are both plain integers; swapping them would still compile.
    void Init(std::int32_t index, std::int32_t itemId, OnSelect onSelect);
    void UpdateCount();
    void SetIconAlpha(float alpha);
    std::int32_t ItemId() const { return _itemId; }

    VnButton* _beginDragButton = nullptr;
    engine::Image* _feedItemImage = nullptr;
    engine::Text* _countText = nullptr;
    ItemIconSpriteProvider* _itemIconSpriteProvider = nullptr;

    std::string TypeName() const override { return "quorbit::PetScene::PetFeedItem"; }

private:
    std::int32_t _index = 0;
    std::int32_t _itemId = 0;
    OnSelect _onSelect;
};

// The copy of a food icon that follows the finger; a feed ends the drag at once.
class PetFeedItemDragInput : public engine::Component {
public:
    using TryToFeed = std::function<bool(engine::Vec2 dummyPosition, std::int32_t itemIndex)>;
    // The two callbacks have the shapes of PetView::TryToFeedItem and PetView::OnEndDragFeedItem.
    // The first one's result tells the drag whether the food was eaten and the drag is over; the
    // second gets the index of the food let go.
    void Init(TryToFeed onTryToFeed, std::function<void(std::int32_t)> onEndDrag);
    void OnSelectItem(std::int32_t index, std::int32_t itemId, engine::Vec2 iconPosition,
                      engine::Vec2 pressPosition);
    void CancelDrag();
    // Asks whether an index is present, not what it is, because index 0 is a real food and must
    // count as being dragged.
    bool IsSelectingItem() const { return _draggingItemIndex.has_value(); }

    engine::Object* _dragGuideRoot = nullptr;
    engine::Image* _dummyItemImage = nullptr;
    ItemIconSpriteProvider* _itemIconSpriteProvider = nullptr;

    std::string TypeName() const override { return "quorbit::PetScene::PetFeedItemDragInput"; }

protected:
    void Update() override;
    // Disabling the component in the middle of a drag ends that drag. It also runs when nothing is
    // held, so CancelDrag has to accept an empty _draggingItemIndex.
    void OnDisable() override { CancelDrag(); }

private:
    void OnDrag(engine::Vec2 touch);
    void OnUnselectItem();

    TryToFeed _onTryToFeed;
    std::function<void(std::int32_t)> _onEndDragCallback;
    engine::Vec2 _distanceDelta;
    std::optional<std::int32_t> _draggingItemIndex;
};

// One object answers both the scroller, as its data source, and the drag-sort, as its owner, so
// the cells of the list and those made for sorting come from the same code. User actions leave
// through the public callbacks, and results come back through the On... and Refresh... methods.
class PetView : public View, public engine::IScrollerDataSource, public ISortScrollListDelegate {
public:
    static constexpr float ForceScrollVelocity = 1200;
    static constexpr float DefaultScrollerDecelerationRate = 0.135f;

    void Init() override;
    void InitScroller();
    void SaveScrollPosition();
    void OnChangeMode(PetSceneMode modes);
    void OnInitFeedItemIdList(const std::vector<std::int32_t>& ids);
    void OnFailFeedPet(FeedFailureType type);
    void OnSucceedFeedPet(std::int32_t slotIndex);
    void OnIncubateEgg(std::int32_t slotIndex, PetSceneMode modes);
    void RefreshSlot(std::int32_t slotIndex, PetSceneMode modes, bool rebuildMonster);
    void RefreshAll(PetSceneMode modes);
    void UpdateFeedItemCounts();
    void ShowInfo(std::int32_t slotIndex);
    void OnClickBeginSortButton(std::int32_t slotIndex, engine::Vec2 pointerPosition);
    // itemIndex is the index given to PetFeedItem::Init, not an item id. The drag remembers
    // nothing else about the food, so the id has to be found through _feedItemList.
    bool TryToFeedItem(engine::Vec2 dummyPosition, std::int32_t itemIndex);
    void OnEndDragFeedItem(std::int32_t itemIndex);
    // The vector is a snapshot made by the call; it does not follow later scrolling, so ask again
    // instead of storing it.
    std::vector<PetSlotScrollListCell*> VisibleCells() const;

    // The list's data source.
    int GetNumberOfCells(engine::Scroller& scroller) override;
    float GetCellViewSize(engine::Scroller& scroller, int dataIndex) override;
    engine::ScrollerCell* GetCellView(engine::Scroller& scroller, int dataIndex,
                                      int cellIndex) override;
    // The drag-sort's owner.
    void InitCell(engine::ScrollerCell& cell, std::int32_t cellIndex,
                  const AnimationData& animationData) override;
    void SetEntityCellVisibility(std::int32_t cellIndex, bool isVisible) override;
    void SetCurrentAnimationStatus(engine::ScrollerCell& cell,
                                   const SortScrollListCellAnimationBaseData& data) override;
    // Returns the same type that InitCell accepts, so the state read from one cell can be handed
    // to the cell that takes its place.
    AnimationData GetCurrentAnimationStatus(engine::ScrollerCell& cell) override;
    // The view holds no pets to reorder; OnSwapPetSlot, with the same pair of indexes, is the way
    // to have the player's slots changed.
    void SwapCell(std::int32_t beforeCellIndex, std::int32_t afterCellIndex) override;
    void OnFinishSort() override;

    // Each callback is empty until assigned, and calling an empty std::function throws
    // std::bad_function_call, so they must be set before input or the list can reach them.
    std::function<void(PetFeedItemData)> OnFeedCallback;
    std::function<void(std::int32_t)> OnClickSlotBringButton;
    // Unlike the bring callback this one carries no slot, so the receiver has to know by itself
    // which pet is out.
    std::function<void()> OnClickSlotLeaveButton;
    std::function<void(std::int32_t)> OnClickSlotReleaseButton;
    std::function<void(std::int32_t, std::int32_t)> OnSwapPetSlot;
    std::function<void(std::int32_t)> OnClickRedrawExplorationRewardButton;
    std::function<void(std::int32_t)> OnClickRedrawChallengeDefaultParameterButton;
    std::function<void(std::int32_t)> OnClickIncubateButton;
    std::function<void(std::int32_t)> OnClickEditNameButton;
    std::function<void()> OnFinishSortCallback;
    // The view has no mode field. GetCellView is given only indexes, while
    // PetSlotScrollListCell::UpdateCell needs the modes, so they have to be asked for here; assign
    // it before the scroller requests its first cell.
    std::function<PetSceneMode()> GetCurrentMode;

    VnButton* BackButton = nullptr;
    VnButton* OpenSceneTipsButton = nullptr;
    VnButton* ToggleModeButton = nullptr;
    VnButton* DefaultTab = nullptr;
    VnButton* ExplorationTab = nullptr;
    VnButton* ChallengeTab = nullptr;
    engine::Image* _defaultTabImage = nullptr;
    engine::Image* _explorationTabImage = nullptr;
    engine::Image* _challengeTabImage = nullptr;
    MessageUiSpawner* _messageUiSpawner = nullptr;
    engine::ScrollerCellTemplate _cellTemplate;
    engine::Scroller* _petSlotListScroller = nullptr;
    SortScrollListUi* _petListSortUi = nullptr;
    PetFeedItemDragInput* _itemDragInput = nullptr;
    std::vector<PetFeedItem*> _feedItemList;
    // Shared ownership keeps the clip alive as long as the view, unlike the raw pointers around
    // it, which own nothing.
    std::shared_ptr<engine::AudioClip> _feedPetSeClip;
    engine::Object* _scrollGuideLeft = nullptr;
    engine::Object* _scrollGuideRight = nullptr;
    VnButton* _scrollToLeftButton = nullptr;
    VnButton* _scrollToRightButton = nullptr;
    engine::Text* _nextViewModeText = nullptr;
    engine::Object* _sortGuideText = nullptr;
    engine::Object* _nextViewModeSortIcon = nullptr;
    engine::Object* _nextViewModeEditIcon = nullptr;

    std::string TypeName() const override { return "quorbit::PetScene::PetView"; }

protected:
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void StartScrollByButton(float velocity);
    void StopScrollByButton();

    bool _isScrollingByButton = false;
    // Empty means that no earlier threshold was recorded, which a plain float could not tell from
    // a recorded 0.
    std::optional<float> _dragThresholdBefore;
};

class PetPresenter : public Presenter<PetModel, PetView> {
protected:
    void Init() override;
    void SubscribeModel() override;
    void SubscribeView() override;
};

void Build(engine::Scene& scene);

}  // namespace quorbit::PetScene
