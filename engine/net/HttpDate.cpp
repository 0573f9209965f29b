/*
 * Converts between Unix seconds and the fixed-width date text with the calendar types of
 * std::chrono, so the machine's locale and time zone play no part. Both directions share the two
 * name tables, whose order carries the numbers: a weekday or month becomes its name by index and
 * is found again by search. Parsing checks the length first, then the separators, then the fields
 * and last the calendar, since the later steps rely on the earlier ones.
 */
#include "engine/net/HttpDate.h"

#include <array>
#include <chrono>
#include <cstdio>

namespace engine {
namespace {

// Sunday comes first because weekday::c_encoding counts from Sunday as 0.
constexpr std::array<std::string_view, 7> DayNames = {"Sun", "Mon", "Tue", "Wed",
                                                      "Thu", "Fri", "Sat"};
constexpr std::array<std::string_view, 12> MonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Two or four ASCII digits at a fixed place; no signs, no spaces.
std::optional<int> Digits(std::string_view text, std::size_t at, std::size_t count) {
    int value = 0;
    // There is no bounds check here, so the caller must have made sure that the text reaches at +
    // count.
    for (std::size_t i = at; i < at + count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

template <std::size_t N>
std::optional<unsigned> IndexOf(const std::array<std::string_view, N>& names,
                                std::string_view name) {
    for (std::size_t i = 0; i < N; ++i) {
        if (names[i] == name)
            return static_cast<unsigned>(i);
    }
    return std::nullopt;
}

}  // namespace

std::string HttpDate::Format(std::int64_t unixSeconds) {
    using namespace std::chrono;
    const sys_seconds time{seconds{unixSeconds}};
    // Rounds down, not toward zero, so times before 1970 keep a time of day that is not negative:
    // -1 is day -1 at 23:59:59.
    const auto day = floor<days>(time);
    const year_month_day date{day};
    const hh_mm_ss clock{time - day};
    const weekday dayOfWeek{day};
    char out[64];
    std::snprintf(out, sizeof(out), "%s, %02u %s %04d %02d:%02d:%02d GMT",
                  DayNames[dayOfWeek.c_encoding()].data(), static_cast<unsigned>(date.day()),
                  MonthNames[static_cast<unsigned>(date.month()) - 1].data(),
                  static_cast<int>(date.year()), static_cast<int>(clock.hours().count()),
                  static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()));
    return out;
}

std::optional<std::int64_t> HttpDate::Parse(std::string_view text) {
    // "Sun, 06 Nov 1994 08:49:37 GMT"
    //  0123456789012345678901234567 8
    if (text.size() != 29)
        return std::nullopt;
    if (text.substr(3, 2) != ", " || text[7] != ' ' || text[11] != ' ' || text[16] != ' ' ||
        text[19] != ':' || text[22] != ':' || text.substr(25) != " GMT") {
        return std::nullopt;
    }
    const auto dayName = IndexOf(DayNames, text.substr(0, 3));
    const auto month = IndexOf(MonthNames, text.substr(8, 3));
    const auto day = Digits(text, 5, 2);
    const auto year = Digits(text, 12, 4);
    const auto hour = Digits(text, 17, 2);
    const auto minute = Digits(text, 20, 2);
    const auto second = Digits(text, 23, 2);
    if (!dayName || !month || !day || !year || !hour || !minute || !second)
        return std::nullopt;
    // 60 is a leap second, which the format allows.
    if (*hour > 23 || *minute > 59 || *second > 60)
        return std::nullopt;

    using namespace std::chrono;
    const year_month_day date{std::chrono::year{*year}, std::chrono::month{*month + 1},
                              std::chrono::day{static_cast<unsigned>(*day)}};
    // Must come before the conversion to days, which would carry 30 Feb over into March.
    if (!date.ok())
        return std::nullopt;
    const sys_days dayPoint{date};
    if (weekday{dayPoint}.c_encoding() != *dayName)
        return std::nullopt;
    // For the example above, day 9075 gives 784080000, and 28800 + 2940 + 37 make it 784111777. A
    // second of 60 gives the same value as the next minute's first second.
    return static_cast<std::int64_t>(dayPoint.time_since_epoch() / seconds{1}) + *hour * 3600 +
           *minute * 60 + *second;
}

}  // namespace engine
