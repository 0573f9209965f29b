// The benchmark driver shared by every program in bench/. A benchmark states what it is
// measured against: another benchmark in the same run (a floor) or a fixed budget. After
// the run the driver prints one line per figure with its ratio to that floor.
#pragma once

#include <string>

namespace quorbit::bench {

// Prints "name / floorName" after the run (both are benchmark names of this program).
void CompareWithFloor(const std::string& name, const std::string& floorName,
                      const std::string& goal = {});
// Prints "name / budget" after the run, the budget in milliseconds.
void CompareWithBudget(const std::string& name, double budgetMilliseconds,
                       const std::string& goal = {});

}  // namespace quorbit::bench
