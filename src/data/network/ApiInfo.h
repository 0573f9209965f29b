// The API calls the game knows: their method and their path under the API base.
#pragma once

#include <map>
#include <string>

namespace quorbit::Network {

enum class ApiType { IssueMigrationOneTimePassword = 0, MigrateUserData = 1 };
enum class ApiMethod { GET = 0, POST = 1, HEAD = 2 };

class ApiInfo {
public:
    ApiMethod Method;
    std::string ServerPath;

    static const std::map<ApiType, ApiInfo>& Registry();
    // Throws engine::NotFoundException for a type without an entry.
    static const ApiInfo& Of(ApiType type);
};

}  // namespace quorbit::Network
