/*
 * Formats one UTC line per request and appends it to a C stream that the caller supplies. The
 * peer, method and path pass through Clean first, so spaces and control bytes in them cannot shift
 * the fields or split the line. Both writers do nothing on a null stream, and hold one mutex over
 * the write and the flush so that threads do not mix their output.
 */
#include "server/src/RequestLog.h"

#include <chrono>

#include <fmt/format.h>

namespace quorbit::server {

std::string RequestLog::Clean(std::string_view text) {
    if (text.empty())
        return std::string(1, '-');
    std::string out(std::min<std::size_t>(text.size(), 200), '?');
    for (std::size_t i = 0; i < out.size(); ++i) {
        // The range starts at 0x21, so a space is replaced too: "a b" is logged as "a?b".
        if (text[i] >= 0x21 && text[i] <= 0x7e)
            out[i] = text[i];
    }
    return out;
}

void RequestLog::Write(std::int64_t unixSeconds, std::string_view peer, std::string_view method,
                       std::string_view path, int status, std::size_t bodyBytes,
                       double milliseconds) {
    if (!_file)
        return;
    using namespace std::chrono;
    const sys_seconds time{seconds{unixSeconds}};
    // Flooring to whole days splits date from time of day: 86461 becomes 1970-01-02 and 00:01:01.
    const auto day = floor<days>(time);
    const year_month_day date{day};
    const hh_mm_ss clock{time - day};
    const std::string line =
        fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z {} {} {} {} {}B {:.1f}ms\n",
                    static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                    static_cast<unsigned>(date.day()), clock.hours().count(),
                    clock.minutes().count(), clock.seconds().count(), Clean(peer), Clean(method),
                    Clean(path), status, bodyBytes, milliseconds);
    std::lock_guard lock(_mutex);
    std::fputs(line.c_str(), _file);
    std::fflush(_file);
}

void RequestLog::Message(std::string_view text) {
    if (!_file)
        return;
    std::lock_guard lock(_mutex);
    std::fprintf(_file, "%.*s\n", static_cast<int>(text.size()), text.data());
    std::fflush(_file);
}

}  // namespace quorbit::server
