/*
 * Walks the text dot by dot, filling the parts from the left and giving up at the first bad one.
 */
#include "player/DottedVersion.h"

#include <charconv>
#include <limits>

namespace quorbit {

std::optional<DottedVersion> DottedVersion::Parse(std::string_view text) {
    DottedVersion version;
    std::size_t count = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = text.find('.', start);
        const std::string_view part = text.substr(
            start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        // Tested before storing, so a fifth part cannot write past the array; "1." fails here on
        // its empty last part.
        if (part.empty() || count == version._parts.size())
            return std::nullopt;
        // from_chars would accept a leading minus, and "-1" would then look like a missing part.
        for (const char c : part) {
            if (c < '0' || c > '9')
                return std::nullopt;
        }
        std::int32_t value = 0;
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        // Catches overflow, such as 2147483648.
        if (error != std::errc() || end != part.data() + part.size())
            return std::nullopt;
        version._parts[count++] = value;
        if (dot == std::string_view::npos)
            break;
        start = dot + 1;
    }
    if (count < 2)
        return std::nullopt;
    return version;
}

}  // namespace quorbit
