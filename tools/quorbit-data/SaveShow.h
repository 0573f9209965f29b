// Prints a save file for support: decrypted, indented, with the migration id and
// password masked unless asked to reveal them.
#pragma once

#include <string>

namespace quorbit::tools {

class SaveShow {
public:
    static constexpr const char* Mask = "********";
    // The readable text of an encrypted save file's bytes.
    static std::string Render(const std::string& fileBytes, bool reveal);
};

}  // namespace quorbit::tools
