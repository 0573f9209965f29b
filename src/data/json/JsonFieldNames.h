// The JSON keys a record declares, in declaration order (the master-data validator
// compares them with the columns of each row).
#pragma once

#include <string>
#include <vector>

#include "data/json/JsonAccess.h"

namespace quorbit {

class JsonFieldNames {
public:
    template <class T>
    static std::vector<std::string> Of() {
        T record{};
        JsonFieldNames names;
        JsonAccess::Fields(record, names);
        return std::move(names._names);
    }

    template <class F>
    void operator()(const char* key, F&) {
        _names.emplace_back(key);
    }

private:
    std::vector<std::string> _names;
};

}  // namespace quorbit
