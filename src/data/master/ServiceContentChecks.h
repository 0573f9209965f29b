// The content rules of the reward icons and the item details: one monster row is the
// player's avatar (personality rewards show its icon in that personality), and every
// ticket row has a fixed holding limit in the game. Registered with the content rules,
// so unit tests of other rules may load tables without them.
#pragma once

namespace quorbit {

class MasterData;
class ValidationReport;

class ServiceContentChecks {
public:
    static void Run(const MasterData& data, ValidationReport& report);
};

}  // namespace quorbit
