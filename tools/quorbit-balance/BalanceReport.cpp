/*
 * Writes a climb's figures as an aligned text table, a CSV file and a gnuplot script, then runs
 * gnuplot to draw the chart. The CSV is both a result and the chart's input, so the script's
 * column numbers depend on the order in Csv. Table and Csv only build strings; Write does the file
 * work and starts gnuplot last, when its input is on disk. Failures to write a file or run gnuplot
 * are thrown as exceptions.
 */
#include "BalanceReport.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/core/Exception.h"

// POSIX leaves this declaration to the program. It is passed on so that gnuplot runs with the same
// environment.
extern char** environ;

namespace quorbit::balance {
namespace {

void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // A failed open also leaves the stream in a failed state, so this one test covers it too.
    if (!out)
        throw engine::InvalidOperationException("Cannot write " + path.string());
}

// gnuplot reads file names inside single quotes, where nothing else is special.
std::string GnuplotQuoted(const std::filesystem::path& path) {
    const std::string text = path.string();
    // Such a path is refused because it would break the script: a quote would end the file name
    // early, and the rest would be read as commands.
    if (text.find('\'') != std::string::npos || text.find('\n') != std::string::npos)
        throw engine::InvalidOperationException(
            "The report folder's path holds a quote or a "
            "line break, which gnuplot cannot read: " +
            text);
    return "'" + text + "'";
}

// Runs gnuplot on the script without a shell.
void RunGnuplot(const std::filesystem::path& script) {
    const std::string program = "gnuplot";
    // The path is a single argument, so spaces in it need no quoting.
    const std::string argument = script.string();
    // posix_spawnp takes pointers to non-const char, hence the casts. The pointers refer to the
    // two strings above, which must outlive the call, and the null marks the end of the list.
    std::vector<char*> argv = {const_cast<char*>(program.c_str()),
                               const_cast<char*>(argument.c_str()), nullptr};
    pid_t pid = 0;
    // The error comes back as the return value, not in errno. Some systems report a missing
    // program only through the child's exit code 127, which the check after waitpid catches.
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        throw engine::InvalidOperationException(
            "gnuplot could not be started (scripts/install-deps.sh installs it)");
    int status = 0;
    // Waiting here means that gnuplot has finished when Write returns. A child ended by a signal
    // has no exit code and counts as a failure.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw engine::InvalidOperationException("gnuplot failed on " + argument);
}

}  // namespace

std::string BalanceReport::Table(const BalanceClimb::Result& result) {
    std::ostringstream out;
    // Large enough for the widest row: seven 64-bit numbers of 20 characters, six 32-bit ones of
    // 11, and 27 characters of spaces, percent sign, mark and line break make 233. Check the sum
    // again when adding a column.
    char line[256];
    std::snprintf(line, sizeof(line), "%-6s %8s %6s %9s %6s %10s %12s %12s %7s %7s %7s %5s %7s\n",
                  "stage", "battles", "auto", "total", "level", "coins", "coins_earned",
                  "exp_earned", "atk", "def", "bought", "heals", "hp_left");
    out << line;
    for (const auto& s : result.stages) {
        // The widths repeat those of the header so that the columns line up; the last number takes
        // 6 places because the percent sign fills the seventh. The casts make the 64-bit values
        // match %lld on each platform.
        std::snprintf(line, sizeof(line),
                      "%-6d %8d %6d %9lld %6lld %10lld %12lld %12lld %7lld %7lld %7d %5d %6d%%%s\n",
                      s.stageId, s.attempts, s.autoBattles, static_cast<long long>(s.battlesSoFar),
                      static_cast<long long>(s.level), static_cast<long long>(s.coins),
                      static_cast<long long>(s.coinsEarned), static_cast<long long>(s.expEarned),
                      static_cast<long long>(s.equippedAtk), static_cast<long long>(s.equippedDef),
                      s.levelsBought, s.healItemsUsed, s.hpLeftPercent,
                      s.cleared ? "" : "  NOT CLEARED");
        out << line;
    }
    return out.str();
}

std::string BalanceReport::Csv(const BalanceClimb::Result& result) {
    std::ostringstream out;
    // The chart reads columns 2, 3, 5 to 9 and 14 by number, so a new column belongs at the end
    // unless the script in Write is changed as well.
    out << "stage,index,battles,auto_battles,battles_so_far,level,coins,coins_earned,"
           "exp_earned,equipped_atk,equipped_def,levels_bought,heal_items_used,hp_left_percent,"
           "cleared\n";
    std::int32_t index = 0;
    for (const auto& s : result.stages) {
        // The index starts at 1 and gives the chart evenly spaced positions, whatever gaps the
        // stage ids have.
        out << s.stageId << ',' << ++index << ',' << s.attempts << ',' << s.autoBattles << ','
            << s.battlesSoFar << ',' << s.level << ',' << s.coins << ',' << s.coinsEarned << ','
            << s.expEarned << ',' << s.equippedAtk << ',' << s.equippedDef << ',' << s.levelsBought
            << ',' << s.healItemsUsed << ',' << s.hpLeftPercent << ',' << (s.cleared ? 1 : 0)
            << '\n';
    }
    return out.str();
}

void BalanceReport::Write(const BalanceClimb::Result& result, const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    const auto csv = folder / "balance.csv";
    const auto png = folder / "balance.png";
    const auto script = folder / "balance.gnuplot";
    // Written before the paths are quoted and gnuplot is run, so the table and the CSV remain even
    // if either step throws.
    WriteText(folder / "balance.txt", Table(result));
    WriteText(csv, Csv(result));
    std::ostringstream plot;
    // Two charts share the image: figures per stage above, running totals against battles fought
    // below. The upper scale ends at 6 for up to 5 battles and one above the maximum beyond that,
    // so 12 gives 13. Settings persist between plots, so the y range is reset before the second
    // one. An empty file name in a plot command repeats the previous file.
    plot << "set terminal pngcairo size 1200,900\n"
         << "set output " << GnuplotQuoted(png) << "\n"
         << "set datafile separator ','\n"
         << "set key top left\n"
         << "set multiplot layout 2,1 title 'Climb of the normal stages by a simulated player'\n"
         << "set xlabel 'stage (in unlock order)'\n"
         << "set ylabel 'battles to clear'\n"
         << "set y2label 'player level, HP left (%)'\n"
         << "set ytics nomirror\nset y2tics\nset y2range [0:*]\nset xrange [0:*]\n"
         // Room above the bars: a scale that ends at 1 would hide that 1 is the floor.
         << "stats " << GnuplotQuoted(csv) << " using 3 nooutput\n"
         << "set yrange [0:(STATS_max > 5 ? STATS_max + 1 : 6)]\n"
         << "set style fill solid 0.6\nset boxwidth 0.7\n"
         << "plot " << GnuplotQuoted(csv) << " using 2:3 with boxes title 'battles to clear', "
         << "'' using 2:6 axes x1y2 with lines linewidth 2 title 'level after the stage', "
         << "'' using 2:14 axes x1y2 with linespoints title 'HP left after the win (%)'\n"
         << "set xlabel 'battles fought'\n"
         << "set ylabel 'coins'\nset y2label 'EXP'\nset autoscale y\nset yrange [0:*]\n"
         << "plot " << GnuplotQuoted(csv)
         << " using 5:8 with lines linewidth 2 title 'coins earned', "
         << "'' using 5:7 with lines title 'coins held', "
         << "'' using 5:9 axes x1y2 with lines linewidth 2 title 'EXP earned'\n"
         << "unset multiplot\n";
    // The script stays in the folder, so the chart can be drawn again without repeating the climb.
    WriteText(script, plot.str());
    RunGnuplot(script);
}

}  // namespace quorbit::balance
