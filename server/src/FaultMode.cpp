/*
 * Maps a fault's name to its enum value by an exact, case-sensitive search of a fixed table, with
 * nullopt for an unknown name.
 */
#include "server/src/FaultMode.h"

#include <array>
#include <utility>

namespace quorbit::server {

std::optional<Fault> FaultMode::FromName(std::string_view name) {
    // Raise the 12 with each new row: too small does not compile, and too large leaves a blank row
    // that maps an empty name to NoAnswer.
    static constexpr std::array<std::pair<std::string_view, Fault>, 12> Names = {{
        {"no-answer", Fault::NoAnswer},
        {"drop-mid-body", Fault::DropMidBody},
        {"slow-body", Fault::SlowBody},
        {"error-500-json", Fault::Error500Json},
        {"error-500-empty", Fault::Error500Empty},
        {"error-500-html", Fault::Error500Html},
        {"date-missing", Fault::DateMissing},
        {"date-garbage", Fault::DateGarbage},
        {"date-lower-case", Fault::DateLowerCase},
        {"date-2040", Fault::Date2040},
        {"ok-empty", Fault::OkEmpty},
        {"ok-bad-blob", Fault::OkBadBlob},
    }};
    for (const auto& [text, fault] : Names) {
        if (text == name)
            return fault;
    }
    return std::nullopt;
}

}  // namespace quorbit::server
