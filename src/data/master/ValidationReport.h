// Problems found in the master data, each naming the file, the row and the column.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorbit {

struct ValidationIssue {
    std::string file;
    int row = 0;                     // 1-based position in the file; 0 = the whole file
    std::optional<std::int32_t> id;  // the row's id, when known
    std::string column;              // empty for a problem of the whole row or file
    std::string message;

    // "master/Stage.json row 3 (id 1003) column wave_count: must be greater than 0"
    std::string ToString() const;
};

class ValidationReport {
public:
    void Add(ValidationIssue issue) { _issues.push_back(std::move(issue)); }
    void AddFileIssue(const std::string& file, const std::string& message) {
        Add({file, 0, std::nullopt, "", message});
    }

    bool Ok() const { return _issues.empty(); }
    const std::vector<ValidationIssue>& Issues() const { return _issues; }
    // One issue per line, at most maxLines of them, then a count of the rest.
    std::string Summary(std::size_t maxLines = 20) const;

private:
    std::vector<ValidationIssue> _issues;
};

}  // namespace quorbit
