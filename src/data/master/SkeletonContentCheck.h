// The validator check of the skeleton content: every animation, event and skin name the
// game's code asks for must be in the skeleton files of the art build. Registered with
// the folder of the skeleton files (quorbit-data validate --skeletons DIR).
#pragma once

#include <string>

namespace quorbit {

class MasterData;
class ValidationReport;

class SkeletonContentCheck {
public:
    // Adds the check to the validator for the files in skeletonFolder.
    static void Register(const std::string& skeletonFolder);
    // Runs it once.
    static void Run(const MasterData& data, const std::string& skeletonFolder,
                    ValidationReport& report);
};

}  // namespace quorbit
