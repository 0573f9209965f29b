// Builders of game texts from text keys. The text-table check lives here: a row is valid
// when all its texts are empty or all are filled.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quorbit {

class LocalizeUtil {
public:
    // True when every text is empty (an absent text counts as empty) or every text is
    // filled; false when only some are empty.
    static bool IsValid(const std::vector<std::optional<std::string>>& allLocalizedValueList);
};

}  // namespace quorbit
