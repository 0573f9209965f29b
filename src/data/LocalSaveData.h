// The encrypted store of the game's writable files (the player state and the record of
// downloaded bundles). This part holds its container parameter set, also used by the
// transfer blob.
#pragma once

#include <string>
#include <string_view>

#include "data/CryptoUtil.h"

namespace quorbit {

class LocalSaveData {
public:
    static constexpr int IterationCount = 25;
    static std::string Password();
    static const CryptoUtil::SwapList& SwapPositionList();

    static Bytes Encrypt(std::string_view text);
    static Bytes Encrypt(const Bytes& bytes);
    static std::string DecryptToString(const Bytes& container);
    static Bytes DecryptToByteArray(const Bytes& container);
};

}  // namespace quorbit
