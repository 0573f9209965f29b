// The request bodies of the API calls. Each constructor fills app_version with the
// running app's version.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Platform.h"

namespace quorbit::Network::ApiRequestSchema {

// The member names double as the JSON field names passed by Fields, so they are part of what the
// server receives.
class IssueMigrationOneTimePassword {
public:
    // Leaves app_version empty and level at 0; the version is filled in by the constructor below.
    IssueMigrationOneTimePassword() = default;
    IssueMigrationOneTimePassword(std::string encryptedUserData, std::int64_t level,
                                  std::string conflictableUserId)
        : encrypted_user_data(std::move(encryptedUserData)),
          app_version(engine::Platform::Current().AppVersion()),
          level(level),
          conflictable_user_id(std::move(conflictableUserId)) {}

    std::string encrypted_user_data;
    std::string app_version;
    std::int64_t level = 0;
    std::string conflictable_user_id;

    // A member missing from this list would not be handed to the serializer and so would be absent
    // from the body.
    template <class V>
    void Fields(V& v) {
        v("encrypted_user_data", encrypted_user_data);
        v("app_version", app_version);
        v("level", level);
        v("conflictable_user_id", conflictable_user_id);
    }
};

class MigrateUserData {
public:
    MigrateUserData() = default;
    // Both arguments are strings, so swapping them would still compile: the id comes first, then
    // the password. The version is read when the object is made, not when the call is sent.
    MigrateUserData(std::string migrationId, std::string migrationPassword)
        : migration_id(std::move(migrationId)),
          migration_password(std::move(migrationPassword)),
          app_version(engine::Platform::Current().AppVersion()) {}

    std::string migration_id;
    std::string migration_password;
    std::string app_version;

    template <class V>
    void Fields(V& v) {
        v("migration_id", migration_id);
        v("migration_password", migration_password);
        v("app_version", app_version);
    }
};

// An empty body, written "{}".
class Null {
public:
    // Visits nothing, which lets a call without data go through the same Create template as the
    // others.
    template <class V>
    void Fields(V&) {}
};

}  // namespace quorbit::Network::ApiRequestSchema
