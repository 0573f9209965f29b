// File and folder names of the save-file store.
#pragma once

#include <string>

namespace quorbit {

class LocalSaveDataFileName {
public:
    enum class Key { Debug = 0, UserData = 1, UserAssetBundleData = 2, LocalLeaderboard = 3 };

    static constexpr const char* GeneralFileNamePrefix = "ppac";
    static constexpr const char* TempFileSuffix = "_PNLcmLCTmp";
    static constexpr const char* BackupFileSuffix = "_dFbbMYKH";
    // A save file that could not be read is kept under this suffix for support, so that
    // the good backup is never replaced by it.
    static constexpr const char* BadFileSuffix = "_bad";
    // An old save file being linked or copied into the backup's place.
    static constexpr const char* BackupInProgressSuffix = "_dFbbMYKH_new";
    static constexpr const char* ExternalAssetFolderName = "EXSBNA";

    // "ppac_" + the key's number.
    static std::string GetGeneralFileName(Key key);
};

}  // namespace quorbit
