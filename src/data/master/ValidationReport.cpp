/*
 * Turns collected issues into readable text, leaving out the parts of a location that are not set.
 */
#include "data/master/ValidationReport.h"

namespace quorbit {

std::string ValidationIssue::ToString() const {
    std::string out = file;
    if (row > 0)
        out += " row " + std::to_string(row);
    if (id)
        out += " (id " + std::to_string(*id) + ")";
    if (!column.empty())
        out += " column " + column;
    return out + ": " + message;
}

std::string ValidationReport::Summary(std::size_t maxLines) const {
    std::string out;
    for (std::size_t i = 0; i < _issues.size() && i < maxLines; ++i)
        out += _issues[i].ToString() + "\n";
    // With 25 issues and maxLines 20, the last line reads "... and 5 more".
    if (_issues.size() > maxLines)
        out += "... and " + std::to_string(_issues.size() - maxLines) + " more\n";
    return out;
}

}  // namespace quorbit
