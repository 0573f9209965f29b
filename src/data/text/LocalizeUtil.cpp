#include "data/text/LocalizeUtil.h"

namespace quorbit {

bool LocalizeUtil::IsValid(const std::vector<std::optional<std::string>>& allLocalizedValueList) {
    std::size_t empty = 0;
    for (const auto& text : allLocalizedValueList) {
        if (!text || text->empty())
            ++empty;
    }
    return empty == 0 || empty == allLocalizedValueList.size();
}

}  // namespace quorbit
