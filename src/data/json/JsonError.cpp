/*
 * Builds a JSON error's message as dotted path plus problem, and keeps both parts for separate
 * access.
 */
#include "data/json/JsonError.h"

namespace quorbit {
namespace {

std::string Join(const std::vector<std::string>& path) {
    if (path.empty())
        return "$";
    std::string out;
    for (const auto& part : path) {
        if (!out.empty())
            out += '.';
        out += part;
    }
    return out;
}

}  // namespace

// The base is initialised first, so Join reads the path before it is moved into the member.
JsonError::JsonError(std::vector<std::string> path, const std::string& problem)
    : DataException(Join(path) + ": " + problem), _path(std::move(path)), _problem(problem) {}

std::string JsonError::PathText() const {
    return Join(_path);
}

}  // namespace quorbit
