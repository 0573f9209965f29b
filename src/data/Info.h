// Parameter sets of the encrypted files the game ships: the master-data tables, stories
// and texts (header form) and the asset bundles (salted form). The save files have their
// own set in LocalSaveData.
#pragma once

#include <string>

#include "data/CryptoUtil.h"

namespace quorbit::Info {

class MasterData {
public:
    static constexpr int It = 20;
    static std::string Ps();
    static const CryptoUtil::SwapList& Sw();

    static Bytes Encrypt(const Bytes& plain);
    static std::string DecryptToString(const Bytes& container);
};

class AssetBundle {
public:
    static constexpr int It = 2;
    static std::string Ps();
    static std::string Sa();
};

}  // namespace quorbit::Info
