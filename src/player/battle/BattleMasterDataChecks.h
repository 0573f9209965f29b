// The master-data checks of the stage battle: tables on which a battle could not be
// fought (a wave without a monster to draw, a stage without its boss, a monster that can
// never be hit nor hit back, a negative ticket price or heal) or would lose its way (the
// infinite-trial stages disagreeing on their wave count, a drop chance without an item).
// Registered with the validator, so quorbit-data and start-up both refuse them.
#pragma once

namespace quorbit {

class BattleMasterDataChecks {
public:
    static constexpr const char* Name = "battle";
    static void Register();
};

}  // namespace quorbit
