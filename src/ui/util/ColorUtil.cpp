#include "ui/util/ColorUtil.h"

#include <fmt/format.h>

#include "core/Constant.h"
#include "data/master/MasterData.h"
#include "engine/core/Exception.h"
#include "engine/ui/RichText.h"

namespace quorbit {

engine::Color ColorUtil::CreateColorWithByte(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return engine::Color::FromBytes(r, g, b);
}

engine::Color ColorUtil::ToColor(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return engine::Color::Clear();
    const auto last = text.find_last_not_of(" \t\r\n");
    const auto parsed = engine::RichText::ParseColor(std::string_view(text).substr(first, last - first + 1));
    return parsed ? *parsed : engine::Color::Clear();
}

engine::Color ColorUtil::GetEquipmentColorByCubeColor(std::int32_t cubeColor,
                                                      std::int32_t equipmentId) {
    switch (cubeColor) {
        case 1: return Constant::EquipmentColor::Red;
        case 2: return Constant::EquipmentColor::Blue;
        case 3: return Constant::EquipmentColor::Yellow;
        case 4: return Constant::EquipmentColor::Green;
        default: throw engine::InvalidOperationException("Invalid equipment:" + std::to_string(equipmentId));
    }
}

engine::Color ColorUtil::GetEquipmentColor(std::int32_t equipmentId) {
    const auto& row = MasterData::Instance().Equipment().Get(equipmentId);
    return GetEquipmentColorByCubeColor(row.cube_color, equipmentId);
}

std::string ColorUtil::ToHtmlRgb(engine::Color c) {
    return fmt::format("#{:02X}{:02X}{:02X}", c.R8(), c.G8(), c.B8());
}

}  // namespace quorbit
