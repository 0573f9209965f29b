/*
 * Runs explorations on a state worked out from the clock: a slot without a record is vacant, one
 * with a record is exploring until it finishes and receivable from then on. User actions change
 * the player state, save it and send a full report through the callbacks, while a periodic tick
 * sends light updates and a full report when the running exploration ends. The callbacks have to
 * be set before InitOnAfterSceneInit, because an unset one is skipped and its report is lost.
 * Popups and videos answer later, so the handlers that change a slot hold a handle to the model
 * and check the slot again.
 */
#include "scenes/exploration/ExplorationModel.h"

#include <algorithm>
#include <string>
#include <vector>

#include "data/master/MasterDataEnums.h"
#include "data/text/LocalizeUtil.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "player/ServerTime.h"
#include "player/UserData.h"
#include "scenes/pet/RedrawExplorationRewardModel.h"
#include "services/LocalNotificationUtil.h"
#include "services_ui/ads/AdManager.h"
#include "ui/front/FrontCanvas.h"

namespace quorbit::ExplorationScene {
namespace {

std::int64_t Now() {
    return ServerTime::Instance().ServerUnixTime();
}

std::string Text(std::string_view key) {
    return LocalizedString::Instance().Get(key);
}

UserExplorationData& Slots() {
    return UserData::Instance().ExplorationData();
}

// Builds a message such as "The slot is vacant. SelectedSlotIndex:2". It does not return, so
// callers may use the checked pointer or optional right after the check.
[[noreturn]] void ThrowWithSlot(const char* what, std::int32_t slotIndex) {
    throw engine::InvalidOperationException(std::string(what) +
                                            " SelectedSlotIndex:" + std::to_string(slotIndex));
}

}  // namespace

// A slot with no pet yields none without asking the roster; the scenery draws that as the empty
// camp.
std::optional<std::int32_t> SlotViewData::MonsterId() const {
    if (!PetId)
        return std::nullopt;
    return UserData::Instance().PetData().GetPetByPetId(*PetId).MonsterId();
}

// ---- start

void ExplorationModel::Init() {
    UserData& user = UserData::Instance();
    UserExplorationData& slots = user.ExplorationData();
    // An index from an older save or a shrunk slot count would select no button and make
    // every start fail: the first slot is selected instead.
    const std::int32_t index = slots.SelectedSlotIndex();
    // With three slots a saved 3 or -1 becomes 0, while 0 to 2 pass. Without slots there is no
    // first one to fall back on, so the index is left alone.
    if (slots.SlotCount() > 0 && (index < 0 || index >= slots.SlotCount())) {
        engine::Log::Warning("the saved exploration slot " + std::to_string(index) +
                             " is out of range; the first slot is selected");
        slots.SetSelectedSlotIndex(0);
        user.Save();
    }
    // The flag is saved right after the guide opens, so later visits skip it; OpenSceneTips opens
    // the same guide on demand.
    if (!user.HasShownExplorationAdditionalGuide()) {
        FrontCanvas::OpenContinuousMessagePopup("ep_scene_tips", {}, 1);
        user.SetHasShownExplorationAdditionalGuide(true);
        user.Save();
    }
    // The subscription lies outside the model, so it holds a handle instead of this; the returned
    // id is kept for OnDestroy.
    const engine::Handle<ExplorationModel> self(this);
    _pauseSubscription = engine::AppLifecycle::SubscribePause([self](bool paused) {
        if (ExplorationModel* model = self.GetIfExists())
            model->OnApplicationPause(paused);
    });
    _isSubscribedToPause = true;
}

void ExplorationModel::OnDestroy() {
    // The next pause must not reach a model that is gone.
    if (_isSubscribedToPause)
        engine::AppLifecycle::Unsubscribe(_pauseSubscription);
    // Init sets this flag, so a model destroyed before Init unsubscribes nothing.
    _isSubscribedToPause = false;
    Model::OnDestroy();
}

// The pet has to be chosen before the report, since CreateSelectedSlotViewData reads it for a
// vacant slot. The index goes out first, so the buttons mark the selection before the slot's
// content arrives.
void ExplorationModel::InitOnAfterSceneInit() {
    _waitingPetId = GetWaitingPetWhenChangeSlot();
    if (OnSelectSlotIndex)
        OnSelectSlotIndex(SelectedSlotIndex());
    OnChangeExplorationSlotStatus(Now());
}

void ExplorationModel::StartStatusAutoUpdate() {
    _isAutoUpdating = true;
    _elapsedSinceUpdate = 0;
    AutoUpdate(Now());
}

void ExplorationModel::Update() {
    if (!_isAutoUpdating)
        return;
    _elapsedSinceUpdate += engine::Time::DeltaTime();
    if (_elapsedSinceUpdate < StatusUpdateInterval)
        return;
    // Set to zero, not reduced by the interval: a frame of 0.35 s gives one update, not three.
    // Nothing is lost, because the update works from the current time and not from a count of
    // ticks.
    _elapsedSinceUpdate = 0;
    AutoUpdate(Now());
}

// Acts on the resume, not on the pause, so an exploration that ended in the background is reported
// without waiting for the next tick. Until the server time is fetched there is no time to judge
// the slots by.
void ExplorationModel::OnApplicationPause(bool paused) {
    if (paused || !ServerTime::Instance().HasFetchedServerTime())
        return;
    AutoUpdate(Now());
}

// ---- status and reports

std::int32_t ExplorationModel::SelectedSlotIndex() const {
    return Slots().SelectedSlotIndex();
}

// The result depends on t, so a slot becomes receivable by time alone, without any action or write
// to the player state.
SlotStatus ExplorationModel::GetSelectedSlotStatus(std::int64_t t) const {
    const UserExplorationSlotData* slot = Slots().SelectedSlotData();
    if (!slot)
        return SlotStatus::Vacant;
    return slot->IsFinished(t) ? SlotStatus::RewardReceivable : SlotStatus::Exploring;
}

// A slot with a record takes its pet from there and ignores the proposal; a vacant slot shows the
// proposal and is never boosted.
SlotViewData ExplorationModel::CreateSelectedSlotViewData(std::int64_t t) const {
    SlotViewData data;
    data.Status = GetSelectedSlotStatus(t);
    if (const UserExplorationSlotData* slot = Slots().SelectedSlotData()) {
        data.PetId = slot->PetId();
        data.IsBoosted = slot->IsBoosted();
    } else {
        data.PetId = _waitingPetId;
    }
    return data;
}

std::optional<std::int32_t> ExplorationModel::GetWaitingPetWhenChangeSlot() const {
    if (!Slots().IsSelectedSlotVacant())
        return std::nullopt;
    const std::vector<std::int32_t> available =
        UserData::Instance().PetData().AvailablePetIdListOnExploration();
    if (available.empty())
        return std::nullopt;
    return available.front();
}

// Storing the new status first hides the change from AutoUpdate. On a switch from an exploring
// slot to a finished one it would otherwise see Exploring turn into RewardReceivable and send the
// full report, which then follows here a second time.
void ExplorationModel::OnChangeExplorationSlotStatus(std::int64_t t) {
    _preAutoUpdatedStatus = GetSelectedSlotStatus(t);
    AutoUpdate(t);
    if (OnChangeExplorationSlotStatusCallback)
        OnChangeExplorationSlotStatusCallback(CreateSelectedSlotViewData(t), t);
}

void ExplorationModel::AutoUpdate(std::int64_t currentTime) {
    if (OnAutoUpdate)
        OnAutoUpdate(currentTime);
    // Finishing is the one change that comes from time, so it alone is looked for here; the
    // actions report their own changes. Storing the status at the end makes the next tick compare
    // equal, so the report is sent once.
    const SlotStatus status = GetSelectedSlotStatus(currentTime);
    if (status == SlotStatus::RewardReceivable && _preAutoUpdatedStatus == SlotStatus::Exploring &&
        OnChangeExplorationSlotStatusCallback)
        OnChangeExplorationSlotStatusCallback(CreateSelectedSlotViewData(currentTime), currentTime);
    _preAutoUpdatedStatus = status;
}

// ---- actions

void ExplorationModel::ChangeSlotIndex(std::int32_t nextSlotIndex) {
    UserExplorationData& slots = Slots();
    if (nextSlotIndex == slots.SelectedSlotIndex() || nextSlotIndex < 0 ||
        nextSlotIndex >= slots.SlotCount())
        return;
    slots.SetSelectedSlotIndex(nextSlotIndex);
    UserData::Instance().Save();
    if (OnSelectSlotIndex)
        OnSelectSlotIndex(nextSlotIndex);
    // The proposal depends on whether the newly selected slot is vacant, so it is made after the
    // index is set and before the report reads it.
    _waitingPetId = GetWaitingPetWhenChangeSlot();
    OnChangeExplorationSlotStatus(Now());
}

void ExplorationModel::ChangeWaitingPet(bool toNext) {
    const std::vector<std::int32_t> list =
        UserData::Instance().PetData().AvailablePetIdListOnExploration();
    if (list.empty())
        return;
    const auto found =
        _waitingPetId ? std::find(list.begin(), list.end(), *_waitingPetId) : list.end();
    std::size_t next = 0;
    if (found == list.end()) {
        // A pet no longer in the list (or none): the first forward, the last backward.
        next = toNext ? 0 : list.size() - 1;
    } else {
        const auto i = static_cast<std::size_t>(found - list.begin());
        // Both directions wrap: with three pets, forward from 2 gives 3 % 3 = 0 and backward from
        // 0 gives (0 + 3 - 1) % 3 = 2. Adding the size first keeps the unsigned index from going
        // below zero.
        next = toNext ? (i + 1) % list.size() : (i + list.size() - 1) % list.size();
    }
    _waitingPetId = list[next];
    if (OnSelectWaitingPetIdByUser)
        OnSelectWaitingPetIdByUser(*_waitingPetId);
}

// The checks run before anything is changed, so a refused start leaves the slot, the mission
// progress and the save as they were.
void ExplorationModel::StartExploration() {
    UserData& user = UserData::Instance();
    UserExplorationData& slots = user.ExplorationData();
    const std::int32_t index = slots.SelectedSlotIndex();
    if (!slots.IsSelectedSlotVacant())
        ThrowWithSlot("The slot is not vacant.", index);
    if (!_waitingPetId)
        ThrowWithSlot("WaitingPetId is null.", index);
    if (slots.IsPetExploringByPetId(*_waitingPetId)) {
        throw engine::InvalidOperationException("Target pet is already exploring. petId:" +
                                                std::to_string(*_waitingPetId));
    }
    // One time serves the start, the report and the finish notice, so they agree on when the
    // exploration began.
    const std::int64_t t = Now();
    slots.StartExploration(index, *_waitingPetId, t);
    user.MissionData().AddProgress(MissionType::StartExploration, 1, 0, true);
    user.Save();
    _waitingPetId.reset();
    OnChangeExplorationSlotStatus(t);
    LocalNotificationUtil::ReregisterExplorationFinished(t, index);
}

// Asks first and acts in the popup's answer. Index and pet are copied into it, because the
// selection may have changed by then.
void ExplorationModel::CancelExploration() {
    const std::int32_t index = SelectedSlotIndex();
    const std::optional<std::int32_t> petId = Slots().GetSlotPetId(index);
    if (!petId)
        ThrowWithSlot("The slot is vacant.", index);
    const engine::Handle<ExplorationModel> self(this);
    FrontCanvas::OpenConfirmPopup(
        {}, Text("ep_cancel_confirm_body"), Text("ep_cancel_confirm_notice"), {}, {}, {},
        [self, index, pet = *petId] {
            ExplorationModel* model = self.GetIfExists();
            UserData& user = UserData::Instance();
            // Only the exploration that was asked about is called
            // back (a second OK finds the slot vacant).
            if (!model || user.ExplorationData().GetSlotPetId(index) != pet)
                return;
            LocalNotificationUtil::CancelExplorationCompleted(index);
            user.ExplorationData().CallBackExploration(index);
            // The pet called back is proposed again; this has to be set before the report reads
            // it.
            model->_waitingPetId = pet;
            user.Save();
            model->OnChangeExplorationSlotStatus(Now());
        });
}

void ExplorationModel::OpenAlreadyBoostedTips() const {
    FrontCanvas::OpenTipsPopup(Text("ep_already_boosted"), PopupType::OkOnly);
}

// The pet is compared as well as the slot, since the slot may have been emptied and given to
// another pet in the meantime.
bool ExplorationModel::IsBoostable(std::int32_t slotIndex, std::int32_t petId,
                                   std::int64_t t) const {
    const UserExplorationSlotData* slot = Slots().GetSlotData(slotIndex);
    return slot && slot->PetId() == petId && !slot->IsBoosted() && !slot->IsFinished(t);
}

void ExplorationModel::OnClickBoostWithAdButton() {
    const std::int32_t index = SelectedSlotIndex();
    const UserExplorationSlotData* slot = Slots().GetSlotData(index);
    if (!slot || _isWatchingVideo)
        return;
    if (slot->IsBoosted()) {
        OpenAlreadyBoostedTips();
        return;
    }
    const engine::Handle<ExplorationModel> self(this);
    FrontCanvas::OpenConfirmPopup(
        {}, Text("ep_boost_confirm_body"), {}, {}, {}, {}, [self, index, pet = slot->PetId()] {
            ExplorationModel* model = self.GetIfExists();
            // The flag is looked at again on OK, as it may have been set while the popup was open.
            if (!model || model->_isWatchingVideo)
                return;
            // Both answers of the ad clear this flag; while it is set, further taps on the ad
            // button are ignored.
            model->_isWatchingVideo = true;
            AdManager::Instance().ShowRewardedAd(
                *model,
                [self, index, pet] {
                    if (ExplorationModel* m = self.GetIfExists()) {
                        m->_isWatchingVideo = false;
                        m->BoostExploration(index, pet, false);
                    }
                },
                [self](const std::string& message, std::int32_t code) {
                    if (ExplorationModel* m = self.GetIfExists())
                        m->_isWatchingVideo = false;
                    FrontCanvas::OpenMessagePopup({},
                                                  LocalizeUtil::CreateAdErrorBody(message, code));
                });
        });
}

void ExplorationModel::OnClickBoostWithTicketButton() {
    const std::int32_t index = SelectedSlotIndex();
    const UserExplorationSlotData* slot = Slots().GetSlotData(index);
    if (!slot)
        return;
    if (slot->IsBoosted()) {
        OpenAlreadyBoostedTips();
        return;
    }
    // This count serves the text and the early refusal. BoostExploration counts again when it
    // charges, as tickets may be spent while the popup is open.
    const std::int64_t owned =
        UserData::Instance().ItemData().GetItemCount(ExplorationShortenTicket);
    if (owned <= 0) {
        FrontCanvas::OpenTipsPopup(Text("ep_no_ticket"), PopupType::OkOnly);
        return;
    }
    std::string body = LocalizedString::Replace(Text("ep_ticket_confirm"), "remaining", owned);
    body = LocalizedString::Replace(body, "item_name",
                                    LocalizeUtil::GetItemName(ExplorationShortenTicket));
    const engine::Handle<ExplorationModel> self(this);
    FrontCanvas::OpenConfirmPopup({}, body, {}, {}, {}, {}, [self, index, pet = slot->PetId()] {
        if (ExplorationModel* model = self.GetIfExists())
            model->BoostExploration(index, pet, true);
    });
}

void ExplorationModel::BoostExploration(std::int32_t slotIndex, std::int32_t petId,
                                        bool withTicket) {
    UserData& user = UserData::Instance();
    const std::int64_t t = Now();
    // The answer may come after the slot moved on: an exploration that finished under the
    // confirmation or the video, was received, called back or already boosted takes no
    // boost and costs nothing; the screen only catches up with it.
    if (!IsBoostable(slotIndex, petId, t)) {
        AutoUpdate(t);
        return;
    }
    if (withTicket) {
        if (user.ItemData().GetItemCount(ExplorationShortenTicket) < 1) {
            AutoUpdate(t);
            return;
        }
        user.ItemData().ChangeCount(ExplorationShortenTicket, -1);
    }
    UserExplorationSlotData* slot = user.ExplorationData().Slots().Find(slotIndex);
    slot->Boost(t);
    // A boost can finish the exploration at once. OnBoost, which speeds up the running scenery, is
    // then skipped, and for the selected slot the AutoUpdate below sees the step to
    // RewardReceivable and sends the full report.
    if (!slot->IsFinished(t) && slotIndex == SelectedSlotIndex() && OnBoost)
        OnBoost();
    AutoUpdate(t);
    user.Save();
    LocalNotificationUtil::ReregisterExplorationFinished(t, slotIndex);
    FrontCanvas::OpenMessagePopup({}, Text("ep_boost_completed"));
}

void ExplorationModel::ReceiveReward() {
    UserData& user = UserData::Instance();
    UserExplorationData& slots = user.ExplorationData();
    const std::int32_t index = slots.SelectedSlotIndex();
    const UserExplorationSlotData* slot = slots.SelectedSlotData();
    if (!slot)
        ThrowWithSlot("The slot is vacant.", index);
    const std::int64_t t = Now();
    if (!slot->IsFinished(t))
        ThrowWithSlot("The slot is not finished.", index);
    LocalNotificationUtil::CancelExplorationCompleted(index);
    // Copied now, because FinishExploration frees the record that slot points to.
    const std::int32_t petId = slot->PetId();
    // Draws, grants what can be held (an item at its limit is cut, never a failed grant
    // in the middle of the payout) and frees the slot.
    const ExplorationRewardData reward = slots.FinishExploration(index, t);
    // The pet that came back is proposed, not the first in the list, so the same one can be sent
    // again directly.
    _waitingPetId = petId;
    user.Save();
    OnChangeExplorationSlotStatus(Now());
    FrontCanvas::OpenObtainedRewardPopup(
        reward.RewardList(),
        reward.IsDoubled() ? std::optional<std::int32_t>(EnhanceExplorationReward) : std::nullopt);
    if (OnReceiveReward)
        OnReceiveReward();
}

// The pet is copied into the initialiser, so the popup is set up for the pet proposed at the tap.
// Without a proposal nothing opens.
void ExplorationModel::TransitionToRedrawRewardScene() {
    if (!_waitingPetId)
        return;
    const std::int32_t petId = *_waitingPetId;
    SceneLoader::Instance().AddScene(
        PetScene::RedrawExplorationRewardModel::SceneName, [petId](Model& model) {
            if (auto* redraw = dynamic_cast<PetScene::RedrawExplorationRewardModel*>(&model))
                redraw->InitInfo(petId);
        });
}

void ExplorationModel::OnChangeExplorationReward() {
    if (_waitingPetId && OnChangeExplorationRewardCallback)
        OnChangeExplorationRewardCallback(*_waitingPetId);
}

void ExplorationModel::TransitionToHome() {
    SceneLoader::Instance().TransitionScene("Home", {}, engine::LoadSceneMode::Single);
}

void ExplorationModel::OpenSceneTips() {
    FrontCanvas::OpenContinuousMessagePopup("ep_scene_tips", {}, 1);
}

}  // namespace quorbit::ExplorationScene
