// The app-condition record: the first object of the JSON array the title screen
// downloads at login (the update demand, maintenance and the banned player ids).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorbit {

class AppConditionData {
public:
    std::string required_min_app_version;
    std::int32_t is_maintenance = 0;
    std::int32_t maintenance_finished_at = 0;
    std::string maintenance_message;
    std::optional<std::vector<std::string>> banned_conflictable_user_id_list;

    template <class V>
    void Fields(V& v) {
        v("required_min_app_version", required_min_app_version);
        v("is_maintenance", is_maintenance);
        v("maintenance_finished_at", maintenance_finished_at);
        v("maintenance_message", maintenance_message);
        v("banned_conflictable_user_id_list", banned_conflictable_user_id_list);
    }

    // The first element of the array. Throws JsonError when the text is not a JSON
    // array of records, the array is empty, or a field has the wrong type.
    static AppConditionData CreateAppConditionData(std::string_view responseBodyJson);
    // The same, with no value instead of an exception: an HTML page from a captive
    // portal or "[]" must end the login as a network failure, not as a crash.
    static std::optional<AppConditionData> TryCreate(std::string_view responseBodyJson);
};

}  // namespace quorbit
