/*
 * Builds a save file's name from its key; UserData gives ppac_1.
 */
#include "data/save/LocalSaveDataFileName.h"

namespace quorbit {

std::string LocalSaveDataFileName::GetGeneralFileName(Key key) {
    return std::string(GeneralFileNamePrefix) + "_" + std::to_string(static_cast<int>(key));
}

}  // namespace quorbit
