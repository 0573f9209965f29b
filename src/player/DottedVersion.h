// A version number of two to four dotted numeric parts ("1.2", "1.2.0", "1.2.0.7"),
// compared part by part; a missing part ranks below any present one, so 1.2 < 1.2.0.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string_view>

namespace quorbit {

class DottedVersion {
public:
    // None for anything else: fewer than two or more than four parts, an empty part, a
    // sign, a space, a part that is not a non-negative 32-bit number.
    static std::optional<DottedVersion> Parse(std::string_view text);

    auto operator<=>(const DottedVersion&) const = default;

private:
    // A missing part is -1.
    std::array<std::int64_t, 4> _parts{-1, -1, -1, -1};
};

}  // namespace quorbit
