// The answer bodies of the API calls, and the error body every failed call carries.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace quorbit::Network::ApiResponseSchema {

class IssueMigrationOneTimePassword {
public:
    std::string migration_id;
    std::string migration_password;

    template <class V>
    void Fields(V& v) {
        v("migration_id", migration_id);
        v("migration_password", migration_password);
    }
    // A 200 answer without both is no success: nothing could be shown or stored.
    bool IsComplete() const { return !migration_id.empty() && !migration_password.empty(); }
};

class MigrateUserData {
public:
    std::string encrypted_user_data;

    template <class V>
    void Fields(V& v) {
        v("encrypted_user_data", encrypted_user_data);
    }
    bool IsComplete() const { return !encrypted_user_data.empty(); }
};

// {"error_code": 3003, "parameter": {"remaining_tries": 4}}. A parameter value is a
// 64-bit integer, a text, or absent (null or any other kind of value).
class Error {
public:
    using Value = std::variant<std::monostate, std::int64_t, std::string>;

    std::optional<std::int32_t> error_code;
    std::vector<std::pair<std::string, Value>> parameter;

    // Throws JsonError when the text is not a JSON object or a field has a wrong type.
    static Error FromJson(std::string_view text);
};

namespace Definition {

class Purchase {
public:
    std::int32_t id = 0;
    std::string product_id;
    std::int32_t purchased_count = 0;
    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("product_id", product_id);
        v("purchased_count", purchased_count);
    }
};

class AssetMetadata {
public:
    std::string key;
    std::int64_t size = 0;
    std::int32_t updated_at = 0;
    template <class V>
    void Fields(V& v) {
        v("key", key);
        v("size", size);
        v("updated_at", updated_at);
    }
};

class Asset {
public:
    std::vector<AssetMetadata> values;
    std::int64_t updated_at = 0;
    template <class V>
    void Fields(V& v) {
        v("values", values);
        v("updated_at", updated_at);
    }
};

}  // namespace Definition
}  // namespace quorbit::Network::ApiResponseSchema
