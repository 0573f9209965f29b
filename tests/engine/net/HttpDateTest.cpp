/*
 * Converts between seconds since 1970 and the fixed HTTP date text, running the same rows through
 * Format and Parse so that the two must agree. Parse is then held to the exact form: near misses
 * in spacing, case, zone, range or weekday give an empty optional. A leap second is the one value
 * past the usual range that it takes.
 */
#include "engine/net/HttpDate.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(HttpDate, FormatsAndReadsTheFixedForm) {
    const struct {
        std::int64_t seconds;
        const char* text;
    } cases[] = {
        {784111777, "Sun, 06 Nov 1994 08:49:37 GMT"},
        {0, "Thu, 01 Jan 1970 00:00:00 GMT"},
        {951782400, "Tue, 29 Feb 2000 00:00:00 GMT"},
        // Past the 32-bit second counter.
        {2219486400, "Tue, 01 May 2040 12:00:00 GMT"},
        {253402300799, "Fri, 31 Dec 9999 23:59:59 GMT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(HttpDate::Format(c.seconds), c.text);
        EXPECT_EQ(HttpDate::Parse(c.text), c.seconds);
    }
}

TEST(HttpDate, RefusesEverythingButAnExactFixdate) {
    // 1 March 2001 was a Thursday, so the row for 29 February 2001 has the right weekday if the
    // day is carried over, and only a check of the month's length refuses it.
    for (const char* text : {
             "",
             "Sunday, 06-Nov-94 08:49:37 GMT",  // RFC 850
             "Sun Nov  6 08:49:37 1994",        // asctime
             "Mon, 06 Nov 1994 08:49:37 GMT",   // wrong day name
             "Sun, 06 Nov 1994 08:49:37 UTC",
             "Sun, 06 nov 1994 08:49:37 GMT",
             "sun, 06 Nov 1994 08:49:37 GMT",
             "Sun, 6 Nov 1994 08:49:37 GMT",
             "Sun, 06 Nov 1994 08:49:37 GMT ",
             " Sun, 06 Nov 1994 08:49:37 GMT",
             "Sun, 06 Nov 1994 24:00:00 GMT",
             "Sun, 06 Nov 1994 08:60:00 GMT",
             "Sun, 06 Nov 1994 08:49:61 GMT",
             "Thu, 29 Feb 2001 00:00:00 GMT",  // no such day
             "Sun, 31 Nov 1994 08:49:37 GMT",
             "Sun, 06 Nov 1994 08:4a:37 GMT",
             "Sun, 06 Nov +994 08:49:37 GMT",
             "sometime tomorrow, probably",
         }) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(HttpDate::Parse(text).has_value());
    }
}

TEST(HttpDate, AcceptsALeapSecond) {
    // Second 60 counts on from 23:59:59, which gives the same number as midnight on 1 January
    // 2017.
    EXPECT_EQ(HttpDate::Parse("Sat, 31 Dec 2016 23:59:60 GMT"), 1483228800);
}

}  // namespace
}  // namespace engine
