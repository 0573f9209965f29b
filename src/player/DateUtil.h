// The game calendar: a game day runs from midnight to midnight of UTC+9, whatever the
// device's time zone, so daily resets and daily limits are the same for every player.
// Also Unix times to and from date-times, and durations formatted for the screens.
#pragma once

#include <cstdint>
#include <string>

namespace quorbit {

class DateUtil {
public:
    static constexpr std::int32_t DateTimeOffsetForJudgingDate = 9;

    enum class TimePrecision : std::int32_t { Seconds = 0, Minutes = 1, Hours = 2, Days = 3 };

    // A calendar date and wall-clock time. Kind tells what clock the fields read:
    // Utc, Local (the device's zone) or Unspecified (treated as local).
    struct DateTime {
        enum class Kind { Unspecified, Utc, Local };
        std::int64_t year = 1970;
        std::int32_t month = 1;  // 1..12
        std::int32_t day = 1;    // 1..31
        std::int32_t hour = 0;
        std::int32_t minute = 0;
        std::int32_t second = 0;
        Kind kind = Kind::Unspecified;

        bool SameDate(const DateTime& other) const {
            return year == other.year && month == other.month && day == other.day;
        }
        bool operator==(const DateTime&) const = default;
    };

    // The instant unixTime seconds after the epoch, shifted by +9 hours: its fields read
    // as the wall clock of UTC+9. For reading fields and comparing dates only.
    static DateTime DateFromUnixTimeWithFixedTimeZone(std::int64_t unixTime);
    // False unless before < after; then whether the two fall on different game days.
    static bool IsDayProceededWithFixedTimeZone(std::int64_t unixTimeBefore,
                                                std::int64_t unixTimeAfter);
    // Seconds from the time of day to the end of that day (86400 at midnight).
    static std::int64_t RemainingSecToNextDay(const DateTime& dateTime);
    // "HH:MM:SS" with at least two digits each; hours do not wrap at 24.
    static std::string TimeToString(std::int64_t time);
    // The date-time as Unix seconds: Utc fields as they are, Local and Unspecified from
    // the device's zone.
    static std::int64_t UnixTimeFromDate(const DateTime& dateTime);
    // One whole number and a localized unit: the largest unit the time reaches, never
    // finer than minimumPrecision; a negative time counts as 0.
    static std::string ConvertToStringWithPrecision(std::int64_t timeInSeconds,
                                                    TimePrecision minimumPrecision);

    // The civil date of a day count since 1970-01-01, and back.
    static DateTime CivilFromDays(std::int64_t days);
    static std::int64_t DaysFromCivil(std::int64_t year, std::int32_t month, std::int32_t day);
};

}  // namespace quorbit
