/*
 * Turns the answer of the app-condition request into one verdict, with log lines as its only side
 * effect. The result starts out as a network error and each step may return early with the reason
 * known at that point. The failure is cleared only at the very end, so a step that returns without
 * choosing a reason still refuses the login.
 */
#include "scenes/progression/title/TitleLoginCheck.h"

#include <algorithm>

#include "data/network/ServerDate.h"
#include "engine/core/Log.h"
#include "player/DottedVersion.h"

namespace quorbit::TitleScene {

LoginCheckResult TitleLoginCheck::Evaluate(const std::optional<HttpResponseData>& response,
                                           std::string_view appVersion,
                                           const std::optional<std::string>& conflictableUserId) {
    LoginCheckResult result;
    result.failure = LoginFailureType::NetworkError;
    if (!response)
        return result;
    const auto serverTime = ServerDate::FromResponse(*response);
    if (!serverTime) {
        engine::Log::Warning("login: the app-condition answer has no usable Date");
        return result;
    }
    auto condition = AppConditionData::TryCreate(response->Body());
    if (!condition) {
        engine::Log::Warning("login: the app-condition answer is not a list of records");
        return result;
    }
    const auto required = DottedVersion::Parse(condition->required_min_app_version);
    const auto current = DottedVersion::Parse(appVersion);
    if (!required || !current) {
        engine::Log::Error("login: a version is not a dotted version: required \"" +
                           condition->required_min_app_version + "\", app \"" +
                           std::string(appVersion) + "\"");
        return result;
    }
    // Stored before the remaining checks, so that a maintenance failure carries its message and
    // end time to the caller. The local is moved from here; use the record below.
    result.appCondition = std::move(condition);
    const AppConditionData& record = *result.appCondition;
    // An equal version passes. An outdated app during maintenance is told to update, because this
    // test comes first.
    if (*current < *required) {
        result.failure = LoginFailureType::RequiredClientUpdate;
        return result;
    }
    // Only the value 1 counts; 0 or 2 lets the login go on.
    if (record.is_maintenance == 1) {
        result.failure = LoginFailureType::InMaintenance;
        return result;
    }
    // A new player has no id yet: no entry, not even "", bans them.
    if (record.banned_conflictable_user_id_list && conflictableUserId) {
        const auto& banned = *record.banned_conflictable_user_id_list;
        if (std::find(banned.begin(), banned.end(), *conflictableUserId) != banned.end()) {
            result.failure = LoginFailureType::BannedUser;
            return result;
        }
    }
    result.failure.reset();
    result.serverUnixTime = *serverTime;
    return result;
}

}  // namespace quorbit::TitleScene
