/*
 * Supplies the settings-based parameters of the shipped files. MasterData's Encrypt and
 * DecryptToString pass CryptoUtil the same Ps, It and Sw; changing one of them leaves existing
 * containers unreadable.
 */
#include "data/Info.h"

#include "data/CryptoSettings.h"

namespace quorbit::Info {

std::string MasterData::Ps() {
    return CryptoSettings::PasswordFromSettings("master_data_password_piece");
}

const CryptoUtil::SwapList& MasterData::Sw() {
    // Read from the settings once, at the first call; later calls share this list.
    static const CryptoUtil::SwapList list =
        CryptoSettings::PositionsFromSettings("master_data_swap_positions");
    return list;
}

Bytes MasterData::Encrypt(const Bytes& plain) {
    return CryptoUtil::Encrypt(plain, Ps(), It, Sw());
}

std::string MasterData::DecryptToString(const Bytes& container) {
    return CryptoUtil::DecryptToString(container, Ps(), It, Sw());
}

std::string AssetBundle::Ps() {
    return CryptoSettings::PasswordFromSettings("asset_bundle_password_piece");
}

std::string AssetBundle::Sa() {
    return CryptoSettings::PasswordFromSettings("asset_bundle_salt_piece");
}

}  // namespace quorbit::Info
