/*
 * Carries out what the player does on the pet screen against the shared UserData, and reports the
 * outcome through optional callbacks. A typical action checks the view mode, looks the slot up
 * afresh, changes the data, saves, and then notifies, so a listener reads the new state. Releasing
 * and hatching are split in two: the first half asks in a popup, and the second half tests the
 * slot again once OK is pressed. Other scenes are opened on top with an initializer that passes
 * them the pet or slot concerned.
 */
#include "scenes/pet/PetModel.h"

#include <algorithm>

#include "app/SceneLoader.h"
#include "data/master/MasterData.h"
#include "data/text/LocalizeUtil.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Exception.h"
#include "player/UserData.h"
#include "scenes/UnbuiltScenes.h"
#include "scenes/pet/EditPetNameModel.h"
#include "scenes/pet/RedrawChallengeDefaultParameterModel.h"
#include "scenes/pet/RedrawExplorationRewardModel.h"
#include "services_ui/ads/AdManager.h"
#include "ui/front/FrontCanvas.h"

namespace quorbit::PetScene {
namespace {

// The scenes this screen opens; those not built yet are not offered (their buttons
// hide), and a call that still arrives is logged and dropped.
void Open(const std::string& sceneName, SceneLoader::OnTransitionFinished onFinished,
          engine::LoadSceneMode mode) {
    // When the scene cannot be loaded, onFinished is dropped along with the call, so nothing may
    // depend on it having run.
    if (!UnbuiltScenes::CheckLoadable(sceneName))
        return;
    SceneLoader::Instance().TransitionScene(sceneName, std::move(onFinished), mode);
}

}  // namespace

void PetModel::Init() {
    AdManager::Instance().ShowBanner();
    // Cleared first so that a repeated Init does not list the foods twice.
    _feedItemIdList.clear();
    for (const auto& [id, row] : MasterData::Instance().Item()) {
        if (row.pet_fullness_recover > 0)
            _feedItemIdList.push_back(id);
    }
    // Positions in this list double as feed bar positions, so the order must be fixed: ids 30, 10,
    // 20 become 10, 20, 30, and index 0 then means item 10.
    std::sort(_feedItemIdList.begin(), _feedItemIdList.end());
    UserData& user = UserData::Instance();
    // The flag is cleared and written out only when it was set, so an ordinary visit to the screen
    // causes no save here.
    if (user.IsShownPetSceneBadge()) {
        user.SetIsShownPetSceneBadge(false);
        user.Save();
    }
}

void PetModel::ChangeInfoMode(PetInfoMode mode) {
    if (mode == _currentInfoMode)
        return;
    // Stored before the callback fires, because the mode handed to the listener is read back from
    // these fields.
    _currentInfoMode = mode;
    if (OnChangeMode)
        OnChangeMode(CurrentModeForView());
}

void PetModel::ToggleViewMode() {
    // Just the view mode flips; the chosen info tab stays, so going to Sort and back returns to
    // the same tab.
    _currentViewMode = IsEdit() ? PetViewMode::Sort : PetViewMode::Edit;
    if (OnChangeMode)
        OnChangeMode(CurrentModeForView());
}

void PetModel::OpenSceneTips() {
    FrontCanvas::OpenContinuousTipsPopup("pet_scene_tips", {}, 1);
}

void PetModel::FeedPet(const PetFeedItemData& data) {
    if (!IsEdit())
        return;
    UserData& user = UserData::Instance();
    const UserPetUnitData* pet = user.PetData().GetPetBySlotIndex(data.PetSlotIndex);
    if (!pet)
        return;
    // The refusals are tested in order: an empty slot ends silently above, an unfeedable pet is
    // reported next, and a full one after that. A pet that is both unfeedable and full is
    // therefore reported as Unfeedable.
    if (!pet->IsFeedable()) {
        if (OnFailFeedPet)
            OnFailFeedPet(FeedFailureType::Unfeedable);
        return;
    }
    if (pet->Fullness() >= pet->FullnessMax()) {
        if (OnFailFeedPet)
            OnFailFeedPet(FeedFailureType::AlreadyFullnessMax);
        return;
    }
    // The bar's index must name a food, and one must be held: feeding without one
    // changes nothing, so it is neither counted, saved nor reported as a success.
    if (data.FeedItemIndex < 0 ||
        static_cast<std::size_t>(data.FeedItemIndex) >= _feedItemIdList.size())
        return;
    const std::int32_t itemId = _feedItemIdList[static_cast<std::size_t>(data.FeedItemIndex)];
    if (user.ItemData().GetItemCount(itemId) <= 0) {
        if (OnFeedItemCountChanged)
            OnFeedItemCountChanged();
        return;
    }
    user.PetData().FeedPet(data.PetSlotIndex, itemId);
    // Mission progress is added before Save, so the feeding and its progress are written together.
    user.MissionData().AddProgress(MissionType::FeedPet, 1, 0, true);
    user.Save();
    if (OnSucceedFeedPet)
        OnSucceedFeedPet(data.PetSlotIndex);
}

void PetModel::BringPet(std::int32_t slotIndex) {
    if (!IsEdit())
        return;
    UserData& user = UserData::Instance();
    user.PetData().BringPet(slotIndex);
    user.Save();
    if (OnBringPet)
        OnBringPet();
    // Asked after the pet is brought and saved, so the guide never holds up the action itself. It
    // returns at each bring until its second page has been confirmed.
    if (!user.HasShownPetAdditionalGuide())
        ShowBringGuide(1);
}

void PetModel::ShowBringGuide(int page) {
    const std::string key = "pet_bring_guide_" + std::to_string(page);
    // OK only, and the underlay does not close it: the guide is read to its end.
    FrontCanvas::OpenTipsPopup(
        LocalizedString::Instance().Get(key), PopupType::OkOnly, {}, {},
        [page] {
            // Page 1 opens page 2 from its OK, and the shown flag is set only at the OK of page 2.
            // Leaving the game between the pages means the guide starts again from page 1 next
            // time.
            if (page == 1) {
                // A new handle each time: the model may be gone when the page closes.
                FrontCanvas::OpenTipsPopup(
                    LocalizedString::Instance().Get("pet_bring_guide_2"), PopupType::OkOnly, {}, {},
                    [] {
                        UserData& user = UserData::Instance();
                        user.SetHasShownPetAdditionalGuide(true);
                        user.Save();
                    },
                    {}, false);
            }
        },
        {}, false);
}

void PetModel::LeavePet() {
    if (!IsEdit())
        return;
    UserData& user = UserData::Instance();
    user.PetData().LeavePet();
    user.Save();
    if (OnLeavePet)
        OnLeavePet();
}

void PetModel::ReleasePetWithConfirm(std::int32_t slotIndex) {
    if (!IsEdit() || !UserData::Instance().PetData().IsReleasablePet(slotIndex))
        return;
    const LocalizedString& text = LocalizedString::Instance();
    // The popup can outlive this model, so its callback holds a handle and does nothing once the
    // model is gone.
    engine::Handle<PetModel> self(this);
    FrontCanvas::OpenConfirmPopup(text.Get("pet_release_title"), text.Get("pet_release_body"), {},
                                  {}, {}, {}, [self, slotIndex] {
                                      if (PetModel* model = self.GetIfExists())
                                          model->ReleasePet(slotIndex);
                                  });
}

void PetModel::ReleasePet(std::int32_t slotIndex) {
    UserData& user = UserData::Instance();
    // Asked again at OK: a second OK finds the slot already empty.
    if (!user.PetData().IsReleasablePet(slotIndex))
        return;
    // The pet must be read before ReleasePet empties the slot, since its id is compared below. If
    // it was the last challenged pet, that reference is cleared so that it does not name a pet the
    // player no longer has.
    const UserPetUnitData* pet = user.PetData().GetPetBySlotIndex(slotIndex);
    if (user.ChallengeData().LastChallengedPetId() == pet->PetId())
        user.ChallengeData().SetLastChallengedPetId(std::nullopt);
    user.PetData().ReleasePet(slotIndex);
    user.Save();
    if (OnReleasePet)
        OnReleasePet(slotIndex, CurrentModeForView());
}

void PetModel::IncubateImmediately(std::int32_t slotIndex) {
    if (!IsEdit() || _currentInfoMode != PetInfoMode::Default)
        return;
    const LocalizedString& text = LocalizedString::Instance();
    // This count decides between the two popups and also fills the text: with 3 tickets held the
    // question says 3, the number before payment. Whether the slot really holds an egg is tested
    // later, in HatchWithTicket.
    const std::int64_t count = UserData::Instance().ItemData().GetItemCount(EggHatchTicketId);
    if (count <= 0) {
        FrontCanvas::OpenMessagePopup({}, text.Get("pet_incubate_not_enough"));
        return;
    }
    std::string body =
        LocalizedString::Replace(text.Get("pet_incubate_confirm"), "remaining", count);
    body = LocalizedString::Replace(body, "item_name", LocalizeUtil::GetItemName(EggHatchTicketId));
    engine::Handle<PetModel> self(this);
    FrontCanvas::OpenConfirmPopup({}, body, {}, {}, {}, {}, [self, slotIndex] {
        if (PetModel* model = self.GetIfExists())
            model->HatchWithTicket(slotIndex);
    });
}

void PetModel::HatchWithTicket(std::int32_t slotIndex) {
    UserData& user = UserData::Instance();
    // Tested at OK, before anything is paid: the slot still holds an egg (a second OK
    // finds it hatched) and a ticket is still held.
    UserPetUnitData* pet = user.PetData().GetPetBySlotIndex(slotIndex);
    if (!pet || pet->IsHatched() || user.ItemData().GetItemCount(EggHatchTicketId) < 1)
        return;
    // Hatching and payment share the one Save below, so the saved data does not hold one without
    // the other.
    user.PetData().ForceIncubateEgg(slotIndex);
    user.ItemData().ChangeCount(EggHatchTicketId, -1);
    user.Save();
    if (OnIncubateEgg)
        OnIncubateEgg(slotIndex, CurrentModeForView());
    const std::string body =
        LocalizedString::Replace(LocalizedString::Instance().Get("pet_incubate_complete"),
                                 "monster_name", LocalizeUtil::GetMonsterName(pet->MonsterId()));
    FrontCanvas::OpenMessagePopup({}, body);
}

void PetModel::OnSwapPetSlot(std::int32_t indexBefore, std::int32_t indexAfter) {
    // Not saved here, because one drag can pass over several slots; OnFinishSort writes the final
    // order once.
    UserData::Instance().PetData().SwapPetSlot(indexBefore, indexAfter);
}

void PetModel::OnFinishSort() {
    UserData::Instance().Save();
}

void PetModel::RedrawExplorationReward(std::int32_t slotIndex) {
    const UserPetUnitData* pet = UserData::Instance().PetData().GetPetBySlotIndex(slotIndex);
    // The cell shows this button under the same condition, so a call that fails it is a
    // programming error and throws instead of being ignored.
    if (!pet || !pet->IsVisibleRedrawExplorationRewardButton())
        throw engine::InvalidOperationException("Is not RedrawableExplorationReward");
    // The popup receives the pet's id rather than its slot, copied now so that the initializer
    // does not hold a pointer into the user data.
    const std::int32_t petId = *pet->PetId();
    Open(
        RedrawExplorationRewardModel::SceneName,
        [petId](Model& model) {
            if (auto* popup = dynamic_cast<RedrawExplorationRewardModel*>(&model))
                popup->InitInfo(petId);
        },
        engine::LoadSceneMode::Additive);
}

void PetModel::RedrawChallengeDefaultParameter(std::int32_t slotIndex) {
    const UserPetUnitData* pet = UserData::Instance().PetData().GetPetBySlotIndex(slotIndex);
    if (!pet || !pet->IsVisibleRedrawChallengeDefaultParameterButton())
        throw engine::InvalidOperationException("Is not RedrawableChallengeDefaultParameter");
    const std::int32_t petId = *pet->PetId();
    Open(
        RedrawChallengeDefaultParameterModel::SceneName,
        [petId](Model& model) {
            if (auto* popup = dynamic_cast<RedrawChallengeDefaultParameterModel*>(&model))
                popup->InitInfo(petId);
        },
        engine::LoadSceneMode::Additive);
}

void PetModel::AddEditPetNameScene(std::int32_t slotIndex) {
    Open(
        EditPetNameModel::SceneName,
        [slotIndex](Model& model) {
            if (auto* popup = dynamic_cast<EditPetNameModel*>(&model))
                popup->InitInfo(slotIndex);
        },
        engine::LoadSceneMode::Additive);
}

void PetModel::TransitionToHome() {
    // The position is saved while the list still exists, since the Single load that follows
    // replaces this scene.
    if (SaveScrollPosition)
        SaveScrollPosition();
    Open("Home", {}, engine::LoadSceneMode::Single);
}

void PetModel::OnUpdatePetParameter() {
    if (OnUpdatePetParameterCallback)
        OnUpdatePetParameterCallback(CurrentModeForView());
}

void PetModel::OnEditPetName(std::int32_t slotIndex) {
    if (OnEditPetNameCallback)
        OnEditPetNameCallback(slotIndex, CurrentModeForView());
}

}  // namespace quorbit::PetScene
