// The server time of a login, read from the "Date" header of the app-condition answer:
// strictly the IMF-fixdate form, and never before the day this game was built, so a
// broken clock or a captive portal cannot set the game's clock to 1970.
#pragma once

#include <cstdint>
#include <optional>

#include "data/network/HttpResponseData.h"

namespace quorbit {

class ServerDate {
public:
    // Unix seconds, or no value for a missing, malformed or too early Date (the login
    // then fails as a network failure and sets no time).
    static std::optional<std::int64_t> FromResponse(const HttpResponseData& response);
    // The earliest accepted time: the start of the day before the build date.
    static std::int64_t EarliestAccepted();
};

}  // namespace quorbit
