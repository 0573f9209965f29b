// A JSON text that does not parse, or a value that does not fit the member it is read
// into. The path names where: "pet_map.3.name" (object keys and list positions).
#pragma once

#include <string>
#include <vector>

#include "data/DataException.h"

namespace quorbit {

class JsonError : public DataException {
public:
    JsonError(std::vector<std::string> path, const std::string& problem);

    const std::vector<std::string>& Path() const { return _path; }
    // "a.b.3" ("$" for the root).
    std::string PathText() const;
    const std::string& Problem() const { return _problem; }

private:
    std::vector<std::string> _path;
    std::string _problem;
};

}  // namespace quorbit
