// The one call with which the game brings up its data layer at start-up: the crypto
// settings are checked, the save folder is set, then the texts and every master-data
// table are loaded from the packed data and validated. Any problem throws with a message
// that names the setting, or the file, the row and the column; the game must not start.
// The player state's language provider (LocalizedString::SetLanguageProvider) is set
// before this call, so the texts load in the player's language.
#pragma once

#include <string>

namespace quorbit {

class DataStartup {
public:
    // saveFolder: --data-dir or the platform's data folder. packedRoot: the packed data
    // (AssetPaths::Root() in the game).
    static void Run(const std::string& saveFolder, const std::string& packedRoot);
};

}  // namespace quorbit
