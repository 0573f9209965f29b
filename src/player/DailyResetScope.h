// Decides the game day once at the start of an operation that tests or changes a daily
// counter (video recoveries, video draws, redraws): the daily reset runs on entry, and
// resets that the operation's own steps would run later (the mission progress it counts)
// are skipped while the scope lives. Otherwise a draw made just after midnight could
// raise its counter and then have the mission step wipe it. Scopes may nest; only the
// outermost one resets.
#pragma once

#include <source_location>

namespace quorbit {

class DailyResetScope {
public:
    // Throws "Server time has not been fetched yet." before login.
    explicit DailyResetScope(std::source_location caller = std::source_location::current());
    ~DailyResetScope();
    DailyResetScope(const DailyResetScope&) = delete;
    DailyResetScope& operator=(const DailyResetScope&) = delete;

    static bool IsActive();
};

}  // namespace quorbit
