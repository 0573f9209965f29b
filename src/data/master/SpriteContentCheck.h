// The validator check of the icon art: every sprite the game looks up by a name built
// from a master-data id must be in the atlases of the art build (item, interior,
// background, challenge-effect, challenge-ability and monster icons, and the avatar's
// personality icons). Registered with the folder of the atlas indexes
// (quorbit-data validate --sprites DIR).
#pragma once

#include <string>

namespace quorbit {

class MasterData;
class ValidationReport;

class SpriteContentCheck {
public:
    // Adds the check to the validator for the atlases in artFolder.
    static void Register(const std::string& artFolder);
    // Runs it once.
    static void Run(const MasterData& data, const std::string& artFolder, ValidationReport& report);
};

}  // namespace quorbit
