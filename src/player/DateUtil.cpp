/*
 * Turns Unix seconds into calendar fields and back by integer arithmetic on day counts. Game-day
 * questions shift the instant to UTC+9, split it into a day and a second of that day, and compare
 * the resulting dates. The way back uses the same day arithmetic for Utc fields and the C
 * library's zone rules for the other kinds. The two formatting functions work on plain durations
 * and touch no calendar.
 */
#include "player/DateUtil.h"

#include <cstdio>
#include <ctime>

#include "core/CheckedMath.h"
#include "core/Constant.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Exception.h"

namespace quorbit {
namespace {

constexpr std::int64_t kSecondsPerDay = Constant::Math::SecondsPerDay;

// Floor division, so that instants before the epoch fall on the right day.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    // C++ division truncates toward zero, so a remainder with differing signs needs one less: -1 /
    // 86400 has q = 0 and returns -1.
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

}  // namespace

// Howard Hinnant's days-from-civil algorithms (proleptic Gregorian calendar).
std::int64_t DateUtil::DaysFromCivil(std::int64_t year, std::int32_t month, std::int32_t day) {
    // Years here start in March, which puts the leap day at the very end; January and February
    // count to the year before.
    const std::int64_t y = year - (month <= 2 ? 1 : 0);
    const std::int64_t era = FloorDiv(y, 400);
    const std::int64_t yoe = y - era * 400;
    const std::int64_t mp = (month + 9) % 12;
    // Days before the month, counted from March as month 0: April has mp = 1, and (153 + 2) / 5 =
    // 31, the length of March.
    const std::int64_t doy = (153 * mp + 2) / 5 + day - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 Gregorian years always hold 146097 days; 719468 is the distance from 0000-03-01 to
    // 1970-01-01, so the epoch itself gives 0.
    return era * 146097 + doe - 719468;
}

DateUtil::DateTime DateUtil::CivilFromDays(std::int64_t days) {
    const std::int64_t z = days + 719468;
    const std::int64_t era = FloorDiv(z, 146097);
    const std::int64_t doe = z - era * 146097;
    // Takes out the leap days before dividing by 365. The era's last day, 146096, gives (146096 -
    // 100 + 4 - 1) / 365 = 399, where a plain division would give 400.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    DateTime out;
    out.day = static_cast<std::int32_t>(doy - (153 * mp + 2) / 5 + 1);
    // Back from March-based months: 0 to 9 are March to December, 10 and 11 are January and
    // February, which also move the year on by one.
    out.month = static_cast<std::int32_t>(mp < 10 ? mp + 3 : mp - 9);
    out.year = yoe + era * 400 + (out.month <= 2 ? 1 : 0);
    return out;
}

DateUtil::DateTime DateUtil::DateFromUnixTimeWithFixedTimeZone(std::int64_t unixTime) {
    // The day changes at 15:00 UTC: 54000 + 32400 = 86400, which reads as 1970-01-02 00:00:00.
    const std::int64_t shifted = checked::Add<std::int64_t>(
        unixTime, std::int64_t{DateTimeOffsetForJudgingDate} * Constant::Math::SecondsPerHour);
    const std::int64_t days = FloorDiv(shifted, kSecondsPerDay);
    // Stays within 0 to 86399 even before the epoch, because the day was rounded down.
    const std::int64_t secondOfDay = shifted - days * kSecondsPerDay;
    DateTime out = CivilFromDays(days);
    out.hour = static_cast<std::int32_t>(secondOfDay / 3600);
    out.minute = static_cast<std::int32_t>(secondOfDay % 3600 / 60);
    out.second = static_cast<std::int32_t>(secondOfDay % 60);
    out.kind = DateTime::Kind::Unspecified;  // an offset of zero: read as fields only
    return out;
}

bool DateUtil::IsDayProceededWithFixedTimeZone(std::int64_t unixTimeBefore,
                                               std::int64_t unixTimeAfter) {
    if (unixTimeBefore >= unixTimeAfter)
        return false;
    // Compares whole dates, not elapsed time: 53999 and 54000 are one second apart yet on
    // different game days.
    return !DateFromUnixTimeWithFixedTimeZone(unixTimeBefore)
                .SameDate(DateFromUnixTimeWithFixedTimeZone(unixTimeAfter));
}

std::int64_t DateUtil::RemainingSecToNextDay(const DateTime& dateTime) {
    const std::int64_t timeOfDay =
        std::int64_t{dateTime.hour} * 3600 + std::int64_t{dateTime.minute} * 60 + dateTime.second;
    // For a valid time of day the result runs from 86400 down to 1 at 23:59:59, never 0.
    return kSecondsPerDay - timeOfDay;
}

std::string DateUtil::TimeToString(std::int64_t time) {
    // 90061 seconds give 25 hours, 1 minute and 1 second, written "25:01:01".
    const std::int64_t hours = time / 3600;
    const std::int64_t minutes = (time - hours * 3600) / 60;
    const std::int64_t seconds = time % 60;
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%02lld:%02lld:%02lld", static_cast<long long>(hours),
                  static_cast<long long>(minutes), static_cast<long long>(seconds));
    return buffer;
}

std::int64_t DateUtil::UnixTimeFromDate(const DateTime& dateTime) {
    // Utc fields must not pass through mktime, which reads them in the device's zone.
    if (dateTime.kind == DateTime::Kind::Utc) {
        return DaysFromCivil(dateTime.year, dateTime.month, dateTime.day) * kSecondsPerDay +
               std::int64_t{dateTime.hour} * 3600 + std::int64_t{dateTime.minute} * 60 +
               dateTime.second;
    }
    std::tm fields{};
    // std::tm counts years from 1900 and months from 0.
    fields.tm_year = static_cast<int>(dateTime.year - 1900);
    fields.tm_mon = dateTime.month - 1;
    fields.tm_mday = dateTime.day;
    fields.tm_hour = dateTime.hour;
    fields.tm_min = dateTime.minute;
    fields.tm_sec = dateTime.second;
    fields.tm_isdst = -1;  // the zone's own rule for that date
    const std::time_t local = std::mktime(&fields);
    if (local == static_cast<std::time_t>(-1) && fields.tm_year != 69) {
        throw engine::ArgumentOutOfRangeException("dateTime", "a local time the zone cannot show");
    }
    return static_cast<std::int64_t>(local);
}

std::string DateUtil::ConvertToStringWithPrecision(std::int64_t timeInSeconds,
                                                   TimePrecision minimumPrecision) {
    struct Unit {
        std::int64_t seconds;
        const char* key;
        TimePrecision precision;
    };
    // Must stay ordered from the largest unit to the smallest, since the search below takes the
    // first match.
    static constexpr Unit kUnits[] = {{86400, "co_day", TimePrecision::Days},
                                      {3600, "co_hour", TimePrecision::Hours},
                                      {60, "co_minute", TimePrecision::Minutes},
                                      {1, "co_second", TimePrecision::Seconds}};
    const std::int64_t time = timeInSeconds < 0 ? 0 : timeInSeconds;
    // A value outside the enumeration always shows days, as Days does.
    const auto precision = static_cast<std::int32_t>(minimumPrecision);
    const bool known =
        precision >= 0 && precision <= static_cast<std::int32_t>(TimePrecision::Days);
    const Unit* chosen = &kUnits[0];
    // Stops at the first unit the time fills or at the finest one allowed: 7200 gives 2 hours,
    // while 59 with Minutes stops at minutes and shows 0. The division then drops the remainder,
    // so 90000 shows 1 day.
    for (const Unit& unit : kUnits) {
        chosen = &unit;
        if (!known || unit.precision == minimumPrecision || time >= unit.seconds)
            break;
    }
    return std::to_string(time / chosen->seconds) + LocalizedString::Instance().Get(chosen->key);
}

}  // namespace quorbit
