// The figures of a content folder for `quorbit-data stats`: the rows of every table, the
// text keys per language, the normal stages a player can reach along the unlock chain,
// the pets that can hatch and the equipment per position, as one JSON object.
#pragma once

#include <string>

#include "data/master/ValidationReport.h"

namespace quorbit::tools {

class ContentStats {
public:
    // Loads and validates the content; on success returns the figures as indented JSON.
    // Problems go to the report, and the result is then empty.
    static std::string Render(const std::string& contentRoot, ValidationReport& report);
};

}  // namespace quorbit::tools
