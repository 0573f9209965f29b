// The "ChallengeSandbox" developer scene (development builds): a feel test of a draw that
// goes on by chance, like the run's point rush. Pick a chance, hold the draw button: each
// success walks the pet to its attack mark and back and scores 10 points, until a draw
// fails; the end popup then returns to Home. It reads and writes no player state.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "app/SceneBases.h"
#include "engine/core/Scene.h"
#include "engine/skeleton/SkeletonGraphic.h"
#include "engine/ui/Text.h"
#include "ui/battle/DamageText.h"
#include "ui/button/VnButton.h"

namespace quorbit::ChallengeSandboxScene {

class ChallengeSandboxModel : public Model {
public:
    static constexpr const char* SceneName = "ChallengeSandbox";
    static constexpr std::array<std::int32_t, 4> ContinuationPercents{50, 75, 90, 99};
    static constexpr std::int32_t BasePoint = 10;

    void Init() override {}
    // Index 0..3 of the begin buttons; another index throws naming "index".
    void DecideContinuationPercent(int index);
    void OnPressDrawButton();
    void OnReleaseDrawButton() { _isDrawButtonPressed = false; }
    // One draw, while pressed, not animating and not over.
    void DrawLottery();
    void OnFinishAnimation();

    std::int32_t ContinuationPercent() const { return _continuationPercent; }
    std::int32_t ContinuedCount() const { return _continuedCount; }
    std::int32_t TotalPoint() const { return _totalPoint; }
    bool IsDrawButtonPressed() const { return _isDrawButtonPressed; }
    bool IsFinished() const { return _isFinished; }
    bool IsAnimating() const { return _isAnimating; }

    std::function<void()> OnDecideContinuationPercent;
    std::function<void(std::int32_t continuedCount, std::int32_t gainedPoint,
                       std::int32_t totalPoint)>
        OnDrawSucceeded;

    std::string TypeName() const override {
        return "quorbit::ChallengeSandboxScene::ChallengeSandboxModel";
    }

protected:
    // A held touch keeps drawing; a released one ends the press.
    void Update() override;

private:
    std::int32_t _continuationPercent = 0;
    std::int32_t _continuedCount = 0;
    std::int32_t _totalPoint = 0;
    bool _isDrawButtonPressed = false;
    bool _isFinished = false;
    bool _isAnimating = false;
};

class ChallengeSandboxView : public View {
public:
    // The pet's leg for a success: faster each time, never below 0.025 s.
    static float LegDuration(std::int32_t continuedCount);

    void Init() override;
    void OnDecideContinuationPercent();
    void BeginAnimation(std::int32_t continuedCount, std::int32_t gainedPoint,
                        std::int32_t totalPoint);

    std::array<VnButton*, 4> BeginButtons{};
    VnButton* DrawButton = nullptr;
    engine::RectTransform* _petSkeletonMoveRoot = nullptr;
    engine::SkeletonGraphic* _petSkeleton = nullptr;
    engine::RectTransform* _attackPos = nullptr;
    engine::RectTransform* _waitPos = nullptr;
    DamageText* _gainedPointAnimatingText = nullptr;
    engine::Text* _challengePointText = nullptr;

    std::function<void()> OnFinishAnimation;

    std::string TypeName() const override {
        return "quorbit::ChallengeSandboxScene::ChallengeSandboxView";
    }

private:
    void Play(const char* animation, bool loop, float speed = 1);
};

class ChallengeSandboxPresenter : public Presenter<ChallengeSandboxModel, ChallengeSandboxView> {
protected:
    void Init() override {}
    void SubscribeModel() override;
    void SubscribeView() override;
};

void Build(engine::Scene& scene);

}  // namespace quorbit::ChallengeSandboxScene
