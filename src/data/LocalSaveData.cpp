#include "data/LocalSaveData.h"

#include "data/CryptoSettings.h"

namespace quorbit {

std::string LocalSaveData::Password() {
    return CryptoSettings::PasswordFromSettings("local_save_password_piece");
}

const CryptoUtil::SwapList& LocalSaveData::SwapPositionList() {
    static const CryptoUtil::SwapList list =
        CryptoSettings::PositionsFromSettings("local_save_swap_positions");
    return list;
}

Bytes LocalSaveData::Encrypt(std::string_view text) {
    return CryptoUtil::Encrypt(text, Password(), IterationCount, SwapPositionList());
}

Bytes LocalSaveData::Encrypt(const Bytes& bytes) {
    return CryptoUtil::Encrypt(bytes, Password(), IterationCount, SwapPositionList());
}

std::string LocalSaveData::DecryptToString(const Bytes& container) {
    return CryptoUtil::DecryptToString(container, Password(), IterationCount, SwapPositionList());
}

Bytes LocalSaveData::DecryptToByteArray(const Bytes& container) {
    return CryptoUtil::Decrypt(container, Password(), IterationCount, SwapPositionList());
}

}  // namespace quorbit
