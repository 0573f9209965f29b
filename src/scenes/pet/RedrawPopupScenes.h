// The two redraw popups of a pet: the pet's icon, what a redraw draws anew (four expected
// exploration rewards, or the three challenge base values), how many redraws are left
// today and the next one's price, coins (in red when they are not enough) or a video;
// at the day's limit a notice instead of the button. The coin and gem header shows over
// the popup, since the first redraw of a day costs coins.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "player/reward/CostData.h"
#include "scenes/exploration/ExpectedRewardUi.h"
#include "scenes/pet/RedrawChallengeDefaultParameterModel.h"
#include "scenes/pet/RedrawExplorationRewardModel.h"
#include "ui/front/PopupView.h"

namespace quorbit {
class UserResourceUi;
}

namespace quorbit::PetScene {

class RedrawPopupView : public PopupView {
public:
    static constexpr engine::Color InsufficientColor = engine::Color::FromBytes(251, 22, 97);

    // The coin price shown in the coin part (also while the price is a video).
    void Init() override;
    // The remaining count, the icon and the price part.
    void UpdateCost(const std::optional<CostData>& cost, std::int32_t remainCount,
                    std::int32_t monsterId);

    VnButton* RedrawButton = nullptr;
    engine::Object* _coinCostRoot = nullptr;
    engine::Text* _coinCostText = nullptr;
    engine::Object* _rewardVideoCostRoot = nullptr;
    engine::Object* _invalidText = nullptr;
    engine::Text* _remainCountText = nullptr;
    engine::Image* _petIcon = nullptr;
    UserResourceUi* _userResourceUi = nullptr;

    std::string TypeName() const override { return "quorbit::PetScene::RedrawPopupView"; }

protected:
    virtual const char* RemainKey() const = 0;
    virtual std::int32_t CoinPrice() const = 0;
};

class RedrawExplorationRewardView : public RedrawPopupView {
public:
    void UpdateView(const std::optional<CostData>& cost, std::int32_t remainCount,
                    std::int32_t petId);

    ExplorationScene::ExpectedRandomRewardUi* _randomRewardCoinUi = nullptr;
    ExplorationScene::ExpectedRandomRewardUi* _randomRewardCubeUi = nullptr;
    ExplorationScene::ExpectedRandomRewardUi* _randomRewardCrystalUi = nullptr;
    ExplorationScene::ExpectedRandomRewardUi* _randomRewardGemUi = nullptr;

    std::string TypeName() const override {
        return "quorbit::PetScene::RedrawExplorationRewardView";
    }

protected:
    const char* RemainKey() const override { return "er_remain"; }
    std::int32_t CoinPrice() const override;
};

class RedrawChallengeDefaultParameterView : public RedrawPopupView {
public:
    void UpdateView(const std::optional<CostData>& cost, std::int32_t remainCount,
                    std::int32_t petId);

    engine::Text* _petNameText = nullptr;
    engine::Text* _defaultHpMaxText = nullptr;
    engine::Text* _defaultAtkText = nullptr;
    engine::Text* _defaultEvasionPercentText = nullptr;

    std::string TypeName() const override {
        return "quorbit::PetScene::RedrawChallengeDefaultParameterView";
    }

protected:
    const char* RemainKey() const override { return "rcd_remain"; }
    std::int32_t CoinPrice() const override;
};

template <class ModelT, class ViewT>
class RedrawPopupPresenter : public Presenter<ModelT, ViewT> {
protected:
    void Init() override {
        ModelT& model = this->GetModel();
        this->GetView().UpdateView(model.Cost(), model.RemainCount(), model.TargetPetId());
    }
    void SubscribeModel() override {}
    void SubscribeView() override {
        ModelT& model = this->GetModel();
        this->GetView().SetOnClosePopup([&model] { model.UnloadScene(); });
        this->GetView().RedrawButton->SetOnPointerClickCallback(
            [&model] { model.OnClickRedraw(); });
    }
};

using RedrawExplorationRewardPresenter =
    RedrawPopupPresenter<RedrawExplorationRewardModel, RedrawExplorationRewardView>;
using RedrawChallengeDefaultParameterPresenter =
    RedrawPopupPresenter<RedrawChallengeDefaultParameterModel, RedrawChallengeDefaultParameterView>;

void BuildRedrawExplorationReward(engine::Scene& scene);
void BuildRedrawChallengeDefaultParameter(engine::Scene& scene);

}  // namespace quorbit::PetScene
