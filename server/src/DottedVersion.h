// An app version as the game writes it: two to four non-negative integers joined by
// dots ("1.2", "1.2.0"). Versions compare part by part from the left, and a missing part
// ranks below 0, so "1.2" is lower than "1.2.0".
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace quorbit::server {

class DottedVersion {
public:
    static std::optional<DottedVersion> Parse(std::string_view text);

    // Negative, zero or positive as this version is lower, equal or higher.
    int Compare(const DottedVersion& other) const;

private:
    std::vector<std::int64_t> _parts;
};

}  // namespace quorbit::server
