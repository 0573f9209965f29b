// Checks the loaded master data for values the rules cannot take. The same checks run in
// `quorbit-data validate` and at every start-up (MasterData::Init). Column types and names
// are checked while loading; the checks here look across rows and tables. Later features
// add their own with Register:
//
//     MasterDataValidator::Register("pets", [](const MasterData& m, ValidationReport& r) {
//         for (const auto& [id, row] : m.Monster())
//             if (row.hp_max <= 0) r.Add(m.RowIssue("Monster", id, "hp_max", "must be greater than
//             0"));
//     });
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "data/master/ValidationReport.h"

namespace quorbit {

class MasterData;

class MasterDataValidator {
public:
    using Check = std::function<void(const MasterData&, ValidationReport&)>;

    // Adds a check that every later validation runs, after the built-in ones; a second
    // check under the same name replaces the first.
    static void Register(const std::string& name, Check check);
    // Runs the built-in checks, then the registered ones, adding problems to the report.
    static void Run(const MasterData& data, ValidationReport& report);

    // Sets the registered checks aside while it lives, so only the built-in ones run, and
    // puts exactly those checks back when it goes (checks registered in between are
    // dropped). For tests and tools that load rows the registered content rules refuse on
    // purpose, whatever ran before them in the same process.
    class SetAside {
    public:
        SetAside();
        ~SetAside();
        SetAside(const SetAside&) = delete;
        SetAside& operator=(const SetAside&) = delete;

    private:
        std::vector<std::pair<std::string, Check>> _kept;
    };
};

}  // namespace quorbit
