// Validates a readable content folder and writes its packed form: the manifest as it
// is, every table, text and story file encrypted with the master-data set.
#pragma once

#include <string>

#include "data/master/ValidationReport.h"

namespace quorbit::tools {

class ContentPacker {
public:
    // Loads and validates the content; the report lists every problem.
    static ValidationReport Validate(const std::string& contentRoot);
    // Validates, then packs into outRoot (only when valid). Returns the report.
    static ValidationReport Pack(const std::string& contentRoot, const std::string& outRoot);
};

}  // namespace quorbit::tools
