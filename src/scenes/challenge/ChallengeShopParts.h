// What the two challenge shops' screens share: a popup with a title, the remaining
// points, a close button and a scrolling column of rows rebuilt after every change.
#pragma once

#include <string>

#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "ui/button/VnButton.h"
#include "ui/front/PopupView.h"

namespace quorbit::ChallengeShopParts {

struct ShopFrame {
    engine::Text* remainPointText = nullptr;
    engine::Object* listRoot = nullptr;
    engine::Object* panel = nullptr;
    engine::Text* title = nullptr;
    engine::Text* pointLabel = nullptr;
};

// A popup over the whole canvas: title key, "points left" label key, the list area.
ShopFrame BuildShopFrame(engine::Object& canvas, PopupView& view, const std::string& titleKey,
                         const std::string& pointLabelKey);
// Clears the list and returns a row object of that height under it at the running y.
engine::Object* AddRow(engine::Object& listRoot, const std::string& name, float height, float& y);
// Sizes the list's content after the last row.
void FinishRows(engine::Object& listRoot, float y);
// A price that cannot be paid is red, otherwise white.
engine::Color PriceColor(bool affordable);

}  // namespace quorbit::ChallengeShopParts
