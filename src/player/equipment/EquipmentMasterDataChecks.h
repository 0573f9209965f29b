// The master-data checks of the equipment rules, registered with the validator: the
// tables must give every position a starting piece, every stage that can award
// equipment a candidate of each position, and enhancement costs that never pay out.
// The divisors of the stats and of the possessed rate are checked by the built-in rules.
#pragma once

namespace quorbit {

class EquipmentMasterDataChecks {
public:
    static constexpr const char* Name = "equipment";
    static void Register();
};

}  // namespace quorbit
