// The icon of one interior decoration in a frame that shows its rarity, or that it is
// selected. Used by the interior editing list and inside RewardIconUi.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"

namespace quorbit {

class InteriorIconUi : public engine::Component {
public:
    static InteriorIconUi* Create(engine::Object& parent);

    // The interior's icon "interior_icon_{id}" and one frame: the selected frame when
    // selected, otherwise the frame of its row's frame_type (1 normal, 2 rare, 3 super
    // rare; any other value shows none).
    void Init(std::int32_t interiorId, bool isSelected);
    void Show() { GetObject().SetActive(true); }
    void Hide() { GetObject().SetActive(false); }
    void SetIconVisibility(bool isVisible) { _icon->GetObject().SetActive(isVisible); }

    engine::Image* Icon() const { return _icon; }
    engine::Object* FrameNormal() const { return _frameNormal; }
    engine::Object* FrameRare() const { return _frameRare; }
    engine::Object* FrameSuperRare() const { return _frameSuperRare; }
    engine::Object* SelectedFrameRoot() const { return _selectedFrameRoot; }

    std::string TypeName() const override { return "quorbit::InteriorIconUi"; }

private:
    engine::Image* _icon = nullptr;
    engine::Object* _frameNormal = nullptr;
    engine::Object* _frameRare = nullptr;
    engine::Object* _frameSuperRare = nullptr;
    engine::Object* _selectedFrameRoot = nullptr;
};

}  // namespace quorbit
