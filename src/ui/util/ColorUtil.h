// Colour helpers: bytes to colours, colour texts, and the colour of an equipment's
// cube colour.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Math.h"

namespace quorbit {

class ColorUtil {
public:
    static engine::Color CreateColorWithByte(std::uint8_t r, std::uint8_t g, std::uint8_t b);
    // "#RRGGBB[AA]" or a colour name, trimmed; transparent black when it does not parse.
    static engine::Color ToColor(const std::string& text);
    // The colour of a cube colour (1 red, 2 blue, 3 yellow, 4 green); any other value
    // throws "Invalid equipment:{id}".
    static engine::Color GetEquipmentColorByCubeColor(std::int32_t cubeColor, std::int32_t equipmentId);
    // The colour of an equipment piece, by its master row's cube colour. An id without a
    // row throws as a missing row does.
    static engine::Color GetEquipmentColor(std::int32_t equipmentId);
    // "#RRGGBB" of a colour (for rich-text tags).
    static std::string ToHtmlRgb(engine::Color color);
};

}  // namespace quorbit
