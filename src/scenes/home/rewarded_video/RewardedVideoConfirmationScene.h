// The auto-ticket video popup the home hub opens: what a watched video pays, how many
// tickets are held, what the first normal stage and the infinite trial cost in auto
// mode, and the button that plays the video. A player who had no ticket gets auto mode
// switched on with the first ones; a failed video explains itself and the popup stays.
#pragma once

#include <functional>

#include "app/SceneBases.h"
#include "engine/core/Scene.h"
#include "engine/ui/Text.h"
#include "ui/button/VnButton.h"
#include "ui/front/PopupView.h"

namespace quorbit::RewardedVideoConfirmationScene {

class RewardedVideoConfirmationModel : public Model {
public:
    static constexpr const char* SceneName = "RewardedVideoConfirmation";

    void Init() override {}
    // Plays the video; once it is earned the tickets are granted and saved.
    void PlayRewardVideoForAutoItem();

    std::function<void()> OnCompleteRewardedVideo;

    std::string TypeName() const override {
        return "quorbit::RewardedVideoConfirmationScene::RewardedVideoConfirmationModel";
    }

private:
    void OnRewarded();

    // A video is showing or its reward was paid: a second tap does nothing.
    bool _isWatching = false;
    bool _isPaid = false;
};

class RewardedVideoConfirmationView : public PopupView {
public:
    void Init() override;

    VnButton* PlayVideoButton = nullptr;
    engine::Text* _descText = nullptr;
    engine::Text* _currentCountText = nullptr;
    engine::Text* _notice1Text = nullptr;
    engine::Text* _notice2Text = nullptr;

    std::string TypeName() const override {
        return "quorbit::RewardedVideoConfirmationScene::RewardedVideoConfirmationView";
    }
};

class RewardedVideoConfirmationPresenter
    : public Presenter<RewardedVideoConfirmationModel, RewardedVideoConfirmationView> {
protected:
    void Init() override {}
    void SubscribeModel() override {
        GetModel().OnCompleteRewardedVideo = [this] { GetView().PlayCloseAnimation(); };
    }
    void SubscribeView() override {
        RewardedVideoConfirmationModel& model = GetModel();
        GetView().SetOnClosePopup([&model] { model.UnloadScene(); });
        GetView().PlayVideoButton->SetOnPointerClickCallback(
            [&model] { model.PlayRewardVideoForAutoItem(); });
    }
};

void Build(engine::Scene& scene);

}  // namespace quorbit::RewardedVideoConfirmationScene
