// The challenge parameter redraw popup's rules: a pet's three challenge base values drawn
// anew, three times a day, the first for 1000 coins and the others for a video; only the
// pet screen below is refreshed (the challenge hub shows the new values by itself).
#pragma once

#include "scenes/challenge/ChallengeEnvironment.h"
#include "scenes/pet/RedrawPopupModel.h"

namespace quorbit::PetScene {

class RedrawChallengeDefaultParameterModel : public RedrawPopupModel,
                                             public IChallengeDefaultParameterRedraw {
public:
    static constexpr const char* SceneName = "RedrawChallengeDefaultParameter";

    void InitInfo(std::int32_t petId) override { RedrawPopupModel::InitInfo(petId); }
    void OnClickRedrawButton() { OnClickRedraw(); }

    std::string TypeName() const override {
        return "quorbit::PetScene::RedrawChallengeDefaultParameterModel";
    }

protected:
    const char* PopupSceneName() const override { return SceneName; }
    std::int32_t LimitPerDay() const override;
    std::int32_t CountToday(const UserPetUnitData& pet) const override;
    std::optional<CostData> CreateCost(const UserPetUnitData& pet) const override;
    const char* ConfirmBodyKey() const override { return "rcd_confirm_body"; }
    void Redraw(UserPetUnitData& pet, const CostData& cost,
                std::function<void()> onFinish) override;
    void RefreshScenesBelow() const override;
};

}  // namespace quorbit::PetScene
