// The exploration reward redraw popup's rules: a pet's four random expectations drawn
// anew, up to the day's limit of the master data, the first for its coin price and the
// others for a video; the exploration and pet screens below are refreshed.
#pragma once

#include "scenes/pet/RedrawPopupModel.h"

namespace quorbit::PetScene {

class RedrawExplorationRewardModel : public RedrawPopupModel {
public:
    static constexpr const char* SceneName = "RedrawExplorationReward";

    void OnClickRedrawRewardButton() { OnClickRedraw(); }

    std::string TypeName() const override {
        return "quorbit::PetScene::RedrawExplorationRewardModel";
    }

protected:
    const char* PopupSceneName() const override { return SceneName; }
    std::int32_t LimitPerDay() const override;
    std::int32_t CountToday(const UserPetUnitData& pet) const override;
    std::optional<CostData> CreateCost(const UserPetUnitData& pet) const override;
    const char* ConfirmBodyKey() const override { return "er_confirm_body"; }
    void Redraw(UserPetUnitData& pet, const CostData& cost,
                std::function<void()> onFinish) override;
    void RefreshScenesBelow() const override;
};

}  // namespace quorbit::PetScene
