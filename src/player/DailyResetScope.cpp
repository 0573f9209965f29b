/*
 * Runs the daily reset when a shared count of live scopes is zero, then holds the count up until
 * destruction.
 */
#include "player/DailyResetScope.h"

#include "player/ServerTime.h"
#include "player/UserData.h"

namespace quorbit {
namespace {

int& Depth() {
    static int depth = 0;
    return depth;
}

}  // namespace

DailyResetScope::DailyResetScope(std::source_location caller) {
    if (Depth() == 0)
        UserData::Instance().ProceedDateIfNeeded(ServerTime::Instance().ServerUnixTime(caller),
                                                 caller);
    // Raised after the reset, because a constructor that throws gets no destructor call to lower
    // the count again.
    ++Depth();
}

DailyResetScope::~DailyResetScope() {
    --Depth();
}

bool DailyResetScope::IsActive() {
    return Depth() > 0;
}

}  // namespace quorbit
