// The lab hub's model: the four exits (home, the lab shop and the two gacha events). It
// holds no state and saves nothing.
#pragma once

#include <cstdint>
#include <string>

#include "app/SceneBases.h"

namespace quorbit::LabTopScene {

// The gacha screen's model takes the event it shows before its own initialisation.
class GachaSceneTarget {
public:
    virtual ~GachaSceneTarget() = default;
    virtual void InitInfo(std::int32_t gachaEventId) = 0;
};

class LabTopModel : public Model {
public:
    static constexpr const char* SceneName = "LabTop";
    static constexpr const char* GachaSceneName = "Gacha";

    void Init() override {}

    void TransitionToLabShop();
    void TransitionToGacha1() { TransitionToGacha(1); }
    void TransitionToGacha2() { TransitionToGacha(2); }
    void TransitionToHome();
    // Hands the event id to the loaded gacha model; a scene without one is a set-up fault.
    static void HandOverGachaEvent(Model& loaded, std::int32_t gachaEventId);

    std::string TypeName() const override { return "quorbit::LabTopModel"; }

private:
    void TransitionToGacha(std::int32_t gachaEventId);
};

}  // namespace quorbit::LabTopScene
