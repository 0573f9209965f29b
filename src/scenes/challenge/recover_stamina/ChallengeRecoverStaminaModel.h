// The model of the "ChallengeRecoverStamina" popup: one run's worth of stamina at once,
// by a rewarded video (three a game day) or a stamina ticket. The game day is decided
// when the popup opens and again at each press, so a popup left open over midnight
// offers the new day's videos.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "app/SceneBases.h"
#include "scenes/challenge/ChallengeEnvironment.h"

namespace quorbit::ChallengeRecoverStaminaScene {

class ChallengeRecoverStaminaModel : public Model {
public:
    static constexpr std::int32_t RecoverStaminaTicketItemId = 40004;

    ChallengeRecoverStaminaModel();
    explicit ChallengeRecoverStaminaModel(std::shared_ptr<ChallengeEnvironment> environment);

    // Runs the daily reset the day may owe.
    void Init() override;
    void OnClickRecoverByRewardedVideoButton();
    void OnClickRecoverByItemButton();

    // What the view shows: videos left today (after the day was decided) and tickets.
    static std::int32_t RemainingVideoCount();
    static std::int64_t TicketCount();

    std::function<void()> OnUpdateRemainingCount;
    std::function<void()> OnRecoverStamina;

    std::string TypeName() const override {
        return "quorbit::ChallengeRecoverStaminaScene::ChallengeRecoverStaminaModel";
    }

private:
    void RecoverStamina();

    std::shared_ptr<ChallengeEnvironment> _environment;
};

}  // namespace quorbit::ChallengeRecoverStaminaScene
