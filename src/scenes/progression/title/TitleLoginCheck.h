// The checks of a login, in their fixed order, on the answer of the app-condition GET:
// an answer at all, its Date, a readable record, then the version, maintenance and the
// ban. Only a login that passes them all gets a server time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "data/network/AppConditionData.h"
#include "data/network/HttpResponseData.h"

namespace quorbit::TitleScene {

enum class LoginFailureType {
    NetworkError = 0,
    InMaintenance = 1,
    RequiredClientUpdate = 2,
    BannedUser = 3
};

struct LoginCheckResult {
    std::optional<LoginFailureType> failure;
    // The record read (none for a network error).
    std::optional<AppConditionData> appCondition;
    // The server's Unix seconds, for a login that passed.
    std::int64_t serverUnixTime = 0;
};

class TitleLoginCheck {
public:
    // An app version or required version that is no dotted version ends the login as a
    // network error (logged): the login must not go on.
    static LoginCheckResult Evaluate(const std::optional<HttpResponseData>& response,
                                     std::string_view appVersion,
                                     const std::optional<std::string>& conflictableUserId);
};

}  // namespace quorbit::TitleScene
