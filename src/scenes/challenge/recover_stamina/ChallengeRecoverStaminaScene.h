// The stamina recovery popup's screen: its title with the time one point takes, the video
// and ticket buttons with what is left of each (greyed and not pressable at 0), and the
// popup's close, underlay and back key.
#pragma once

#include "engine/core/Scene.h"
#include "engine/ui/Text.h"
#include "scenes/challenge/recover_stamina/ChallengeRecoverStaminaModel.h"
#include "ui/button/VnButton.h"
#include "ui/front/PopupView.h"

namespace quorbit::ChallengeRecoverStaminaScene {

class ChallengeRecoverStaminaView : public PopupView {
public:
    void Init() override;
    void ApplyRemainingCount();

    VnButton* RecoverByVideoButton = nullptr;
    VnButton* RecoverByItemButton = nullptr;
    engine::Text* _titleText = nullptr;
    engine::Object* _recoverByVideoButtonDummyImage = nullptr;
    engine::Object* _recoverByItemButtonDummyImage = nullptr;
    engine::Text* _remainCountByVideoText = nullptr;
    engine::Text* _remainCountByItemText = nullptr;

    std::string TypeName() const override {
        return "quorbit::ChallengeRecoverStaminaScene::ChallengeRecoverStaminaView";
    }
};

class ChallengeRecoverStaminaPresenter
    : public Presenter<ChallengeRecoverStaminaModel, ChallengeRecoverStaminaView> {
protected:
    void Init() override {}
    void SubscribeModel() override;
    void SubscribeView() override;
};

void Build(engine::Scene& scene);

}  // namespace quorbit::ChallengeRecoverStaminaScene
