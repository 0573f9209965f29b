// The master-data checks of the player rules, registered with the validator so that
// start-up refuses tables these rules cannot take.
#pragma once

namespace quorbit {

class PlayerMasterDataChecks {
public:
    static constexpr const char* Name = "player";
    static void Register();
};

}  // namespace quorbit
