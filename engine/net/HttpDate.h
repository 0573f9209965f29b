// The HTTP date of the "Date" header in its one modern form, the IMF-fixdate
// ("Sun, 06 Nov 1994 08:49:37 GMT"). The server writes it; the game reads its clock
// from it, so reading is strict and 64-bit (dates after 2038 are ordinary dates).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class HttpDate {
public:
    static std::string Format(std::int64_t unixSeconds);

    // The Unix seconds of an IMF-fixdate: exactly 29 characters, English day and month
    // names, a real calendar date whose day name matches, "GMT". Anything else (the
    // obsolete RFC 850 and asctime forms included) gives no value.
    static std::optional<std::int64_t> Parse(std::string_view text);
};

}  // namespace engine
