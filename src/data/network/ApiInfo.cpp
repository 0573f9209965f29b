/*
 * Keeps the fixed table of API calls and looks up entries by type.
 */
#include "data/network/ApiInfo.h"

#include "engine/core/Exception.h"

namespace quorbit::Network {

const std::map<ApiType, ApiInfo>& ApiInfo::Registry() {
    // A new ApiType needs an entry here as well: the enum alone compiles, but Of then throws for
    // it, and ApiRequest::Build turns that into a failed call.
    static const std::map<ApiType, ApiInfo> registry = {
        {ApiType::IssueMigrationOneTimePassword,
         {ApiMethod::POST, "issue_migration_one_time_password"}},
        {ApiType::MigrateUserData, {ApiMethod::POST, "migrate_user_data"}},
    };
    return registry;
}

const ApiInfo& ApiInfo::Of(ApiType type) {
    const auto it = Registry().find(type);
    if (it == Registry().end()) {
        throw engine::NotFoundException("no API entry for type " +
                                        std::to_string(static_cast<int>(type)));
    }
    return it->second;
}

}  // namespace quorbit::Network
