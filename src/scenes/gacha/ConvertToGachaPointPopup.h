// The popup that tells the player that a drawn reward turned into gacha points: the
// reward's name (with its count) and the points. Close only; the underlay does not close
// it, the back key does.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/ui/Text.h"
#include "player/gacha/GachaResultData.h"
#include "ui/popup/PopupBase.h"

namespace quorbit::GachaScene {

class ConvertToGachaPointPopup : public PopupBase {
public:
    static ConvertToGachaPointPopup* Create(engine::Object& parent);

    void Init(const GachaResultData& gachaResult, std::int32_t convertedGachaPoint,
              std::function<void()> onClose);

    engine::Text* _rewardNameText = nullptr;
    engine::Text* _pointCountText = nullptr;

    std::string TypeName() const override {
        return "quorbit::GachaScene::ConvertToGachaPointPopup";
    }
};

}  // namespace quorbit::GachaScene
