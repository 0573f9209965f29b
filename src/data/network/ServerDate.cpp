#include "data/network/ServerDate.h"

#include <chrono>
#include <cstring>

#include "data/network/HttpRequestUtil.h"
#include "engine/net/HttpDate.h"

namespace quorbit {

std::int64_t ServerDate::EarliestAccepted() {
    // The compiler's date of this file ("Dec 26 2026"): a build is never older. A day is
    // taken off because the build machine's day may be ahead of UTC.
    static const std::int64_t earliest = [] {
        const char* const date = __DATE__;
        static constexpr const char* Months = "JanFebMarAprMayJunJulAugSepOctNovDec";
        const char* found = std::strstr(Months, std::string(date, 3).c_str());
        const unsigned month = found ? static_cast<unsigned>((found - Months) / 3 + 1) : 1;
        const int day = std::atoi(date + 4);
        const int year = std::atoi(date + 7);
        using namespace std::chrono;
        const sys_days start{std::chrono::year{year} / std::chrono::month{month} /
                             std::chrono::day{static_cast<unsigned>(day)}};
        return static_cast<std::int64_t>((start - days{1}).time_since_epoch() / seconds{1});
    }();
    return earliest;
}

std::optional<std::int64_t> ServerDate::FromResponse(const HttpResponseData& response) {
    const auto header = response.Header(HttpRequestUtil::DateHeader);
    if (!header)
        return std::nullopt;
    const auto seconds = engine::HttpDate::Parse(*header);
    if (!seconds || *seconds < EarliestAccepted())
        return std::nullopt;
    return seconds;
}

}  // namespace quorbit
