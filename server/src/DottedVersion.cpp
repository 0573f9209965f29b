/*
 * Reads dotted version text into a list of integers, rejecting malformed text with nullopt, and
 * orders two such lists.
 */
#include "server/src/DottedVersion.h"

namespace quorbit::server {

std::optional<DottedVersion> DottedVersion::Parse(std::string_view text) {
    DottedVersion version;
    std::size_t start = 0;
    while (true) {
        const auto dot = text.find('.', start);
        const auto part =
            text.substr(start, dot == std::string_view::npos ? text.npos : dot - start);
        // An empty part means empty text, "1..2" or a trailing dot, where start equals the text's
        // size and substr still gives "". Nine digits at most keep value from overflowing.
        if (part.empty() || part.size() > 9)
            return std::nullopt;
        std::int64_t value = 0;
        for (const char c : part) {
            if (c < '0' || c > '9')
                return std::nullopt;
            value = value * 10 + (c - '0');
        }
        version._parts.push_back(value);
        if (dot == std::string_view::npos)
            break;
        start = dot + 1;
    }
    if (version._parts.size() < 2 || version._parts.size() > 4)
        return std::nullopt;
    return version;
}

int DottedVersion::Compare(const DottedVersion& other) const {
    const std::size_t count = std::max(_parts.size(), other._parts.size());
    for (std::size_t i = 0; i < count; ++i) {
        // Parsed parts are never negative, so -1 ranks below them: "1.2" against "1.2.0" meets -1
        // and 0 at i = 2.
        const std::int64_t mine = i < _parts.size() ? _parts[i] : -1;
        const std::int64_t theirs = i < other._parts.size() ? other._parts[i] : -1;
        if (mine != theirs)
            return mine < theirs ? -1 : 1;
    }
    return 0;
}

}  // namespace quorbit::server
