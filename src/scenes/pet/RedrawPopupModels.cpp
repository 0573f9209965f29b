/*
 * Supplies what the shared redraw flow asks of its two popups, by passing each question to the
 * master data, a constant or the pet. RedrawPopupModel reads the limit, the count and the price on
 * Init, asks for the price again after the confirmation, then calls Redraw and, once that has
 * finished, RefreshScenesBelow. No state is kept here.
 */
#include "core/Constant.h"
#include "data/master/MasterData.h"
#include "player/pet/UserPetUnitData.h"
#include "scenes/exploration/ExplorationModel.h"
#include "scenes/pet/PetModel.h"
#include "scenes/pet/RedrawChallengeDefaultParameterModel.h"
#include "scenes/pet/RedrawExplorationRewardModel.h"

namespace quorbit::PetScene {

// ---- exploration rewards

std::int32_t RedrawExplorationRewardModel::LimitPerDay() const {
    return MasterData::Instance().General().redraw_exploration_reward_limit_per_day_per_pet;
}

std::int32_t RedrawExplorationRewardModel::CountToday(const UserPetUnitData& pet) const {
    return pet.RedrawnExplorationRewardCountToday();
}

std::optional<CostData> RedrawExplorationRewardModel::CreateCost(const UserPetUnitData& pet) const {
    return pet.CreateCostDataToRedrawExplorationReward();
}

void RedrawExplorationRewardModel::Redraw(UserPetUnitData& pet, const CostData& cost,
                                          std::function<void()> onFinish) {
    // The flow goes on only through onFinish. For coins the base has already set _isRedrawing, so
    // if it never ran the popup would neither refresh nor accept another press.
    pet.RedrawExplorationReward(cost, std::move(onFinish));
}

void RedrawExplorationRewardModel::RefreshScenesBelow() const {
    // Every model visited is tested by type; a failed dynamic_cast gives null, so scenes of other
    // kinds are passed over.
    SceneLoader::Instance().InvokeAllSceneModelCallback([](Model& model) {
        if (auto* exploration = dynamic_cast<ExplorationScene::ExplorationModel*>(&model))
            exploration->OnChangeExplorationReward();
        else if (auto* pet = dynamic_cast<PetModel*>(&model))
            pet->OnUpdatePetParameter();
    });
}

// ---- challenge parameters

std::int32_t RedrawChallengeDefaultParameterModel::LimitPerDay() const {
    return Constant::Pet::RedrawDefaultChallengeParameterLimitPerDay;
}

std::int32_t RedrawChallengeDefaultParameterModel::CountToday(const UserPetUnitData& pet) const {
    return pet.RedrawnDefaultChallengeParameterCountToday();
}

std::optional<CostData> RedrawChallengeDefaultParameterModel::CreateCost(
    const UserPetUnitData& pet) const {
    return pet.CreateCostDataToRedrawChallengeDefaultParameter();
}

void RedrawChallengeDefaultParameterModel::Redraw(UserPetUnitData& pet, const CostData& cost,
                                                  std::function<void()> onFinish) {
    // As above, onFinish must reach the pet, since it leads back to OnFinishRedraw.
    pet.RedrawChallengeDefaultParameter(cost, std::move(onFinish));
}

void RedrawChallengeDefaultParameterModel::RefreshScenesBelow() const {
    SceneLoader::Instance().InvokeAllSceneModelCallback([](Model& model) {
        if (auto* pet = dynamic_cast<PetModel*>(&model))
            pet->OnUpdatePetParameter();
    });
}

}  // namespace quorbit::PetScene
