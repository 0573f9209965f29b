// The balance report of a climb: a table of each stage (battles, level, coins, EXP and
// equipment), the same figures as CSV, and a PNG plot drawn by gnuplot.
#pragma once

#include <filesystem>
#include <string>

#include "BalanceClimb.h"

namespace quorbit::balance {

class BalanceReport {
public:
    static std::string Table(const BalanceClimb::Result& result);
    static std::string Csv(const BalanceClimb::Result& result);
    // Writes balance.txt, balance.csv, balance.gnuplot and balance.png into the folder;
    // throws when gnuplot cannot be run or fails.
    static void Write(const BalanceClimb::Result& result, const std::filesystem::path& folder);
};

}  // namespace quorbit::balance
