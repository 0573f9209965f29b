// The master-data checks of the pet, exploration and challenge rules, registered with
// the validator: values these rules would turn into map keys twice, zero or negative
// monster strengths, effects that would take away, and rush lengths beyond the bound.
// Floors, monster kinds and rush rows that make the mode playable are content rules.
#pragma once

namespace quorbit {

class ChallengeMasterDataChecks {
public:
    static constexpr const char* Name = "challenge";
    static void Register();
};

}  // namespace quorbit
