/*
 * Builds the exploration screen and turns the model's reports into what it shows. Build creates
 * the objects and puts model, view and presenter on one root; the presenter then ties the model's
 * callbacks to the view and the view's clicks to the model. A full report redraws the detail
 * panel, the scenery and the slot buttons, while the periodic tick touches just the buttons and
 * the remaining time. The parts keep little state of their own and read the slots from the player
 * state, so what they show follows the time they are given.
 */
#include "scenes/exploration/ExplorationScene.h"

#include <cmath>
#include <string>

#include "core/AssetPaths.h"
#include "data/DataUtil.h"
#include "data/master/MasterData.h"
#include "data/master/SettingDataUtil.h"
#include "data/text/LocalizeUtil.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/sdl/Application.h"
#include "engine/sdl/AtlasLoader.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "player/DateUtil.h"
#include "player/UserData.h"
#include "scenes/UnbuiltScenes.h"
#include "scenes/common/ScreenParts.h"
#include "services/sprites/SpriteAtlasHolder.h"
#include "ui/UiFactory.h"
#include "ui/animation/AnimationUtil.h"
#include "ui/animation/TweenExtension.h"
#include "ui/front/BackKeyActionRegister.h"
#include "ui/reward/UserResourceUi.h"
#include "ui/skeleton/SkeletonAssetCache.h"
#include "ui/skeleton/SkeletonExtension.h"
#include "ui/util/GraphicUtil.h"
#include "ui/util/RectUtil.h"
#include "ui/widgets/LocalizedText.h"

namespace quorbit::ExplorationScene {
namespace {

constexpr engine::Color White = engine::Color::White();
constexpr engine::Color Grey{0.5f, 0.5f, 0.5f, 1};
// The scenery's window: 540 wide, 400 high, its centre 190 above the screen's.
constexpr engine::Vec2 ScenerySize{540, 400};
constexpr float SceneryY = 190;
// The buttons are 84 high, so the row spans -94 to -10 and its top meets the scenery's bottom edge
// at 190 - 200 = -10.
constexpr float SlotRowY = -52;
constexpr float DetailY = -272;

std::string Text(std::string_view key) {
    return LocalizedString::Instance().Get(key);
}

// Accepts null, so callers can hide or show a root without checking that it exists.
void Show(engine::Object* object, bool visible) {
    if (object)
        object->SetActive(visible);
}

// Gives null without a holder, a monster or a loaded icon sheet. Callers hand the result straight
// to SetSprite, so a missing picture does not stop the screen.
std::shared_ptr<const engine::Sprite> MonsterIcon(std::optional<std::int32_t> monsterId) {
    SpriteAtlasHolder* holder = SpriteAtlasHolder::Instance();
    if (!holder || !monsterId || !holder->HasSheet(SpriteAtlasHolder::Sheet::MonsterIcon))
        return nullptr;
    return holder->GetMonsterIconSprite(*monsterId);
}

std::shared_ptr<const engine::Sprite> UiSprite(const std::string& name) {
    SpriteAtlasHolder* holder = SpriteAtlasHolder::Instance();
    if (!holder || !holder->HasSheet(SpriteAtlasHolder::Sheet::Ui))
        return nullptr;
    return holder->Find(SpriteAtlasHolder::Sheet::Ui, name);
}

}  // namespace

// ---- slot buttons

void SlotButtonUi::Init(std::int32_t slotIndex, std::function<void(std::int32_t)> onClick) {
    // The index is kept for UpdateView and also copied into the click handler, so a tap reports
    // this button's own slot whichever one is selected.
    _slotIndex = slotIndex;
    _selectButton->SetOnPointerClickCallback([slotIndex, onClick = std::move(onClick)] {
        if (onClick)
            onClick(slotIndex);
    });
}

void SlotButtonUi::OnUpdateSelectedStatus(std::int32_t selectedSlotIndex) {
    const bool selected = _slotIndex == selectedSlotIndex;
    const auto& face = selected ? _selectButtonSpriteOnSelected : _selectButtonSpriteOnUnselected;
    // Without face art the plate itself is coloured, yellow for the selected slot and white for
    // the others, so the selection can still be seen.
    if (face)
        _selectDummyImage->SetSprite(face);
    else
        _selectDummyImage->SetColor(selected ? engine::Color::FromBytes(255, 216, 74) : White);
    // The selected slot cannot be tapped again.
    _selectButton->SetInteractable(!selected);
    // The number label is a child of this root, so badge and digit grow together.
    _slotNumberRoot->Transform().SetLocalScale(selected ? 1.25f : 1.0f);
}

// Runs for each button on every tick. The three roots share one place, so all are hidden first and
// then exactly one is shown.
void SlotButtonUi::UpdateView(std::int64_t currentTime) {
    Show(_vacantRoot, false);
    Show(_exploringRoot, false);
    Show(_finishedRoot, false);
    const UserExplorationData& slots = UserData::Instance().ExplorationData();
    const UserExplorationSlotData* slot = slots.GetSlotData(_slotIndex);
    if (!slot) {
        Show(_vacantRoot, true);
        _slotNumberImage->SetSprite(_slotNumberImageOnUnfinished);
        return;
    }
    // A record with no time left counts as finished: at 1 s the countdown is shown, at 0 the
    // finished mark.
    const std::int64_t remain = slot->GetRemainSec(currentTime);
    if (remain > 0) {
        Show(_exploringRoot, true);
        _slotNumberImage->SetSprite(_slotNumberImageOnUnfinished);
        _exploringRemainTimeText->SetText(DateUtil::TimeToString(remain));
        return;
    }
    Show(_finishedRoot, true);
    _slotNumberImage->SetSprite(_slotNumberImageOnFinished);
}

// ---- detail panel

void DetailUi::Init() {
    // Binds a button to a member, not to its present value. The handler is looked up at the tap,
    // so the presenter may assign it after Init, and a tap before that does nothing.
    const auto bind = [this](VnButton* button, std::function<void()> DetailUi::*event) {
        button->SetOnPointerClickCallback([this, event] {
            if (this->*event)
                (this->*event)();
        });
    };
    bind(_startButton, &DetailUi::OnClickStartButton);
    bind(_cancelButton, &DetailUi::OnClickCancelButton);
    bind(_boostWithAdButton, &DetailUi::OnClickBoostWithAdButton);
    bind(_boostWithTicketButton, &DetailUi::OnClickBoostWithTicketButton);
    bind(_receiveRewardButton, &DetailUi::OnClickReceiveRewardButton);
    bind(_changePetNextButton, &DetailUi::OnClickNextPetButton);
    bind(_changePetPrevButton, &DetailUi::OnClickPrevPetButton);
    // The guides are the arrow buttons' own objects, so the whole arrow swings 25 units outwards,
    // each to its own side.
    AnimationUtil::PlayYoyoMove(_changePetPrevGuide->Transform(), {-25, 0}, 0.5f);
    AnimationUtil::PlayYoyoMove(_changePetNextGuide->Transform(), {25, 0}, 0.5f);
}

void DetailUi::OnChangeExplorationSlotStatus(const SlotViewData& viewData,
                                             std::int64_t currentTime) {
    // Everything that depends on the status is hidden before the branches, so each branch shows
    // just its own part and nothing stays over from the slot shown before.
    Show(_waitingRoot, false);
    Show(_exploringRoot, false);
    Show(_finishedRoot, false);
    Show(&_changePetPrevButton->GetObject(), false);
    Show(&_changePetNextButton->GetObject(), false);
    SetPetText(viewData.PetId);
    _expectedRewardUi->UpdateView(viewData);
    if (viewData.Status == SlotStatus::Vacant) {
        // Without a pet to send, the start button stays hidden together with its root.
        Show(_waitingRoot, viewData.PetId.has_value());
        // With a single pet both arrows would lead back to it, as (0 + 1) % 1 = 0, so they appear
        // from two pets on.
        const bool several =
            UserData::Instance().PetData().AvailablePetIdListOnExploration().size() > 1;
        Show(&_changePetPrevButton->GetObject(), several);
        Show(&_changePetNextButton->GetObject(), several);
        return;
    }
    const UserExplorationSlotData* slot = UserData::Instance().ExplorationData().SelectedSlotData();
    if (!slot)
        return;
    // Judged again from the record at the report's own time, which the model also used for the
    // status.
    const bool finished = slot->IsFinished(currentTime);
    Show(_exploringRoot, !finished);
    Show(_finishedRoot, finished);
    if (!finished)
        UpdateBoostButtonView(slot->IsBoosted());
    // Written at once, so the label does not show the previous slot's time until the next tick.
    WriteRemainTime(currentTime);
}

void DetailUi::WriteRemainTime(std::int64_t currentTime) {
    if (const UserExplorationSlotData* slot =
            UserData::Instance().ExplorationData().SelectedSlotData())
        _remainTimeText->SetText(DateUtil::TimeToString(slot->GetRemainSec(currentTime)));
}

// Stops writing once no time is left; the model's full report then swaps this part of the panel
// for the receive button.
void DetailUi::OnAutoUpdate(std::int64_t currentTime) {
    const UserExplorationSlotData* slot = UserData::Instance().ExplorationData().SelectedSlotData();
    if (slot && slot->GetRemainSec(currentTime) > 0)
        WriteRemainTime(currentTime);
}

// Changes the texts and the expected rewards alone. The slot stays vacant, so the roots and arrows
// need no new choice.
void DetailUi::OnSelectWaitingPetByUser(std::int32_t petId) {
    SetPetText(petId);
    _expectedRewardUi->UpdateReward(petId);
}

// Grey is just a look here: the buttons still take taps, and the model answers them with a tip,
// that the boost is already used or that no ticket is left. A boosted exploration greys both, a
// missing ticket just the ticket button.
void DetailUi::UpdateBoostButtonView(bool isBoosted) {
    const bool noTicket = UserData::Instance().ItemData().GetItemCount(
                              ExplorationModel::ExplorationShortenTicket) <= 0;
    GraphicUtil::ChangeAllChildrenColor(*_boostWithAdButtonDummyImage, isBoosted ? Grey : White);
    GraphicUtil::ChangeAllChildrenColor(*_boostWithTicketButtonDummyImage,
                                        isBoosted || noTicket ? Grey : White);
}

void DetailUi::SetPetText(std::optional<std::int32_t> petId) {
    Show(_petInfoTextRoot, petId.has_value());
    if (!petId) {
        // The required time lies outside the hidden root, so it has to be emptied by itself.
        _requiredTimeText->SetText("");
        return;
    }
    const UserPetUnitData& pet = UserData::Instance().PetData().GetPetByPetId(*petId);
    _petPersonalityText->SetText(
        LocalizeUtil::GetPetPersonalityName(pet.EnhancedEquipmentPosition()));
    _petNameText->SetText(pet.DisplayedName());
    // The time comes in two steps, from the monster to its rarity and from the rarity to its
    // master row. Without such a row the label is left empty.
    const std::int32_t rarity = SettingDataUtil::GetMonsterExplorationRarity(pet.MonsterId());
    const auto* row = MasterData::Instance().ExplorationRarity().ByID(rarity);
    _requiredTimeText->SetText(row ? DateUtil::TimeToString(row->required_sec) : "");
}

// ---- scenery

void SceneryUi::Init() {
    Show(&_boostEffect->GetObject(), false);
    // The same loop starts on all the finish effects, shifted by 0.2 for each: the first three get
    // 0, 0.2 and 0.4, so they do not flash in step. The fmod keeps the value below 1 for longer
    // lists, where the sixth effect starts at 0 again.
    for (std::size_t i = 0; i < _finishEffectList.size(); ++i) {
        SkeletonExtension::PlayAnimation(*_finishEffectList[i], "loop", true);
        SkeletonExtension::SetCurrentAnimationTrackTimeRate(
            *_finishEffectList[i], std::fmod(static_cast<float>(i) * 0.2f, 1.0f));
    }
}

// Sets the whole scene from one report: all four pet roots are hidden, the one for the status is
// shown, and the layers are set to run or wait. The fade starts last, over the finished change.
void SceneryUi::ApplySlotViewStatusWithFadeIn(const SlotViewData& viewData) {
    Show(_noAvailablePetRoot, false);
    Show(_waitingPetRoot, false);
    Show(_finishedRoot, false);
    Show(_exploringObjectAnimatingRoot, false);
    const std::optional<std::int32_t> monsterId = viewData.MonsterId();
    switch (viewData.Status) {
        case SlotStatus::RewardReceivable:
            Show(_finishedRoot, true);
            _finishedPetIcon->SetSprite(MonsterIcon(monsterId));
            SetAsWaiting();
            break;
        case SlotStatus::Exploring:
            // The layers run even if no monster is known; just the bobbing icon is left out then.
            if (monsterId)
                RestartExploringShuttleAnimation(*monsterId);
            SetAsExploring(true, viewData.IsBoosted);
            break;
        case SlotStatus::Vacant:
            // A vacant slot has two looks, the waiting pet or the empty camp, and the presence of
            // a monster decides between them.
            if (monsterId) {
                Show(_waitingPetRoot, true);
                SetWaitingPetMonsterId(*monsterId);
            } else {
                Show(_noAvailablePetRoot, true);
            }
            SetAsWaiting();
            break;
    }
    FadeIn();
}

void SceneryUi::FadeIn() {
    engine::Object& overlay = _fadeOverlay->GetObject();
    // An earlier fade may still be running when slots are switched quickly; left alive, it would
    // go on changing the alpha that is set to 1 below.
    TweenExtension::Kill(overlay);
    engine::Color c = _fadeOverlay->GetColor();
    c.a = 1;
    _fadeOverlay->SetColor(c);
    auto fade = engine::Tweens::Fade(*_fadeOverlay, 0, FadeSeconds);
    // This curve holds the cover at first and then clears it fast: halfway through, 0.5 cubed =
    // 0.125 of the way is done, so the alpha is still 0.875.
    fade->SetEase(engine::Ease::InCubic);
    TweenExtension::AddTo(fade, overlay);
}

// Swaps the figure without a fade. It relies on the waiting root being shown already, as the last
// full report of a vacant slot with a pet leaves it.
void SceneryUi::OnSelectWaitingPetByUser(std::int32_t petId) {
    SetWaitingPetMonsterId(UserData::Instance().PetData().GetPetByPetId(petId).MonsterId());
}

void SceneryUi::SetAsExploring(bool withRandomPosition, bool isBoosted) {
    const float k = isBoosted ? BoostedSpeedRate : 1;
    // The boost multiplies the sideways speed alone; the vertical drift of the backgrounds stays
    // as it is.
    const auto boosted = [k](engine::Vec2 v) { return engine::Vec2{v.x * k, v.y}; };
    _backgroundScroll1->BeginScroll(withRandomPosition, boosted(Far));
    _backgroundScroll2->BeginScroll(withRandomPosition, boosted(Near));
    _middleScroll->BeginScroll(withRandomPosition, boosted(Middle));
    _frontScroll->BeginScroll(withRandomPosition, boosted(Front));
    SetBoostEffectVisibility(isBoosted);
}

// With the pet at rest the two backgrounds keep drifting at their waiting speeds, while the middle
// and front layers, which stand for the ground passing by, stop. The boost effect goes off too, so
// it cannot carry over from a boosted slot.
void SceneryUi::SetAsWaiting() {
    _backgroundScroll1->BeginScroll(true, FarWaiting);
    _backgroundScroll2->BeginScroll(true, NearWaiting);
    _middleScroll->EndScroll(true);
    _frontScroll->EndScroll(true);
    SetBoostEffectVisibility(false);
}

void SceneryUi::SetBoostEffectVisibility(bool visible) {
    Show(&_boostEffect->GetObject(), visible);
    if (!visible)
        return;
    // The effect is made visible before it plays, and its track is set back to 0 so that each
    // boost starts it from the beginning.
    SkeletonExtension::PlayAnimation(*_boostEffect, BoostEffectAnimationName, true);
    SkeletonExtension::SetCurrentAnimationTrackTime(*_boostEffect, 0);
}

void SceneryUi::SetWaitingPetMonsterId(std::int32_t monsterId) {
    SkeletonExtension::ReloadMonsterSkin(*_waitingPetSkeleton, monsterId);
    SkeletonExtension::PlayAnimation(*_waitingPetSkeleton, "wait", true);
    SkeletonExtension::SetCurrentTrackEntryTimeScale(*_waitingPetSkeleton, 0.6f);
}

void SceneryUi::RestartExploringShuttleAnimation(std::int32_t monsterId) {
    engine::Object& root = *_exploringObjectAnimatingRoot;
    // Reports can come while an older bob is still running; without this two tweens would write
    // the same height in turn.
    TweenExtension::Kill(root);
    Show(&root, true);
    _exploringPetIcon->SetSprite(MonsterIcon(monsterId));
    // One bob every 10 s, from a random phase so that each report starts it elsewhere.
    constexpr float TwoPi = 6.2831855f;
    const float start = DataUtil::GetRandomNumber(DataUtil::CosmeticRandomGenerator(), 0.0f, TwoPi);
    engine::RectTransform* rect = &root.Transform();
    // The phase advances by a full turn, and sin(start + 2 pi) equals sin(start), so the restart
    // shows no jump. The linear ease matters for the same reason: any other would change speed at
    // the seam. A start of pi / 2 begins at the top, at BobHeight.
    auto bob = engine::Tweens::Float(start, start + TwoPi, BobSeconds, [rect](float phase) {
        RectUtil::SetLocalY(*rect, BobHeight * std::sin(phase));
    });
    bob->SetEase(engine::Ease::Linear);
    bob->SetLoops(-1, engine::LoopType::Restart);
    // Tied to the root, which is how the Kill above finds it on the next call.
    TweenExtension::AddTo(bob, root);
}

void SceneryUi::SetWaitingPetMonsterInvisible() {
    Show(&_waitingPetSkeleton->GetObject(), false);
}

// Hides the icon's root; RestartExploringShuttleAnimation shows it again.
void SceneryUi::SetExploringPetMonsterInvisible() {
    Show(_exploringObjectAnimatingRoot, false);
}

// ---- view

void ExplorationView::Init() {
    // A button's place in the list is its slot index, which holds because Build adds the buttons
    // in slot order.
    for (std::size_t i = 0; i < _slotButtonUiList.size(); ++i) {
        _slotButtonUiList[i]->Init(static_cast<std::int32_t>(i), [this](std::int32_t index) {
            if (OnClickSlotButton)
                OnClickSlotButton(index);
        });
    }
    _detailUi->Init();
    _sceneryUi->Init();
}

void ExplorationView::OnSelectSlotIndex(std::int32_t selectedSlotIndex) {
    for (SlotButtonUi* button : _slotButtonUiList)
        button->OnUpdateSelectedStatus(selectedSlotIndex);
}

// The scenery is left out on purpose of cost and look: its layers and tweens move by themselves,
// and a call here would restart them ten times a second.
void ExplorationView::OnAutoUpdate(std::int64_t currentTime) {
    for (SlotButtonUi* button : _slotButtonUiList)
        button->UpdateView(currentTime);
    _detailUi->OnAutoUpdate(currentTime);
}

void ExplorationView::OnSelectWaitingPetByUser(std::int32_t waitingPetId) {
    _sceneryUi->OnSelectWaitingPetByUser(waitingPetId);
    _detailUi->OnSelectWaitingPetByUser(waitingPetId);
}

// The new expectations and the player's resources are refreshed together, the latter with an
// animation.
void ExplorationView::OnChangeExplorationReward(std::int32_t petId) {
    _detailUi->_expectedRewardUi->UpdateReward(petId);
    ApplyUserResourceWithAnimation();
}

void ExplorationView::OnChangeSelectedSlotStatus(const SlotViewData& viewData,
                                                 std::int64_t currentTime) {
    _detailUi->OnChangeExplorationSlotStatus(viewData, currentTime);
    _sceneryUi->ApplySlotViewStatusWithFadeIn(viewData);
    // All buttons are drawn again, not just the selected one, so a slot left or emptied shows its
    // state without waiting for the tick.
    for (SlotButtonUi* button : _slotButtonUiList)
        button->UpdateView(currentTime);
}

// The layers take the boosted speed with no random new position and no fade, as the same trip goes
// on; a full report passes true instead.
void ExplorationView::OnBoost() {
    _sceneryUi->SetAsExploring(false, true);
    _detailUi->OnBoost();
}

// ---- presenter

void ExplorationPresenter::SubscribeModel() {
    // The lambdas keep plain references. Build puts model, view and presenter on the same root
    // object, so they belong to one screen. This wiring has to be done before Init, whose first
    // report would otherwise find no listener.
    ExplorationModel& model = GetModel();
    ExplorationView& view = GetView();
    model.OnSelectSlotIndex = [&view](std::int32_t i) { view.OnSelectSlotIndex(i); };
    model.OnAutoUpdate = [&view](std::int64_t t) { view.OnAutoUpdate(t); };
    model.OnSelectWaitingPetIdByUser = [&view](std::int32_t p) {
        view.OnSelectWaitingPetByUser(p);
    };
    model.OnChangeExplorationSlotStatusCallback = [&view](const SlotViewData& v, std::int64_t t) {
        view.OnChangeSelectedSlotStatus(v, t);
    };
    model.OnBoost = [&view] { view.OnBoost(); };
    model.OnChangeExplorationRewardCallback = [&view](std::int32_t p) {
        view.OnChangeExplorationReward(p);
    };
    model.OnReceiveReward = [&view] { view.ApplyUserResourceWithAnimation(); };
}

void ExplorationPresenter::SubscribeView() {
    // Every click goes to the model and none changes the view directly; what the player sees comes
    // back through the callbacks set in SubscribeModel.
    ExplorationModel& model = GetModel();
    ExplorationView& view = GetView();
    view.SetOnPushBackKey([&model] { model.TransitionToHome(); });
    view.BackButton->SetOnPointerClickCallback([&model] { model.TransitionToHome(); });
    view.StorageButton->SetOnPointerClickCallback([&model] { model.AddStorageScene(); });
    view.OpenSceneTipsButton->SetOnPointerClickCallback([&model] { model.OpenSceneTips(); });
    view.OnClickSlotButton = [&model](std::int32_t i) { model.ChangeSlotIndex(i); };
    DetailUi& detail = *view._detailUi;
    detail.OnClickStartButton = [&model] { model.StartExploration(); };
    detail.OnClickCancelButton = [&model] { model.CancelExploration(); };
    detail.OnClickBoostWithAdButton = [&model] { model.OnClickBoostWithAdButton(); };
    detail.OnClickBoostWithTicketButton = [&model] { model.OnClickBoostWithTicketButton(); };
    detail.OnClickReceiveRewardButton = [&model] { model.ReceiveReward(); };
    detail.OnClickNextPetButton = [&model] { model.ChangeWaitingPet(true); };
    detail.OnClickPrevPetButton = [&model] { model.ChangeWaitingPet(false); };
    // The redraw button belongs to the reward panel, so it is reached through the detail and wired
    // directly instead of through an event of DetailUi.
    detail._expectedRewardUi->RedrawRewardButton->SetOnPointerClickCallback(
        [&model] { model.TransitionToRedrawRewardScene(); });
}

// The first full report settles the proposed pet and the stored status, and the tick starts after
// it, so its first update already compares against a known status.
void ExplorationPresenter::Init() {
    GetModel().InitOnAfterSceneInit();
    GetModel().StartStatusAutoUpdate();
}

// ---- layout

namespace {

engine::Object* Box(engine::Object& parent, const std::string& name, engine::Vec2 size,
                    engine::Vec2 offset) {
    return UiFactory::Centered(parent, name, size, offset);
}

engine::Text* Label(engine::Object& parent, const std::string& name, engine::Vec2 size,
                    engine::Vec2 offset, float fontSize, engine::Color color) {
    return ScreenParts::Label(parent, name, size, offset, fontSize, color);
}

// A remaining time ("12:34:56"), counting down by the tick: its digits are made with the
// label, not one new glyph in each frame that first shows one.
engine::Text* TimeLabel(engine::Object& parent, const std::string& name, engine::Vec2 size,
                        engine::Vec2 offset, float fontSize, engine::Color color) {
    engine::Text* label = Label(parent, name, size, offset, fontSize, color);
    label->LayInGlyphs("0123456789:");
    label->KeepRoomFor(9);  // "100:00:00"
    return label;
}

// A picture takes no part in hit tests, so one laid over a button does not swallow its taps. The
// aspect is kept, so the size is a limit and not a stretch.
engine::Image* Picture(engine::Object& parent, const std::string& name, engine::Vec2 size,
                       engine::Vec2 offset, std::shared_ptr<const engine::Sprite> sprite) {
    engine::Object* o = Box(parent, name, size, offset);
    auto* image = o->AddComponent<engine::Image>();
    image->SetRaycastTarget(false);
    image->SetPreserveAspect(true);
    image->SetSprite(std::move(sprite));
    return image;
}

// The object has no size of its own: the figure is drawn around the point at, and the scale alone
// sets how large it appears.
engine::SkeletonGraphic* Figure(engine::Object& parent, const std::string& name,
                                const std::string& skeleton, engine::Vec2 at, float scale) {
    engine::Object* o = engine::Object::Create(name, &parent);
    o->Transform().SetSizeDelta({0, 0});
    o->Transform().SetAnchoredPosition(at);
    o->Transform().SetLocalScale(scale);
    auto* graphic = o->AddComponent<engine::SkeletonGraphic>();
    graphic->SetRaycastTarget(false);
    SkeletonAssetCache::Setup(*graphic, skeleton);
    return graphic;
}

// One drifting layer: a plain target with the layer's picture (and its copies), wrapping
// inside a loop area beside it.
AutoScrollTransform* Layer(engine::Object& scenery, engine::SpriteAtlas* atlas,
                           const std::string& kind, engine::Vec2 tileSize, float tileY,
                           bool wrapsVertically) {
    engine::Object* holder = Box(scenery, "Layer_" + kind, ScenerySize, {0, 0});
    engine::Object* target = Box(*holder, "MoveTarget", tileSize, {0, tileY});
    // The target's centre runs from one tile left of the window to the window's centre,
    // and (rising) from half a tile below the window's top to half a tile above it, so
    // the target and its copies right and below always cover the window.
    engine::Object* area =
        Box(*holder, "LoopArea", {tileSize.x, wrapsVertically ? tileSize.y : 0.0f},
            {-tileSize.x * 0.5f, wrapsVertically ? ScenerySize.y * 0.5f : tileY});
    // For a 540 x 960 background the area is centred at (-270, 200), so the target moves between
    // -540 and 0 across and between -280 and 680 in height. A layer that does not rise gets an
    // area of height 0 at tileY and stays on that line.
    auto* scroll = holder->AddComponent<AutoScrollTransform>();
    std::shared_ptr<const engine::Sprite> sprite =
        atlas ? atlas->GetSprite("exploration_layer_" + kind) : nullptr;
    scroll->Init(*target, *area, {.left = true, .up = wrapsVertically},
                 [sprite](engine::Object& tile) {
                     engine::Object* picture = UiFactory::Stretched(tile, "Picture");
                     auto* image = picture->AddComponent<engine::Image>();
                     image->SetRaycastTarget(false);
                     image->SetSprite(sprite);
                     // Without its sprite a tile's picture is switched off, so the plain sky
                     // behind it stays visible.
                     picture->SetActive(sprite != nullptr);
                 });
    return scroll;
}

void BuildScenery(engine::Object& canvas, ExplorationView& view) {
    engine::Object* o = Box(canvas, "SceneryUi", ScenerySize, {0, SceneryY});
    // The tiles are larger than the window and run past its edges; the mask cuts them and the
    // figures to it.
    o->AddComponent<engine::RectMask>();
    UiFactory::AddRect(*o, engine::Color::FromBytes(168, 221, 255));
    auto* scenery = o->AddComponent<SceneryUi>();
    view._sceneryUi = scenery;
    engine::SpriteAtlas* atlas = view._explorationAtlas.get();
    // This is -200. The middle layer's centre is then -10, so it spans -160 to 140 and ends 40
    // above the edge; the front layer's centre is -120, so it spans -200 to -40 and covers that
    // gap.
    const float bottom = -ScenerySize.y * 0.5f;
    // The two background layers drift a little upwards too; centre heights put the sky's
    // tile over the window and the ground layers on its bottom edge.
    scenery->_backgroundScroll1 = Layer(*o, atlas, "far", {540, 960}, 0, true);
    scenery->_backgroundScroll2 = Layer(*o, atlas, "near", {540, 960}, 0, true);
    scenery->_middleScroll = Layer(*o, atlas, "middle", {540, 300}, bottom + 150 + 40, false);
    scenery->_frontScroll = Layer(*o, atlas, "front", {540, 160}, bottom + 80, false);

    // A vacant slot: the pet that waits, or the empty camp.
    scenery->_waitingPetRoot = Box(*o, "WaitingPetRoot", {10, 10}, {0, -96});
    scenery->_waitingPetSkeleton =
        Figure(*scenery->_waitingPetRoot, "WaitingPet", "monster", {0, 0}, 0.75f);
    scenery->_noAvailablePetRoot = Box(*o, "NoAvailablePetRoot", {360, 200}, {0, -40});
    Picture(*scenery->_noAvailablePetRoot, "Mark", {150, 120}, {0, 10}, UiSprite("mark_no_pet"));
    engine::Text* noPet =
        Label(*scenery->_noAvailablePetRoot, "Text", {360, 40}, {0, -74}, 22, UiPalette::BodyText);
    LocalizedText::Attach(noPet->GetObject(), "ep_no_pet");

    // On the way: the pet's icon bobbing over the running layers, and the boost's rush.
    engine::Object* travelling = Box(*o, "Travelling", {10, 10}, {0, 0});
    // The bob writes the height of this inner object, and its parent stays put, so the movement is
    // measured from the window's middle.
    scenery->_exploringObjectAnimatingRoot =
        Box(*travelling, "ExploringObjectAnimatingRoot", {140, 140}, {0, 0});
    scenery->_exploringPetIcon = Picture(*scenery->_exploringObjectAnimatingRoot,
                                         "ExploringPetIcon", {140, 140}, {0, 0}, nullptr);
    // Lies directly in the scenery, not under the travelling object, so it does not bob with the
    // icon. SceneryUi's Init hides it until a boost.
    scenery->_boostEffect = Figure(*o, "BoostEffect", "effect_boost", {0, 0}, 1.0f);

    // Back: the pet's icon in the middle of the finish effects.
    scenery->_finishedRoot = Box(*o, "FinishedRoot", {300, 300}, {0, -20});
    // Left, right and above the icon; SceneryUi's Init gives the three their different phases.
    const engine::Vec2 around[] = {{-110, 40}, {110, 40}, {0, 120}};
    for (int i = 0; i < 3; ++i)
        scenery->_finishEffectList.push_back(Figure(*scenery->_finishedRoot,
                                                    "FinishEffect_" + std::to_string(i),
                                                    "effect_exploration_finish", around[i], 0.8f));
    scenery->_finishedPetIcon =
        Picture(*scenery->_finishedRoot, "FinishedPetIcon", {150, 150}, {0, 0}, nullptr);

    // Added last, over everything else in the window, and transparent until FadeIn raises its
    // alpha to 1.
    engine::Object* fade = UiFactory::Stretched(*o, "FadeOverlay");
    scenery->_fadeOverlay = UiFactory::AddRect(*fade, engine::Color(1, 1, 1, 0));
}

// The slot's three states are built on top of each other at one place to the right of the number;
// UpdateView picks the one to show.
SlotButtonUi* BuildSlotButton(engine::Object& parent, std::int32_t index, engine::Vec2 at) {
    engine::Object* o = Box(parent, "SlotButton_" + std::to_string(index), {160, 84}, at);
    auto* ui = o->AddComponent<SlotButtonUi>();
    ui->_selectButtonSpriteOnSelected = UiSprite("slot_face_on");
    ui->_selectButtonSpriteOnUnselected = UiSprite("slot_face_off");
    // The button reacts on a clear plate; the face is a picture of its own, so the
    // selected slot (not tappable) keeps its bright face instead of the disabled tint.
    UiFactory::AddRect(*o, engine::Color(1, 1, 1, 0), true);
    engine::Object* face = UiFactory::Stretched(*o, "Face");
    ui->_selectDummyImage = UiFactory::AddRect(*face, White, false);
    // The button starts as unselected; the model's first OnSelectSlotIndex marks the right one.
    ui->_selectDummyImage->SetSprite(ui->_selectButtonSpriteOnUnselected);
    ui->_selectDummyImage->SetType(engine::Image::Type::Sliced);
    ui->_selectButton = o->AddComponent<VnButton>();
    ui->_selectButton->ChangeSe(VnButton::SeType::Common);
    ui->_slotNumberRoot = Box(*o, "SlotNumber", {44, 44}, {-52, 0});
    ui->_slotNumberImageOnFinished = UiSprite("slot_number_finished");
    ui->_slotNumberImageOnUnfinished = UiSprite("slot_number_unfinished");
    ui->_slotNumberImage = ui->_slotNumberRoot->AddComponent<engine::Image>();
    ui->_slotNumberImage->SetRaycastTarget(false);
    ui->_slotNumberImage->SetSprite(ui->_slotNumberImageOnUnfinished);
    // Shown counting from one: slot 0 reads "1".
    Label(*ui->_slotNumberRoot, "Number", {44, 44}, {0, 0}, 22, White)
        ->SetText(std::to_string(index + 1));
    const engine::Color ink = UiPalette::BodyText;
    ui->_vacantRoot = Box(*o, "VacantRoot", {100, 70}, {22, 0});
    LocalizedText::Attach(Label(*ui->_vacantRoot, "Text", {100, 60}, {0, 0}, 18, ink)->GetObject(),
                          "ep_slot_vacant");
    ui->_exploringRoot = Box(*o, "ExploringRoot", {100, 70}, {22, 0});
    LocalizedText::Attach(
        Label(*ui->_exploringRoot, "Text", {100, 28}, {0, 16}, 16, ink)->GetObject(),
        "ep_slot_exploring");
    ui->_exploringRemainTimeText =
        TimeLabel(*ui->_exploringRoot, "ExploringRemainTimeText", {104, 30}, {0, -14}, 18, ink);
    ui->_finishedRoot = Box(*o, "FinishedRoot", {100, 70}, {22, 0});
    LocalizedText::Attach(
        Label(*ui->_finishedRoot, "Text", {100, 60}, {0, 0}, 18, UiPalette::NoticeText)
            ->GetObject(),
        "ep_slot_finished");
    return ui;
}

// A boost button: its plate and label under a dummy object that greys as a whole.
VnButton* BoostButton(engine::Object& parent, const std::string& name, engine::Vec2 at,
                      const std::string& colour, const std::string& key,
                      const std::string& iconSprite, engine::Object** dummy) {
    // Made with an empty caption, because the button's own would sit in the middle, where the icon
    // needs room.
    VnButton* button = ScreenParts::Button(parent, name, {150, 64}, at, colour, "", 18);
    *dummy = &button->GetObject();
    Picture(button->GetObject(), "Icon", {30, 30}, {-54, 0}, UiSprite(iconSprite));
    // The icon spans -69 to -39 and the label -32 to 68, so the two stay 7 apart on the 150 wide
    // plate.
    engine::Text* label = Label(button->GetObject(), "Label", {100, 56}, {18, 0}, 16, White);
    LocalizedText::Attach(label->GetObject(), key);
    return button;
}

// Lays the panel out in bands: the pet's name and time on top, the expected rewards between the
// arrows, and the actions at the bottom. The waiting, exploring and finished roots overlap there,
// so they rely on the full report to show at most one of them.
void BuildDetail(engine::Object& canvas, ExplorationView& view) {
    engine::Object* o = Box(canvas, "DetailUi", {524, 372}, {0, DetailY});
    ScreenParts::Skinned(*o, "panel_base", UiPalette::Panel)->SetType(engine::Image::Type::Sliced);
    auto* detail = o->AddComponent<DetailUi>();
    view._detailUi = detail;
    const engine::Color ink = UiPalette::BodyText;

    detail->_petInfoTextRoot = Box(*o, "PetInfoTextRoot", {500, 40}, {0, 150});
    detail->_petPersonalityText = Label(*detail->_petInfoTextRoot, "PetPersonalityText", {130, 36},
                                        {-170, 0}, 18, UiPalette::NoticeText);
    detail->_petNameText =
        Label(*detail->_petInfoTextRoot, "PetNameText", {220, 40}, {-10, 0}, 24, ink);
    // Clock and time hang on the panel itself, not on the pet's text root, so the clock stays when
    // that root is hidden.
    Picture(*o, "ClockIcon", {28, 28}, {140, 150}, UiSprite("icon_clock"));
    detail->_requiredTimeText = TimeLabel(*o, "RequiredTimeText", {110, 36}, {200, 150}, 20, ink);

    detail->_expectedRewardUi = ExpectedRewardUi::Create(*o, {0, 32});

    detail->_changePetPrevButton =
        ScreenParts::IconButton(*o, "ChangePetPrevButton", {44, 84}, {-236, 62}, "arrow_left");
    detail->_changePetPrevGuide = &detail->_changePetPrevButton->GetObject();
    detail->_changePetNextButton =
        ScreenParts::IconButton(*o, "ChangePetNextButton", {44, 84}, {236, 62}, "arrow_right");
    detail->_changePetNextGuide = &detail->_changePetNextButton->GetObject();

    detail->_waitingRoot = Box(*o, "WaitingRoot", {500, 80}, {0, -138});
    detail->_startButton = ScreenParts::Button(*detail->_waitingRoot, "StartButton", {260, 72},
                                               {0, 0}, "green", "ep_start_button", 26);
    detail->_startButton->ChangeSe(VnButton::SeType::Ok);

    // Taller than the other two action roots, as it holds the remaining time above its buttons.
    // The three buttons span -242 to -102, -85 to 65 and 81 to 231, which leaves gaps of 17 and
    // 16.
    detail->_exploringRoot = Box(*o, "ExploringRoot", {500, 150}, {0, -104});
    Label(*detail->_exploringRoot, "RemainLabel", {160, 34}, {-80, 36}, 18, ink)
        ->SetText(Text("ep_remain_time"));
    detail->_remainTimeText =
        TimeLabel(*detail->_exploringRoot, "RemainTimeText", {160, 40}, {70, 36}, 28, ink);
    detail->_cancelButton = ScreenParts::Button(*detail->_exploringRoot, "CancelButton", {140, 64},
                                                {-172, -34}, "grey", "ep_cancel_button", 20);
    detail->_boostWithAdButton =
        BoostButton(*detail->_exploringRoot, "BoostWithAdButton", {-10, -34}, "blue",
                    "ep_boost_ad_button", "icon_video", &detail->_boostWithAdButtonDummyImage);
    detail->_boostWithTicketButton = BoostButton(
        *detail->_exploringRoot, "BoostWithTicketButton", {156, -34}, "yellow",
        "ep_boost_ticket_button", "icon_clock", &detail->_boostWithTicketButtonDummyImage);

    // Has the place and size of the waiting root, so the receive button appears exactly where the
    // start button was.
    detail->_finishedRoot = Box(*o, "FinishedRoot", {500, 80}, {0, -138});
    detail->_receiveRewardButton =
        ScreenParts::Button(*detail->_finishedRoot, "ReceiveRewardButton", {260, 72}, {0, 0},
                            "yellow", "ep_receive_button", 26);
    detail->_receiveRewardButton->ChangeSe(VnButton::SeType::Ok);
}

}  // namespace

// The order matters in two places: the atlas is loaded before BuildScenery, which hands its
// sprites to the layers, and the parts are stored in the view as they are built, for the presenter
// and the view to use later.
void Build(engine::Scene& scene) {
    engine::Object* root = engine::Object::CreateRoot("ExplorationScene", scene);
    root->AddComponent<ExplorationModel>();
    auto* view = root->AddComponent<ExplorationView>();
    root->AddComponent<BackKeyActionRegister>();
    root->AddComponent<ExplorationPresenter>();
    engine::Object* canvas = engine::Object::CreateRoot("Canvas", scene);
    view->SetUiCanvas(canvas->AddComponent<engine::Canvas>());
    // Without an application or a renderer no pictures can be loaded; the atlas stays empty and
    // the layers switch their pictures off.
    if (engine::Application* app = engine::Application::Current(); app && app->Renderer()) {
        try {
            view->_explorationAtlas =
                engine::AtlasLoader(app->Renderer(), AssetPaths::Root() + "/art")
                    .Load("exploration");
        } catch (const std::exception& e) {
            // The scenery keeps its plain sky.
            engine::Log::Warning(std::string("the exploration pictures are missing: ") + e.what());
        }
    }

    engine::Object* background = UiFactory::Stretched(*canvas, "Background");
    UiFactory::AddRect(*background, engine::Color::FromBytes(246, 236, 220));

    BuildScenery(*canvas, *view);

    engine::Object* header = Box(*canvas, "Header", {540, 80}, {0, 440});
    ScreenParts::Skinned(*header, "header_band", UiPalette::TitleBand)
        ->SetType(engine::Image::Type::Sliced);
    view->BackButton =
        ScreenParts::IconButton(*header, "BackButton", {64, 64}, {-232, 0}, "button_back_normal");
    LocalizedText::Attach(Label(*header, "TitleText", {300, 50}, {0, 0}, 32, White)->GetObject(),
                          "ep_title");
    view->OpenSceneTipsButton =
        ScreenParts::IconButton(*header, "OpenSceneTipsButton", {56, 56}, {232, 0}, "icon_tips");

    engine::Object* resources = Box(*canvas, "Resources", {540, 56}, {0, 372});
    view->_userResourceUi = UserResourceUi::Create(*resources);
    view->SetUserResourceUi(view->_userResourceUi);
    view->StorageButton =
        ScreenParts::IconButton(*canvas, "StorageButton", {60, 60}, {232, 306}, "icon_storage");
    // The button is created in any case, so the presenter can wire it, but it is hidden while its
    // scene is not available.
    view->StorageButton->GetObject().SetActive(UnbuiltScenes::IsBuilt("Storage"));

    // At least one button is built, even if the player state reports no slots.
    const std::int32_t slotCount = std::max(1, UserData::Instance().ExplorationData().SlotCount());
    const float spacing = 172;
    // Centres the row: three slots start at -172 x 2 x 0.5 = -172 and stand at -172, 0 and 172.
    // The buttons are 160 wide, so 12 is left between neighbours.
    const float first = -spacing * static_cast<float>(slotCount - 1) * 0.5f;
    for (std::int32_t i = 0; i < slotCount; ++i)
        view->_slotButtonUiList.push_back(
            BuildSlotButton(*canvas, i, {first + spacing * static_cast<float>(i), SlotRowY}));

    BuildDetail(*canvas, *view);
}

}  // namespace quorbit::ExplorationScene
