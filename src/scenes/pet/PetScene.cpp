/*
 * Draws the pet screen: a horizontal list with one cell per slot, a feed bar whose foods are
 * dragged onto pets, info tabs and a sort mode. Input goes from cell or widget to the view's
 * callbacks, which the presenter joins to the model; the model answers through its own callbacks
 * and the view refreshes the cells now on screen. Cells keep no pet pointer and read UserData by
 * slot index at each refresh, so they must be refreshed after a change. Build creates the objects
 * and fills the pointers that the other methods use without null tests.
 */
#include "scenes/pet/PetScene.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/Constant.h"
#include "data/master/MasterData.h"
#include "data/master/SettingDataUtil.h"
#include "data/text/LocalizeUtil.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/list/ScrollRect.h"
#include "player/DateUtil.h"
#include "player/UserData.h"
#include "scenes/common/ScreenParts.h"
#include "services/audio/AudioManager.h"
#include "services/sprites/ItemIconSpriteProvider.h"
#include "ui/UiFactory.h"
#include "ui/UiSkin.h"
#include "ui/animation/AnimationUtil.h"
#include "ui/front/BackKeyActionRegister.h"
#include "ui/list/ScrollerExtension.h"
#include "ui/skeleton/SkeletonAssetCache.h"
#include "ui/skeleton/SkeletonExtension.h"
#include "ui/util/TouchUtil.h"

namespace quorbit::PetScene {
namespace {

// The width is also what GetCellViewSize reports through the template, so changing it changes both
// the cell and the scroll length.
constexpr engine::Vec2 CellSize{172, 530};
constexpr engine::Color Grey{0.5f, 0.5f, 0.5f, 1};
constexpr engine::Color White = engine::Color::White();

std::string Text(std::string_view key) {
    return LocalizedString::Instance().Get(key);
}

std::string Number(std::int64_t value) {
    return std::to_string(value);
}

void Show(engine::Object* object, bool shown) {
    // Accepts null, and leaves an object alone when it is already in the wanted state. That makes
    // it cheap for LateUpdate to call every frame.
    if (object && object->ActiveSelf() != shown)
        object->SetActive(shown);
}

void Show(VnButton* button, bool shown) {
    if (button)
        Show(&button->GetObject(), shown);
}

// Tints every graphic of the object and below.
void Tint(engine::Object& object, engine::Color color) {
    // The colour is replaced, not blended, so a button once greyed needs a later call with White
    // to look enabled again.
    for (engine::Graphic* g : object.GetComponentsInChildren<engine::Graphic>(true))
        g->SetColor(color);
}

// A label that shows a name as typed: no markup, shrunk to fit its box.
engine::Text* Plain(engine::Text* label) {
    // The style is taken as a copy, so nothing changes on the label until SetStyle puts it back.
    engine::TextStyle style = label->Style();
    style.richText = false;
    style.wrap = false;
    style.autoSize = true;
    style.minFontSize = 12;
    label->SetStyle(style);
    return label;
}

}  // namespace

// ---- monster widget

void PetSlotMonsterUi::UpdateView(const UserPetUnitData* pet) {
    // All five looks are switched off first and then exactly one is switched on, so nothing of the
    // pet shown before stays visible in a recycled cell. The order of the tests matters: being
    // away is tested before being hatched, so a hatched pet that is exploring shows the exploring
    // mark and not its figure.
    Show(_eggRoot, false);
    Show(_emptyImage, false);
    Show(_exploringRoot, false);
    Show(_challengingRoot, false);
    Show(&_monsterSkeleton->GetObject(), false);
    if (!pet) {
        Show(_emptyImage, true);
    } else if (pet->IsExploring()) {
        Show(_exploringRoot, true);
    } else if (pet->IsChallenging()) {
        Show(_challengingRoot, true);
    } else if (pet->IsHatched()) {
        Show(&_monsterSkeleton->GetObject(), true);
        SkeletonExtension::ReloadMonsterSkin(*_monsterSkeleton, pet->MonsterId());
        SkeletonExtension::PlayAnimation(*_monsterSkeleton, "wait", true);
        // Must follow PlayAnimation, as it acts on the current track. The random start keeps
        // neighbouring pets from moving in step.
        SkeletonExtension::SetCurrentAnimationTrackTimeRateRandomly(*_monsterSkeleton);
    } else {
        Show(_eggRoot, true);
        SkeletonExtension::PlayAnimationWithInterval(
            *_eggSkeleton, EggAnimationName, EggAnimationDelayMin, EggAnimationDelayMax,
            EggAnimationIntervalMin, EggAnimationIntervalMax);
    }
}

void PetSlotMonsterUi::ResumeEggAnimation(const SortScrollListCellAnimationBaseData& status) {
    // Used when a cell is rebuilt during sorting, so that the egg goes on from where it was. A
    // missing rate and a rate of 0 are both passed on as empty, leaving the start to the helper; a
    // rate of 0.4 is passed on as it is.
    const auto rate = status.AnimationTimeRate();
    SkeletonExtension::PlayAnimationWithInterval(
        *_eggSkeleton, EggAnimationName, EggAnimationDelayMin, EggAnimationDelayMax,
        EggAnimationIntervalMin, EggAnimationIntervalMax,
        rate && *rate != 0 ? rate : std::optional<float>{});
}

// ---- cell

const UserPetUnitData* PetSlotScrollListCell::PetData() const {
    // Looked up at each call instead of being kept: after a swap or a release the same slot index
    // gives another pet or null.
    return UserData::Instance().PetData().GetPetBySlotIndex(_slotIndex);
}

void PetSlotScrollListCell::UpdateCell(PetView& view, std::int32_t slotIndex, PetSceneMode modes) {
    // Must be worked out before _slotIndex is overwritten below. A cell that has shown no fullness
    // yet counts as changed too.
    const bool slotChanged = slotIndex != _slotIndex || !_shownFullness;
    _slotIndex = slotIndex;
    GetObject().SetName("PetSlot_" + std::to_string(slotIndex));
    engine::Handle<PetView> v(&view);
    // Cells are reused for other slots, so each UpdateCell sets these callbacks again with the new
    // index; a callback kept from before would act on the slot the cell used to show. The view is
    // held by handle, and a press after it is gone does nothing.
    const auto bind = [&](VnButton* button, auto&& call) {
        button->SetOnPointerClickCallback([v, slotIndex, call] {
            if (PetView* owner = v.GetIfExists())
                call(*owner, slotIndex);
        });
    };
    bind(_infoButton, [](PetView& o, std::int32_t s) { o.ShowInfo(s); });
    bind(_bringButton, [](PetView& o, std::int32_t s) {
        if (o.OnClickSlotBringButton)
            o.OnClickSlotBringButton(s);
    });
    bind(_leaveButton, [](PetView& o, std::int32_t) {
        if (o.OnClickSlotLeaveButton)
            o.OnClickSlotLeaveButton();
    });
    bind(_releaseButton, [](PetView& o, std::int32_t s) {
        if (o.OnClickSlotReleaseButton)
            o.OnClickSlotReleaseButton(s);
    });
    bind(_incubateButton, [](PetView& o, std::int32_t s) {
        if (o.OnClickIncubateButton)
            o.OnClickIncubateButton(s);
    });
    bind(_redrawExplorationRewardButton, [](PetView& o, std::int32_t s) {
        if (o.OnClickRedrawExplorationRewardButton)
            o.OnClickRedrawExplorationRewardButton(s);
    });
    bind(_redrawChallengeDefaultParameterButton, [](PetView& o, std::int32_t s) {
        if (o.OnClickRedrawChallengeDefaultParameterButton)
            o.OnClickRedrawChallengeDefaultParameterButton(s);
    });
    bind(_editNameButton, [](PetView& o, std::int32_t s) {
        if (o.OnClickEditNameButton)
            o.OnClickEditNameButton(s);
    });
    // Sorting starts on pointer down rather than on a click, because the cell has to follow the
    // finger while it is still pressed.
    _beginSortButton->SetOnPointerDownCallback([v, slotIndex](engine::PointerEventData& e) {
        if (PetView* owner = v.GetIfExists())
            owner->OnClickBeginSortButton(slotIndex, e.position);
    });
    // A recycled cell shows another slot: its shown fullness starts afresh.
    if (slotChanged)
        _shownFullness.reset();
    UpdateView(modes, true);
}

void PetSlotScrollListCell::UpdateView(PetSceneMode modes, bool rebuildMonster) {
    const UserPetData& pets = UserData::Instance().PetData();
    const UserPetUnitData* pet = PetData();
    // Being brought along is a property of the slot index, not of the pet record, so it is worked
    // out once here and passed to the three info parts for their highlight.
    const bool brought = pets.BringingPetIndex() == _slotIndex;
    Show(_isBringingMark, brought);
    UpdateButtons(modes, pet);
    UpdateBaseInfo(modes, pet, brought);
    UpdateExplorationInfo(modes, pet, brought);
    UpdateChallengeInfo(modes, pet, brought);
    // Rebuilding restarts the animation at a random point, so it is asked for only when the figure
    // itself may have changed. Refreshes for a tab, a name or a tint leave it running.
    if (rebuildMonster)
        _monsterUi->UpdateView(pet);
}

void PetSlotScrollListCell::UpdateButtons(PetSceneMode modes, const UserPetUnitData* pet) {
    const bool edit = modes.ViewMode == PetViewMode::Edit;
    // The bring, leave, release and hatch buttons need both the Edit mode and the Default tab. The
    // redraw buttons need Edit and their own tab, so buttons of different tabs can share one place
    // in the layout.
    const bool editDefault = edit && modes.InfoMode == PetInfoMode::Default;
    Show(_beginSortButton, modes.ViewMode == PetViewMode::Sort);
    // The null test comes first in each of these conditions, so an empty slot hides the button
    // without touching the pet.
    Show(_releaseButton, pet && editDefault && pet->IsReleasable());
    Show(_leaveButton, pet && editDefault && pet->IsBringed());
    Show(_bringButton, pet && editDefault && pet->IsBringable());
    const bool redrawExploration = pet && edit && modes.InfoMode == PetInfoMode::Exploration &&
                                   pet->IsVisibleRedrawExplorationRewardButton();
    const bool redrawChallenge = pet && edit &&
                                 modes.InfoMode == PetInfoMode::ChallengeDefaultParameter &&
                                 pet->IsVisibleRedrawChallengeDefaultParameterButton();
    Show(_redrawExplorationRewardButton, redrawExploration);
    Show(_redrawChallengeDefaultParameterButton, redrawChallenge);
    // At the day's limit the button greys but still opens the popup, which says so.
    if (redrawExploration)
        Tint(_redrawExplorationRewardButton->GetObject(),
             pet->IsRedrawingExplorationRewardLimit() ? Grey : White);
    if (redrawChallenge)
        Tint(_redrawChallengeDefaultParameterButton->GetObject(),
             pet->IsRedrawingChallengeDefaultParameterLimit() ? Grey : White);
    const bool egg = pet && !pet->IsHatched();
    Show(_incubateButton, editDefault && egg);
    if (editDefault && egg) {
        // Without a ticket the button is greyed but stays pressable: the model then answers with
        // its message about missing tickets.
        const bool hasTicket =
            UserData::Instance().ItemData().GetItemCount(PetModel::EggHatchTicketId) > 0;
        Tint(_incubateButtonImage->GetObject(), hasTicket ? White : Grey);
    }
}

void PetSlotScrollListCell::UpdateBaseInfo(PetSceneMode modes, const UserPetUnitData* pet,
                                           bool brought) {
    const bool mine = modes.InfoMode == PetInfoMode::Default;
    // The three info groups lie over one another and are chosen by alpha. The work below is
    // skipped for a hidden group, since a change of tab runs UpdateView again and fills it then.
    _baseInfoGroup->SetAlpha(mine ? 1 : 0);
    if (!mine) {
        // The edit button is switched off as an object as well, not just faded with its group.
        Show(_editNameButton, false);
        return;
    }
    if (!pet) {
        Show(_editNameButton, false);
        _nameText->SetText(Text("pet_empty"));
        _baseInfoBase->SetColor(White);
        Show(_personalityRoot, false);
        Show(_fullnessRoot, false);
        return;
    }
    // Switched on again explicitly, because the cell may have shown an empty slot before, and that
    // hides both.
    Show(_personalityRoot, true);
    Show(_fullnessRoot, true);
    _nameText->SetText(pet->DisplayedName());
    Show(_editNameButton, pet->IsHatched());
    // The personality of an egg is not given away: a fixed placeholder stands here until it
    // hatches.
    _personalityText->SetText(
        pet->IsHatched() ? LocalizeUtil::GetPetPersonalityName(pet->EnhancedEquipmentPosition())
                         : std::string("\xEF\xBC\x9F"));
    UpdateFullnessText(pet, false);
    _baseInfoBase->SetColor(brought ? Constant::Ui::HighlightColor : White);
}

void PetSlotScrollListCell::UpdateFullnessText(const UserPetUnitData* pet, bool withAnimation) {
    if (!pet)
        return;
    // An egg shows its mark in place of the two numbers, and the return below leaves
    // _shownFullness as it was.
    Show(&_currentFullnessText->GetObject(), pet->IsHatched());
    Show(&_fullnessMaxText->GetObject(), pet->IsHatched());
    Show(_eggFullnessMark, !pet->IsHatched());
    if (!pet->IsHatched())
        return;
    _fullnessMaxText->SetText("/" + Number(pet->FullnessMax()));
    const std::int64_t target = pet->Fullness();
    // Keeps later refreshes from disturbing a running count. The target is stored as soon as a
    // count starts, so a RefreshAll during those 0.3 seconds finds equal values and leaves here.
    if (_shownFullness == target)
        return;
    // Counting needs a known starting number. A cell showing 30 whose pet is fed to 50 counts from
    // 30 to 50; a cell just given a new slot has no shown value and writes 50 directly.
    if (withAnimation && _shownFullness) {
        // A second feed during a count restarts it from the number on screen.
        AnimationUtil::DOCount(*_currentFullnessText, *_shownFullness, target, 0.3f);
    } else {
        _currentFullnessText->SetText(Number(target));
    }
    _shownFullness = target;
}

void PetSlotScrollListCell::UpdateExplorationInfo(PetSceneMode modes, const UserPetUnitData* pet,
                                                  bool brought) {
    const bool mine = modes.InfoMode == PetInfoMode::Exploration;
    _explorationInfoGroup->SetAlpha(mine ? 1 : 0);
    if (!mine)
        return;
    if (!pet) {
        // The group stays visible for an empty slot, so rows left over from the cell's previous
        // pet must be hidden here.
        for (auto& row : _rewardRows)
            Show(row.root, false);
        _requiredTimeText->SetText("-");
        _explorationInfoBase->SetColor(White);
        return;
    }
    // The required time hangs on the monster's exploration rarity, not on the single pet. Without
    // a rarity row the time reads as a dash.
    const auto* rarity = MasterData::Instance().ExplorationRarity().ByID(
        SettingDataUtil::GetMonsterExplorationRarity(pet->MonsterId()));
    _requiredTimeText->SetText(rarity ? DateUtil::TimeToString(rarity->required_sec) : "-");
    const auto rewards = pet->GetExpectedExplorationReward().AllExpectedRewardData();
    int shownRows = 0;
    for (std::size_t i = 0; i < _rewardRows.size(); ++i) {
        RewardRow& row = _rewardRows[i];
        // Rewards may have gaps and may be fewer than the rows. Row i always belongs to reward i,
        // so a gap leaves its place blank instead of pulling the later rows up.
        const bool has = i < rewards.size() && rewards[i].has_value();
        Show(row.root, has);
        if (!has)
            continue;
        const ExpectedRewardData& reward = *rewards[i];
        // Striping follows the rows shown, not the index. With rewards at 0, 2 and 3, row 0 is
        // plain, row 2 is striped and row 3 is plain.
        Show(row.stripe, shownRows % 2 == 1);
        row.percentText->SetText(Number(reward.AcquisitionPercent()) + "%");
        // A fixed amount takes one line, so 2 to 2 reads x2. A range such as 1 to 3 puts the
        // minimum on the first line and the maximum on the second.
        row.countText->SetText(reward.CountMin() == reward.CountMax()
                                   ? "x" + Number(reward.CountMin())
                                   : "x" + Number(reward.CountMin()) + "\n\xE3\x80\x9C" +
                                         Number(reward.CountMax()));
        _itemIconSpriteProvider->SetIcon(*row.icon, reward.RewardType(), reward.RewardId(),
                                         row.iconFit);
        ++shownRows;
    }
    _explorationInfoBase->SetColor(brought ? Constant::Ui::HighlightColor : White);
}

void PetSlotScrollListCell::UpdateChallengeInfo(PetSceneMode modes, const UserPetUnitData* pet,
                                                bool brought) {
    const bool mine = modes.InfoMode == PetInfoMode::ChallengeDefaultParameter;
    _challengeInfoGroup->SetAlpha(mine ? 1 : 0);
    if (!mine)
        return;
    if (!pet) {
        _defaultHpMaxText->SetText("-");
        _defaultAtkText->SetText("-");
        _defaultEvasionPercentText->SetText("-");
        _challengeInfoBase->SetColor(White);
        return;
    }
    const auto& p = pet->ChallengeDefaultParameter();
    // The maximum HP is optional and stays blank when the pet has none, which differs from the
    // dash of an empty slot.
    _defaultHpMaxText->SetText(p.DefaultHpMax() ? Number(*p.DefaultHpMax()) : "");
    _defaultAtkText->SetText(Number(p.DefaultAtk()));
    _defaultEvasionPercentText->SetText(Number(p.DefaultEvasionPercent()));
    _challengeInfoBase->SetColor(brought ? Constant::Ui::HighlightColor : White);
}

bool PetSlotScrollListCell::IsDraggingInFeedArea(engine::Vec2 worldPosition) const {
    // An empty slot never accepts food, so a drag can pass over it and go on to the next pet.
    if (!PetData())
        return false;
    return _feedItemDropArea->WorldRect().Contains(worldPosition);
}

// ---- feed bar

void PetFeedItem::Init(std::int32_t index, std::int32_t itemId, OnSelect onSelect) {
    // The index is the widget's place in the bar and travels through the whole drag. It leads to
    // the item id in the model and back to this widget when the drag ends.
    _index = index;
    _itemId = itemId;
    _onSelect = std::move(onSelect);
    GetObject().SetName("FeedItem_" + std::to_string(itemId));
    UpdateCount();
    _itemIconSpriteProvider->SetItemIcon(*_feedItemImage, itemId);
    _feedItemImage->GetObject().Transform().SetSizeDelta({64, 64});
    engine::Handle<PetFeedItem> self(this);
    _beginDragButton->SetOnPointerDownCallback([self](engine::PointerEventData& e) {
        PetFeedItem* item = self.GetIfExists();
        // Interactable is tested here as well as on the button, so a food with a count of 0 cannot
        // start a drag.
        if (!item || !item->_beginDragButton->IsInteractable() || !item->_onSelect)
            return;
        item->_onSelect(item->_index, item->_itemId,
                        item->_feedItemImage->Transform().WorldRect().Center(), e.pressPosition);
        // The dragged copy has taken the icon's place by now, so the icon turns transparent.
        // OnEndDragFeedItem sets it back to 1 when the drag ends.
        item->SetIconAlpha(0);
    });
}

void PetFeedItem::UpdateCount() {
    const std::int64_t count = UserData::Instance().ItemData().GetItemCount(_itemId);
    const auto* row = MasterData::Instance().Item().ByID(_itemId);
    _countText->SetText(Number(count) + "/" + Number(row ? row->limit_of_possession : 0));
    _beginDragButton->SetInteractable(count > 0);
    // The current alpha is carried over. A successful feed updates the counts while the drag is
    // still open, and writing a full alpha then would bring the icon back too early.
    const float alpha = _feedItemImage->GetColor().a;
    const engine::Color tint = count > 0 ? White : Grey;
    _feedItemImage->SetColor({tint.r, tint.g, tint.b, alpha});
}

void PetFeedItem::SetIconAlpha(float alpha) {
    engine::Color c = _feedItemImage->GetColor();
    c.a = alpha;
    _feedItemImage->SetColor(c);
}

void PetFeedItemDragInput::Init(TryToFeed onTryToFeed,
                                std::function<void(std::int32_t)> onEndDrag) {
    _onTryToFeed = std::move(onTryToFeed);
    _onEndDragCallback = std::move(onEndDrag);
    AnimationUtil::PlayYoyoMove(_dragGuideRoot->Transform(), {0, -30}, 0.5f);
    // Starts with nothing selected, which hides the dragged copy and the guide until a food is
    // picked up.
    OnUnselectItem();
}

void PetFeedItemDragInput::OnSelectItem(std::int32_t index, std::int32_t itemId,
                                        engine::Vec2 iconPosition, engine::Vec2 pressPosition) {
    _draggingItemIndex = index;
    // Keeps the gap between icon and finger. With the icon's centre at (110, 58) and the press at
    // (100, 50) the gap is (10, 8), so the copy does not jump to sit under the finger.
    _distanceDelta = iconPosition - pressPosition;
    _itemIconSpriteProvider->SetItemIcon(*_dummyItemImage, itemId);
    _dummyItemImage->GetObject().Transform().SetSizeDelta({72, 72});
    Show(_dragGuideRoot, true);
    Show(&_dummyItemImage->GetObject(), true);
    _dummyItemImage->Transform().SetWorldPosition(iconPosition);
}

void PetFeedItemDragInput::Update() {
    if (!_draggingItemIndex)
        return;
    const auto phase = TouchUtil::GetTouchPhase();
    const auto touch = TouchUtil::GetPosition();
    // A drag goes on only while a touch that has not ended and a position are both there. Anything
    // else, including a touch that vanished without an Ended phase, cancels it, so the copy cannot
    // stay on the screen.
    if (phase && *phase != TouchPhase::Ended && touch)
        OnDrag(*touch);
    else
        CancelDrag();
}

void PetFeedItemDragInput::OnDrag(engine::Vec2 touch) {
    const engine::Vec2 target = touch + _distanceDelta;
    engine::RectTransform& dummy = _dummyItemImage->Transform();
    const engine::Vec2 at = dummy.WorldPosition();
    // Each frame covers half of what is left: from 0 towards 100 the copy stands at 50, then 75,
    // then 87.5. It trails a fast finger and settles softly.
    dummy.SetWorldPosition(at + (target - at) * 0.5f);
    const std::int32_t index = *_draggingItemIndex;
    // The test uses the copy's own position, not the finger's, so food counts as dropped where it
    // is seen. It runs on every frame of the drag, without waiting for the release. A true answer
    // ends the drag, so one drag feeds at most once.
    if (_onTryToFeed && _onTryToFeed(dummy.WorldPosition(), index))
        CancelDrag();
}

void PetFeedItemDragInput::CancelDrag() {
    if (!_draggingItemIndex)
        return;
    // Copied out first, because OnUnselectItem resets the optional. The callback comes last, when
    // the drag is already closed, and the guard above makes a second cancel harmless.
    const std::int32_t index = *_draggingItemIndex;
    OnUnselectItem();
    if (_onEndDragCallback)
        _onEndDragCallback(index);
}

void PetFeedItemDragInput::OnUnselectItem() {
    _draggingItemIndex.reset();
    Show(&_dummyItemImage->GetObject(), false);
    Show(_dragGuideRoot, false);
}

// ---- view

void PetView::Init() {
    _petSlotListScroller->SetDataSource(this);
    engine::ScrollRect& rect = _petSlotListScroller->GetScrollRect();
    rect.SetDecelerationRate(DefaultScrollerDecelerationRate);
    rect.SetMovement(engine::ScrollRect::MovementType::Clamped);
    engine::Handle<PetView> self(this);
    // The drag input knows nothing of slots: it asks the view whether a position hits a pet, and
    // tells it when to show the icon again. A view that is gone answers false.
    _itemDragInput->Init(
        [self](engine::Vec2 at, std::int32_t index) {
            PetView* v = self.GetIfExists();
            return v && v->TryToFeedItem(at, index);
        },
        [self](std::int32_t index) {
            if (PetView* v = self.GetIfExists())
                v->OnEndDragFeedItem(index);
        });
    AnimationUtil::PlayYoyoMove(_scrollGuideLeft->Transform(), {-25, 0}, 0.5f);
    AnimationUtil::PlayYoyoMove(_scrollGuideRight->Transform(), {25, 0}, 0.5f);
    // Holding an arrow scrolls and letting go stops, hence the down and up callbacks instead of a
    // click. The left arrow gets the positive velocity and the right arrow the negative one.
    const auto arrow = [self](VnButton* button, float velocity) {
        button->SetOnPointerDownCallback([self, velocity](engine::PointerEventData&) {
            if (PetView* v = self.GetIfExists())
                v->StartScrollByButton(velocity);
        });
        button->SetOnPointerUpCallback([self](engine::PointerEventData&) {
            if (PetView* v = self.GetIfExists())
                v->StopScrollByButton();
        });
    };
    arrow(_scrollToLeftButton, ForceScrollVelocity);
    arrow(_scrollToRightButton, -ForceScrollVelocity);
    // The event system is the runtime's: the threshold goes back when the screen goes.
    auto& events = engine::Runtime::Instance().Events();
    _dragThresholdBefore = events.DragThreshold();
    // Scales the threshold with the pixel density and never goes below 10. At 320 dpi it is 20, at
    // 300 dpi 18.75 is cut to 18, and at 96 dpi the computed 6 is raised to 10.
    events.SetDragThreshold(std::max(10.0f, std::trunc(engine::Screen::Dpi() * 10.0f / 160.0f)));
    _petListSortUi->Init(*this);
    // Without an audio manager the clip stays null; playing it later is guarded by the same test.
    _feedPetSeClip =
        AudioManager::Instance() ? AudioManager::Instance()->FindClip("feed_pet_se") : nullptr;
}

void PetView::OnDestroy() {
    // The optional is empty if Init never ran, and then there is no earlier threshold to put back.
    if (_dragThresholdBefore)
        engine::Runtime::Instance().Events().SetDragThreshold(*_dragThresholdBefore);
    View::OnDestroy();
}

void PetView::StartScrollByButton(float velocity) {
    _isScrollingByButton = true;
    engine::ScrollRect& rect = _petSlotListScroller->GetScrollRect();
    // The rate is changed only while the arrow is held, so the list keeps its speed;
    // StopScrollByButton puts the default back and sets the velocity to zero, which makes it stop
    // at once.
    rect.SetDecelerationRate(1);
    rect.SetVelocity({velocity, 0});
}

void PetView::StopScrollByButton() {
    _isScrollingByButton = false;
    engine::ScrollRect& rect = _petSlotListScroller->GetScrollRect();
    rect.SetDecelerationRate(DefaultScrollerDecelerationRate);
    rect.SetVelocity({0, 0});
}

void PetView::LateUpdate() {
    // A second way to stop, for when the button itself reports no release, for example because it
    // was hidden at the end of the list while still held.
    if (_isScrollingByButton) {
        const auto phase = TouchUtil::GetTouchPhase();
        if (!phase || *phase == TouchPhase::Ended)
            StopScrollByButton();
    }
    const float size = _petSlotListScroller->ScrollSize();
    const float at = _petSlotListScroller->ScrollPosition();
    // An arrow appears only when more than 5 units remain on its side. In a list with a scroll
    // size of 700, position 698 leaves 2 units, so the right arrow and guide hide, and tiny
    // offsets at the ends do not make them flicker.
    const bool left = size > 0 && at > 5;
    const bool right = size > 0 && size - at > 5;
    Show(_scrollGuideLeft, left);
    Show(_scrollToLeftButton, left);
    Show(_scrollGuideRight, right);
    Show(_scrollToRightButton, right);
}

void PetView::InitScroller() {
    // The list is loaded once from the start so that its scroll size can be read, then loaded
    // again at the saved place.
    _petSlotListScroller->Reload(0);
    const float size = std::max(_petSlotListScroller->ScrollSize(), 0.001f);
    // The saved value is a distance and Reload takes a fraction: 300 saved in a size of 600 gives
    // 0.5, while 900 gives 1.5 and is held to 1. The lower bound on the size avoids a division by
    // zero when the list does not scroll.
    const float saved = static_cast<float>(UserData::Instance().PetListScrollPosition());
    // A position saved with more slots than now is clamped into the list.
    _petSlotListScroller->Reload(std::clamp(saved / size, 0.0f, 1.0f));
}

void PetView::SaveScrollPosition() {
    UserData& user = UserData::Instance();
    // Stored as a whole number, cut towards zero: 312.8 is saved as 312.
    user.SetPetListScrollPosition(
        static_cast<std::int32_t>(std::trunc(_petSlotListScroller->ScrollPosition())));
    user.Save();
}

std::vector<PetSlotScrollListCell*> PetView::VisibleCells() const {
    // Slots scrolled out of sight have no cell here and need none: GetCellView fills a cell from
    // current data when its slot comes into view.
    return ScrollerExtension::GetActiveCellList<PetSlotScrollListCell>(*_petSlotListScroller);
}

void PetView::OnChangeMode(PetSceneMode modes) {
    UiSkin::Dress(*_defaultTabImage, modes.InfoMode == PetInfoMode::Default ? "tab_on" : "tab_off");
    UiSkin::Dress(*_explorationTabImage,
                  modes.InfoMode == PetInfoMode::Exploration ? "tab_on" : "tab_off");
    UiSkin::Dress(*_challengeTabImage,
                  modes.InfoMode == PetInfoMode::ChallengeDefaultParameter ? "tab_on" : "tab_off");
    const bool edit = modes.ViewMode == PetViewMode::Edit;
    // Switching off the drag input stops food from being dragged in Sort mode.
    _itemDragInput->GetObject().SetActive(edit);
    Show(_sortGuideText, !edit);
    // The toggle names the mode a press leads to, not the current one, so Edit shows the sort text
    // and icon.
    _nextViewModeText->SetText(Text(edit ? "pet_mode_sort" : "pet_mode_edit"));
    Show(_nextViewModeSortIcon, edit);
    Show(_nextViewModeEditIcon, !edit);
    RefreshAll(modes);
}

void PetView::RefreshAll(PetSceneMode modes) {
    for (PetSlotScrollListCell* cell : VisibleCells())
        cell->UpdateView(modes, false);
}

void PetView::RefreshSlot(std::int32_t slotIndex, PetSceneMode modes, bool rebuildMonster) {
    // A slot out of view matches no cell, and the call then does nothing.
    for (PetSlotScrollListCell* cell : VisibleCells())
        if (cell->SlotIndex() == slotIndex)
            cell->UpdateView(modes, rebuildMonster);
}

void PetView::OnIncubateEgg(std::int32_t slotIndex, PetSceneMode modes) {
    // The hatched slot needs its figure rebuilt. The others are refreshed after it, because the
    // spent ticket may have been the last one and their hatch buttons must then turn grey.
    RefreshSlot(slotIndex, modes, true);
    RefreshAll(modes);
}

void PetView::OnInitFeedItemIdList(const std::vector<std::int32_t>& ids) {
    engine::Handle<PetView> self(this);
    // Foods and widgets are paired up to the shorter list. With four widgets, six foods show the
    // first four by id, while two foods leave the last two widgets hidden.
    const std::size_t n = std::min(ids.size(), _feedItemList.size());
    for (std::size_t i = 0; i < n; ++i) {
        _feedItemList[i]->Init(
            static_cast<std::int32_t>(i), ids[i],
            [self](std::int32_t index, std::int32_t itemId, engine::Vec2 icon, engine::Vec2 press) {
                if (PetView* v = self.GetIfExists())
                    v->_itemDragInput->OnSelectItem(index, itemId, icon, press);
            });
    }
    for (std::size_t i = n; i < _feedItemList.size(); ++i)
        _feedItemList[i]->GetObject().SetActive(false);
}

void PetView::UpdateFeedItemCounts() {
    // Hidden widgets were never given an item by OnInitFeedItemIdList, so they are passed over.
    for (PetFeedItem* item : _feedItemList)
        if (item->GetObject().ActiveSelf())
            item->UpdateCount();
}

bool PetView::TryToFeedItem(engine::Vec2 dummyPosition, std::int32_t itemIndex) {
    for (PetSlotScrollListCell* cell : VisibleCells()) {
        if (!cell->IsDraggingInFeedArea(dummyPosition))
            continue;
        // True means that a pet was hit, not that it ate. A refusal by the model also ends the
        // drag, and the player learns the reason from a message.
        if (OnFeedCallback)
            OnFeedCallback({cell->SlotIndex(), itemIndex});
        return true;
    }
    return false;
}

void PetView::OnEndDragFeedItem(std::int32_t itemIndex) {
    // The index has come all the way round through the drag, so it is checked against the bar
    // before use.
    if (itemIndex >= 0 && static_cast<std::size_t>(itemIndex) < _feedItemList.size())
        _feedItemList[static_cast<std::size_t>(itemIndex)]->SetIconAlpha(1);
}

void PetView::OnFailFeedPet(FeedFailureType type) {
    _messageUiSpawner->ShowMessage(Text(type == FeedFailureType::AlreadyFullnessMax
                                            ? "pet_fail_fullness_max"
                                            : "pet_feed_unavailable"));
}

void PetView::OnSucceedFeedPet(std::int32_t slotIndex) {
    _messageUiSpawner->ShowMessage(Text("pet_succeed_message"));
    // The model has saved by the time this runs, so the counts and the fullness read here are
    // already the new ones.
    UpdateFeedItemCounts();
    for (PetSlotScrollListCell* cell : VisibleCells())
        if (cell->SlotIndex() == slotIndex)
            cell->UpdateFullnessText(cell->PetData(), true);
    if (AudioManager* audio = AudioManager::Instance())
        audio->PlaySE(_feedPetSeClip);
}

void PetView::ShowInfo(std::int32_t slotIndex) {
    const UserPetUnitData* pet = UserData::Instance().PetData().GetPetBySlotIndex(slotIndex);
    // The 0 for an empty slot is never used in a text key, as the first branch below needs no
    // position.
    const int position = pet ? static_cast<int>(pet->EnhancedEquipmentPosition()) : 0;
    std::string text;
    if (!pet)
        text = Text("pet_empty_message");
    else if (pet->IsHatched())
        text = Text("pet_detail_" + std::to_string(position));
    else
        text = Text("pet_phase_" + std::to_string(pet->IncubationPhase())) + "\n" +
               Text("pet_egg_detail_" + std::to_string(position));
    _messageUiSpawner->ShowMessage(text);
}

void PetView::OnClickBeginSortButton(std::int32_t slotIndex, engine::Vec2 pointerPosition) {
    // The pressed cell turns transparent while the sort UI takes over its slot, and the other
    // cells are set back to full in case an earlier sort left one hidden.
    for (PetSlotScrollListCell* cell : VisibleCells())
        cell->SetAlpha(cell->SlotIndex() == slotIndex ? 0 : 1);
    _petListSortUi->BeginSort(pointerPosition, slotIndex);
}

int PetView::GetNumberOfCells(engine::Scroller&) {
    // Empty slots count too, so cell index and slot index are the same number throughout.
    return UserData::Instance().PetData().PetSlotCount();
}

float PetView::GetCellViewSize(engine::Scroller&, int) {
    return _cellTemplate.Size().x;
}

engine::ScrollerCell* PetView::GetCellView(engine::Scroller& scroller, int dataIndex, int) {
    // The cast holds because the template's factory, set in Build, creates nothing but this cell
    // type.
    auto* cell = static_cast<PetSlotScrollListCell*>(scroller.Dequeue(_cellTemplate));
    InitCell(*cell, dataIndex, std::nullopt);
    // Must come after InitCell, which turns raycasts off for a cell that is not in the list; a
    // cell handed to the scroller has to take presses.
    cell->_rootCanvasGroup->SetBlocksRaycasts(true);
    // A slot being dragged can scroll out and come back in another cell. Asking the sort UI keeps
    // it hidden then too.
    cell->SetAlpha(_petListSortUi->IsEntityCellVisible(dataIndex) ? 1 : 0);
    return cell;
}

void PetView::InitCell(engine::ScrollerCell& c, std::int32_t cellIndex,
                       const AnimationData& animationData) {
    auto* cell = dynamic_cast<PetSlotScrollListCell*>(&c);
    if (!cell)
        return;
    // A copy of a cell floats above the list and takes no press.
    if (!cell->IsInList())
        cell->_rootCanvasGroup->SetBlocksRaycasts(false);
    // Before the presenter has set GetCurrentMode, the cell falls back to Edit with the Default
    // tab.
    cell->UpdateCell(*this, cellIndex, GetCurrentMode ? GetCurrentMode() : PetSceneMode{});
    // Applied last, because UpdateCell rebuilds the figure and starts its animation afresh; the
    // other way round, the carried state would be lost.
    if (animationData)
        SetCurrentAnimationStatus(*cell, *animationData);
}

void PetView::SetEntityCellVisibility(std::int32_t cellIndex, bool isVisible) {
    for (PetSlotScrollListCell* cell : VisibleCells())
        if (cell->SlotIndex() == cellIndex)
            cell->SetAlpha(isVisible ? 1 : 0);
}

void PetView::SetCurrentAnimationStatus(engine::ScrollerCell& c,
                                        const SortScrollListCellAnimationBaseData& data) {
    auto* cell = dynamic_cast<PetSlotScrollListCell*>(&c);
    const UserPetUnitData* pet = cell ? cell->PetData() : nullptr;
    if (!pet)
        return;
    // Pet and egg have separate skeletons, so the state goes to the one that is in use.
    // GetCurrentAnimationStatus makes the same choice when reading.
    if (pet->IsHatched())
        SkeletonExtension::SetAnimationDataForScrollListCell(*cell->_monsterUi->_monsterSkeleton,
                                                             data);
    else
        cell->_monsterUi->ResumeEggAnimation(data);
}

PetView::AnimationData PetView::GetCurrentAnimationStatus(engine::ScrollerCell& c) {
    auto* cell = dynamic_cast<PetSlotScrollListCell*>(&c);
    if (!cell)
        return std::nullopt;
    // Two kinds of nothing are kept apart: a foreign cell type gives no data at all, while an
    // empty slot gives a data object without values, which SetCurrentAnimationStatus then ignores.
    const UserPetUnitData* pet = cell->PetData();
    if (!pet)
        return SortScrollListCellAnimationBaseData(std::nullopt, std::nullopt);
    return SkeletonExtension::GetAnimationDataForScrollListCell(
        pet->IsHatched() ? *cell->_monsterUi->_monsterSkeleton : *cell->_monsterUi->_eggSkeleton);
}

void PetView::SwapCell(std::int32_t beforeCellIndex, std::int32_t afterCellIndex) {
    // The data is swapped first; then the cell at the new index is hidden, since that is where the
    // dragged pet now belongs.
    if (OnSwapPetSlot)
        OnSwapPetSlot(beforeCellIndex, afterCellIndex);
    SetEntityCellVisibility(afterCellIndex, false);
}

void PetView::OnFinishSort() {
    if (OnFinishSortCallback)
        OnFinishSortCallback();
}

// ---- presenter

void PetPresenter::SubscribeModel() {
    PetModel& model = GetModel();
    PetView& view = GetView();
    // The lambdas hold plain references to model and view. Build puts both, and this presenter, on
    // one root object, so they belong to the same scene.
    model.OnUpdatePetParameterCallback = [&view](PetSceneMode m) { view.RefreshAll(m); };
    model.OnReleasePet = [&view](std::int32_t slot, PetSceneMode m) {
        view.RefreshSlot(slot, m, true);
        view.RefreshAll(m);
    };
    model.OnEditPetNameCallback = [&view](std::int32_t slot, PetSceneMode m) {
        view.RefreshSlot(slot, m, false);
    };
    // Bringing and leaving report no mode, so it is read from the model when the callback runs.
    // All cells are refreshed, because the mark may move from one slot to another.
    model.OnBringPet = [&view, &model] { view.RefreshAll(model.CurrentModeForView()); };
    model.OnLeavePet = [&view, &model] { view.RefreshAll(model.CurrentModeForView()); };
    model.OnFailFeedPet = [&view](FeedFailureType t) { view.OnFailFeedPet(t); };
    model.OnSucceedFeedPet = [&view](std::int32_t slot) { view.OnSucceedFeedPet(slot); };
    model.OnFeedItemCountChanged = [&view] { view.UpdateFeedItemCounts(); };
    model.SaveScrollPosition = [&view] { view.SaveScrollPosition(); };
    model.OnChangeMode = [&view](PetSceneMode m) { view.OnChangeMode(m); };
    model.OnIncubateEgg = [&view](std::int32_t slot, PetSceneMode m) {
        view.OnIncubateEgg(slot, m);
        view.UpdateFeedItemCounts();
    };
}

void PetPresenter::SubscribeView() {
    PetModel& model = GetModel();
    PetView& view = GetView();
    // The back key and the back button take the same route, so the scroll position is saved either
    // way.
    view.SetOnPushBackKey([&model] { model.TransitionToHome(); });
    view.BackButton->SetOnPointerClickCallback([&model] { model.TransitionToHome(); });
    view.DefaultTab->SetOnPointerClickCallback(
        [&model] { model.ChangeInfoMode(PetInfoMode::Default); });
    view.ExplorationTab->SetOnPointerClickCallback(
        [&model] { model.ChangeInfoMode(PetInfoMode::Exploration); });
    view.ChallengeTab->SetOnPointerClickCallback(
        [&model] { model.ChangeInfoMode(PetInfoMode::ChallengeDefaultParameter); });
    view.OpenSceneTipsButton->SetOnPointerClickCallback([&model] { model.OpenSceneTips(); });
    view.ToggleModeButton->SetOnPointerClickCallback([&model] { model.ToggleViewMode(); });
    view.OnFeedCallback = [&model](PetFeedItemData d) { model.FeedPet(d); };
    view.OnClickSlotBringButton = [&model](std::int32_t s) { model.BringPet(s); };
    view.OnClickSlotLeaveButton = [&model] { model.LeavePet(); };
    view.OnClickSlotReleaseButton = [&model](std::int32_t s) { model.ReleasePetWithConfirm(s); };
    view.OnSwapPetSlot = [&model](std::int32_t a, std::int32_t b) { model.OnSwapPetSlot(a, b); };
    view.OnFinishSortCallback = [&model] { model.OnFinishSort(); };
    view.OnClickRedrawExplorationRewardButton = [&model](std::int32_t s) {
        model.RedrawExplorationReward(s);
    };
    view.OnClickRedrawChallengeDefaultParameterButton = [&model](std::int32_t s) {
        model.RedrawChallengeDefaultParameter(s);
    };
    view.OnClickIncubateButton = [&model](std::int32_t s) { model.IncubateImmediately(s); };
    view.OnClickEditNameButton = [&model](std::int32_t s) { model.AddEditPetNameScene(s); };
    // Cells built during scrolling ask for the mode through this function, so they match the
    // current tab without the view keeping a copy.
    view.GetCurrentMode = [&model] { return model.CurrentModeForView(); };
}

void PetPresenter::Init() {
    PetView& view = GetView();
    // Tabs, toggle and feed bar are set first and the list is loaded last; its cells take the mode
    // from the model as they are built.
    view.OnChangeMode(GetModel().CurrentModeForView());
    view.OnInitFeedItemIdList(GetModel().FeedItemIdList());
    view.InitScroller();
}

// ---- layout

namespace {

engine::Object* Box(engine::Object& parent, const std::string& name, engine::Vec2 size,
                    engine::Vec2 offset) {
    return UiFactory::Centered(parent, name, size, offset);
}

engine::Text* Label(engine::Object& parent, const std::string& name, engine::Vec2 size,
                    engine::Vec2 offset, float fontSize, engine::Color color,
                    engine::TextAlign align = engine::TextAlign::MiddleCenter) {
    return ScreenParts::Label(parent, name, size, offset, fontSize, color, align);
}

engine::Image* Picture(engine::Object& parent, const std::string& name, engine::Vec2 size,
                       engine::Vec2 offset, const std::string& sprite, engine::Color fallback) {
    engine::Object* o = Box(parent, name, size, offset);
    return ScreenParts::Skinned(*o, sprite, fallback);
}

engine::SkeletonGraphic* Figure(engine::Object& parent, const std::string& name,
                                const std::string& skeleton, engine::Vec2 at, float scale) {
    engine::Object* o = engine::Object::Create(name, &parent);
    // The object has no size of its own; the figure is placed by its position and scale alone. It
    // takes no raycasts, so it does not cover the buttons near it.
    o->Transform().SetSizeDelta({0, 0});
    o->Transform().SetAnchoredPosition(at);
    o->Transform().SetLocalScale(scale);
    auto* graphic = o->AddComponent<engine::SkeletonGraphic>();
    graphic->SetRaycastTarget(false);
    SkeletonAssetCache::Setup(*graphic, skeleton);
    return graphic;
}

engine::CanvasGroup* Group(engine::Object& parent, const std::string& name, engine::Vec2 size,
                           engine::Vec2 offset, engine::Image** base) {
    // Returns the group for fading and hands out its plate through base, because the plate's
    // colour is what marks the pet brought along.
    engine::Object* o = Box(parent, name, size, offset);
    auto* group = o->AddComponent<engine::CanvasGroup>();
    engine::Object* plate = UiFactory::Stretched(*o, "Base");
    *base = ScreenParts::Skinned(*plate, "panel_cell", White);
    (*base)->SetType(engine::Image::Type::Sliced);
    return group;
}

PetSlotScrollListCell* BuildCell(engine::Object& parent) {
    const engine::Color ink = UiPalette::BodyText;
    engine::Object* o = engine::Object::Create("PetSlot", &parent);
    o->Transform().SetSizeDelta(CellSize);
    auto* cell = o->AddComponent<PetSlotScrollListCell>();
    // This group covers the whole cell: sorting uses its alpha to hide the cell and its raycast
    // switch to make a floating copy untouchable.
    cell->_rootCanvasGroup = o->AddComponent<engine::CanvasGroup>();
    cell->_itemIconSpriteProvider = o->AddComponent<ItemIconSpriteProvider>();
    engine::Object* panel = UiFactory::Stretched(*o, "Panel", 6, 6, 6, 6);
    ScreenParts::Skinned(*panel, "panel_base", UiPalette::Panel)
        ->SetType(engine::Image::Type::Sliced);

    // The monster stands in the upper half, where food is dropped.
    engine::Object* dropArea = Box(*o, "FeedDropArea", {160, 200}, {0, 130});
    cell->_feedItemDropArea = &dropArea->Transform();
    auto* monsterUi = o->AddComponent<PetSlotMonsterUi>();
    cell->_monsterUi = monsterUi;
    monsterUi->_monsterSkeleton = Figure(*o, "Monster", "monster", {0, 50}, 0.8f);
    monsterUi->_eggRoot = Box(*o, "Egg", {10, 10}, {0, 54});
    monsterUi->_eggSkeleton = Figure(*monsterUi->_eggRoot, "EggSkeleton", "egg", {0, 0}, 0.8f);
    monsterUi->_emptyImage =
        &Picture(*o, "Empty", {96, 96}, {0, 130}, "mark_empty_slot", Grey)->GetObject();
    monsterUi->_exploringRoot = Box(*o, "Exploring", {160, 140}, {0, 130});
    Picture(*monsterUi->_exploringRoot, "Mark", {88, 88}, {0, 16}, "mark_exploring", Grey);
    Label(*monsterUi->_exploringRoot, "Text", {160, 36}, {0, -50}, 20, ink)
        ->SetText(Text("pet_exploring"));
    monsterUi->_challengingRoot = Box(*o, "Challenging", {160, 140}, {0, 130});
    Picture(*monsterUi->_challengingRoot, "Mark", {88, 88}, {0, 16}, "mark_challenging", Grey);
    Label(*monsterUi->_challengingRoot, "Text", {160, 36}, {0, -50}, 20, ink)
        ->SetText(Text("pet_challenging"));

    cell->_isBringingMark = &Picture(*o, "BringingMark", {64, 36}, {-44, 240}, "mark_bring",
                                     Constant::Ui::HighlightColor)
                                 ->GetObject();
    cell->_infoButton = ScreenParts::IconButton(*o, "InfoButton", {44, 44}, {56, 240}, "icon_tips");

    // The base info.
    engine::Image* base = nullptr;
    cell->_baseInfoGroup = Group(*o, "BaseInfo", {160, 150}, {0, -50}, &base);
    // The local variable is used again for the next two groups, so it must be copied into the cell
    // before the next call to Group.
    cell->_baseInfoBase = base;
    engine::Object& info = cell->_baseInfoGroup->GetObject();
    cell->_nameText = Plain(Label(info, "NameText", {116, 40}, {-18, 46}, 20, ink));
    cell->_editNameButton =
        ScreenParts::IconButton(info, "EditNameButton", {40, 40}, {58, 46}, "icon_edit");
    cell->_personalityRoot = Box(info, "Personality", {150, 36}, {0, 4});
    cell->_personalityText = Label(*cell->_personalityRoot, "PersonalityText", {150, 36}, {0, 0},
                                   18, UiPalette::NoticeText);
    cell->_fullnessRoot = Box(info, "Fullness", {150, 44}, {0, -44});
    Picture(*cell->_fullnessRoot, "Icon", {32, 32}, {-56, 0}, "icon_fullness", Grey);
    cell->_currentFullnessText = Label(*cell->_fullnessRoot, "CurrentFullnessText", {60, 40},
                                       {4, 0}, 26, ink, engine::TextAlign::MiddleRight);
    cell->_currentFullnessText->SetText("0");
    cell->_fullnessMaxText = Label(*cell->_fullnessRoot, "FullnessMaxText", {56, 40}, {62, 0}, 18,
                                   ink, engine::TextAlign::MiddleLeft);
    cell->_eggFullnessMark =
        &Label(*cell->_fullnessRoot, "EggMark", {100, 40}, {16, 0}, 24, ink)->GetObject();
    // The egg's mark never changes, so its text is set once here; UpdateFullnessText merely shows
    // or hides it.
    cell->_eggFullnessMark->GetComponent<engine::Text>()->SetText("-");

    // The exploration info: the time and five reward rows.
    cell->_explorationInfoGroup = Group(*o, "ExplorationInfo", {160, 250}, {0, -84}, &base);
    cell->_explorationInfoBase = base;
    engine::Object& exploration = cell->_explorationInfoGroup->GetObject();
    Picture(exploration, "Clock", {28, 28}, {-56, 104}, "icon_clock", Grey);
    cell->_requiredTimeText = Label(exploration, "RequiredTimeText", {110, 36}, {14, 104}, 20, ink);
    for (int i = 0; i < 5; ++i) {
        PetSlotScrollListCell::RewardRow row;
        // Rows are 40 high and placed 42 apart, so their centres lie at 62, 20, -22, -64 and -106
        // with 2 units between neighbours.
        row.root = Box(exploration, "Reward_" + std::to_string(i), {152, 40},
                       {0, 62 - 42.0f * static_cast<float>(i)});
        row.stripe = UiFactory::Stretched(*row.root, "Stripe");
        UiFactory::AddRect(*row.stripe, engine::Color(0, 0, 0, 0.06f));
        row.percentText = Label(*row.root, "PercentText", {50, 36}, {-50, 0}, 16, ink);
        // The icon sits inside a frame of its own. UpdateExplorationInfo passes that frame to the
        // icon provider along with the image.
        engine::Object* fit = Box(*row.root, "IconFit", {32, 32}, {-8, 0});
        row.iconFit = &fit->Transform();
        engine::Object* icon = Box(*fit, "Icon", {32, 32}, {0, 0});
        row.icon = icon->AddComponent<engine::Image>();
        row.icon->SetRaycastTarget(false);
        row.icon->SetPreserveAspect(true);
        row.countText = Label(*row.root, "CountText", {60, 40}, {46, 0}, 14, ink);
        cell->_rewardRows.push_back(row);
    }

    // The challenge info.
    cell->_challengeInfoGroup = Group(*o, "ChallengeInfo", {160, 150}, {0, -50}, &base);
    cell->_challengeInfoBase = base;
    engine::Object& challenge = cell->_challengeInfoGroup->GetObject();
    // Creates a fixed caption and a value label side by side and returns just the value, since
    // that alone changes later.
    const auto stat = [&](const char* name, const char* key, float y) {
        Label(challenge, std::string(name) + "Label", {86, 36}, {-32, y}, 16, ink,
              engine::TextAlign::MiddleLeft)
            ->SetText(Text(key));
        return Label(challenge, name, {60, 36}, {44, y}, 22, ink, engine::TextAlign::MiddleRight);
    };
    cell->_defaultHpMaxText = stat("DefaultHpMaxText", "pet_param_hp", 44);
    cell->_defaultAtkText = stat("DefaultAtkText", "pet_param_atk", 0);
    cell->_defaultEvasionPercentText = stat("DefaultEvasionPercentText", "pet_param_evasion", -44);

    // The button row.
    cell->_bringButton =
        ScreenParts::Button(*o, "BringButton", {78, 52}, {-40, -210}, "green", "pet_bring", 18);
    // Leave sits exactly on top of bring, and the wide buttons below cover the whole row.
    // UpdateButtons decides which of them are active, so a change to its conditions can make
    // buttons overlap.
    cell->_leaveButton =
        ScreenParts::Button(*o, "LeaveButton", {78, 52}, {-40, -210}, "grey", "pet_leave", 18);
    cell->_releaseButton =
        ScreenParts::Button(*o, "ReleaseButton", {78, 52}, {40, -210}, "red", "pet_release", 18);
    cell->_incubateButton = ScreenParts::Button(*o, "IncubateButton", {156, 52}, {0, -210},
                                                "yellow", "pet_incubate", 18);
    cell->_incubateButtonImage = cell->_incubateButton->GetObject().GetComponent<engine::Image>();
    cell->_beginSortButton =
        ScreenParts::IconButton(*o, "BeginSortButton", {80, 80}, {0, -200}, "icon_sort");
    cell->_redrawExplorationRewardButton = ScreenParts::Button(
        *o, "RedrawExplorationRewardButton", {156, 52}, {0, -210}, "blue", "pet_redraw_button", 18);
    cell->_redrawChallengeDefaultParameterButton =
        ScreenParts::Button(*o, "RedrawChallengeDefaultParameterButton", {156, 52}, {0, -210},
                            "blue", "pet_redraw_button", 18);
    return cell;
}

PetFeedItem* BuildFeedItem(engine::Object& parent, const std::string& name, engine::Vec2 at) {
    engine::Object* o = Box(parent, name, {110, 110}, at);
    auto* item = o->AddComponent<PetFeedItem>();
    item->_itemIconSpriteProvider = o->AddComponent<ItemIconSpriteProvider>();
    auto* plate = ScreenParts::Skinned(*o, "icon_base", White);
    plate->SetType(engine::Image::Type::Sliced);
    // The plate takes the touch for the whole widget, and the icon on it is switched off as a
    // target so that a press on the picture still reaches the button.
    plate->SetRaycastTarget(true);
    item->_beginDragButton = o->AddComponent<VnButton>();
    item->_beginDragButton->ChangeSe(VnButton::SeType::None);
    engine::Object* icon = Box(*o, "Icon", {64, 64}, {0, 12});
    item->_feedItemImage = icon->AddComponent<engine::Image>();
    item->_feedItemImage->SetRaycastTarget(false);
    item->_feedItemImage->SetPreserveAspect(true);
    item->_countText = Label(*o, "CountText", {104, 28}, {0, -36}, 20, UiPalette::BodyText);
    return item;
}

}  // namespace

void Build(engine::Scene& scene) {
    // Model, view and presenter share this root, while everything drawn goes under a separate
    // canvas root. The pointers set below must all be filled before the view's Init runs, since it
    // uses the scroller, the drag input and the arrows directly.
    engine::Object* root = engine::Object::CreateRoot("PetScene", scene);
    root->AddComponent<PetModel>();
    auto* view = root->AddComponent<PetView>();
    root->AddComponent<BackKeyActionRegister>();
    root->AddComponent<PetPresenter>();
    engine::Object* canvas = engine::Object::CreateRoot("Canvas", scene);
    view->SetUiCanvas(canvas->AddComponent<engine::Canvas>());
    const engine::Color white = White;
    const engine::Color ink = UiPalette::BodyText;

    engine::Object* background = UiFactory::Stretched(*canvas, "Background");
    UiFactory::AddRect(*background, engine::Color::FromBytes(246, 236, 220));

    const ScreenParts::HeaderBand header = ScreenParts::Header(
        *canvas,
        {.titleKey = "pet_title", .titleName = "TitleText", .tips = true, .iconBack = true});
    view->BackButton = header.back;
    view->OpenSceneTipsButton = header.tips;

    // The info tabs.
    const auto tab = [&](const char* name, const char* key, float x, engine::Image** image) {
        engine::Object* o = Box(*canvas, name, {170, 56}, {x, 368});
        *image = ScreenParts::Skinned(*o, "tab_off", UiPalette::CancelButton);
        (*image)->SetType(engine::Image::Type::Sliced);
        (*image)->SetRaycastTarget(true);
        // The image is made a raycast target just above, so that the tab's whole area can be
        // pressed. OnChangeMode later swaps the tab_off picture for tab_on on the chosen tab.
        auto* button = o->AddComponent<VnButton>();
        button->ChangeSe(VnButton::SeType::Common);
        Label(*o, "Text", {160, 44}, {0, 0}, 22, white)->SetText(Text(key));
        return button;
    };
    view->DefaultTab = tab("DefaultTab", "pet_tab_default", -178, &view->_defaultTabImage);
    view->ExplorationTab =
        tab("ExplorationTab", "pet_tab_exploration", 0, &view->_explorationTabImage);
    view->ChallengeTab = tab("ChallengeTab", "pet_tab_challenge", 178, &view->_challengeTabImage);

    // The mode toggle and the sort guide.
    view->ToggleModeButton =
        ScreenParts::Button(*canvas, "ToggleModeButton", {190, 58}, {160, 300}, "purple", "");
    // The button is created without a caption; its text and its two icons are children that
    // OnChangeMode switches.
    engine::Object& toggle = view->ToggleModeButton->GetObject();
    view->_nextViewModeText = Label(toggle, "Text", {120, 44}, {22, 0}, 22, white);
    view->_nextViewModeSortIcon =
        &Picture(toggle, "SortIcon", {36, 36}, {-64, 0}, "icon_sort", white)->GetObject();
    view->_nextViewModeEditIcon =
        &Picture(toggle, "EditIcon", {36, 36}, {-64, 0}, "icon_edit", white)->GetObject();
    view->_sortGuideText =
        &Label(*canvas, "SortGuideText", {320, 50}, {-100, 300}, 22, ink)->GetObject();
    view->_sortGuideText->GetComponent<engine::Text>()->SetText(Text("pet_sort_guide"));

    // The slot list with its arrows, guides and sort markers.
    engine::Object* listArea = Box(*canvas, "PetSlotList", {540, 530}, {0, 2});
    view->_petSlotListScroller = engine::Scroller::Create(*listArea, "PetSlotListScroller",
                                                          engine::ScrollDirection::Horizontal);
    view->_petSlotListScroller->GetObject().Transform().StretchToParent();
    view->_petSlotListScroller->SetPadding({6, 6, 0, 0});
    // Three cells of 172 with two gaps of 2 take 520 units, so three slots fit into the 540 wide
    // list and a fourth makes it scroll.
    view->_petSlotListScroller->SetSpacing(2);
    // One template serves the list and, through the sort UI, the dragged copies, so both are built
    // by BuildCell and look alike.
    view->_cellTemplate = engine::ScrollerCellTemplate(
        "PetSlotScrollListCell", CellSize,
        [](engine::Object& parent) -> engine::ScrollerCell* { return BuildCell(parent); });
    // Markers without size for the sort UI. They stand 220 from the centre, 50 units inside each
    // edge of the list.
    engine::Object* forward = Box(*listArea, "ForwardBorder", {0, 0}, {220, 0});
    engine::Object* backward = Box(*listArea, "BackwardBorder", {0, 0}, {-220, 0});
    engine::Object* follow = Box(*listArea, "FollowingContainer", {0, 0}, {0, 0});
    view->_petListSortUi = listArea->AddComponent<SortScrollListUi>(
        *view->_petSlotListScroller, *forward, *backward, view->_cellTemplate, *follow);
    view->_scrollGuideLeft =
        &Picture(*listArea, "ScrollGuideLeft", {36, 36}, {-236, 40}, "arrow_left", white)
             ->GetObject();
    view->_scrollGuideRight =
        &Picture(*listArea, "ScrollGuideRight", {36, 36}, {236, 40}, "arrow_right", white)
             ->GetObject();
    view->_scrollToLeftButton = ScreenParts::IconButton(*listArea, "ScrollToLeftButton", {44, 80},
                                                        {-246, 140}, "arrow_left");
    view->_scrollToRightButton = ScreenParts::IconButton(*listArea, "ScrollToRightButton", {44, 80},
                                                         {246, 140}, "arrow_right");

    // The feed bar, above the banner's strip at the bottom.
    engine::Object* bar = Box(*canvas, "FeedBar", {520, 124}, {0, -330});
    ScreenParts::Skinned(*bar, "panel_dark", UiPalette::TitleBand)
        ->SetType(engine::Image::Type::Sliced);
    // Centres lie at -186, -62, 62 and 186. With widgets 110 wide, that leaves gaps of 14 and
    // keeps the outer ones inside the 520 wide bar.
    for (int i = 0; i < 4; ++i)
        view->_feedItemList.push_back(BuildFeedItem(*bar, "FeedItemSlot_" + std::to_string(i),
                                                    {-186 + 124.0f * static_cast<float>(i), 0}));
    engine::Object* drag = Box(*canvas, "FeedItemDragInput", {540, 960}, {0, 0});
    // Stretched over the whole canvas, as the dragged copy has to travel from the bar up to the
    // list.
    drag->Transform().StretchToParent();
    view->_itemDragInput = drag->AddComponent<PetFeedItemDragInput>();
    view->_itemDragInput->_itemIconSpriteProvider = drag->AddComponent<ItemIconSpriteProvider>();
    view->_itemDragInput->_dragGuideRoot =
        &Picture(*drag, "DragGuide", {64, 64}, {0, -180}, "feed_guide", white)->GetObject();
    engine::Object* dummy = Box(*drag, "DummyItem", {72, 72}, {0, 0});
    view->_itemDragInput->_dummyItemImage = dummy->AddComponent<engine::Image>();
    // The copy follows the finger, so it must not catch the touch itself.
    view->_itemDragInput->_dummyItemImage->SetRaycastTarget(false);
    view->_itemDragInput->_dummyItemImage->SetPreserveAspect(true);

    // Created last, after the list, the feed bar and the drag layer.
    engine::Object* toasts = Box(*canvas, "MessageUiSpawner", {480, 60}, {0, 180});
    view->_messageUiSpawner = toasts->AddComponent<MessageUiSpawner>();
}

}  // namespace quorbit::PetScene
