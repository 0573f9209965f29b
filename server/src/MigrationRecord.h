// One upload of a player's data as the database keeps it. The data and the password
// hash are dropped once the upload can no longer be migrated; the rest stays a while as
// a tombstone so that a late try gets a clear answer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorbit::server {

struct MigrationRecord {
    std::string migrationId;
    std::vector<std::uint8_t> passwordSalt;
    std::vector<std::uint8_t> passwordHash;
    std::int64_t passwordIterations = 0;
    // The transfer blob exactly as uploaded; empty once purged.
    std::optional<std::string> encryptedUserData;
    // last_saved_client_app_version of the uploaded player state.
    std::string uploadAppVersion;
    std::string requestAppVersion;
    std::int64_t level = 0;
    std::string conflictableUserId;
    std::int64_t createdAt = 0;
    std::int64_t expiresAt = 0;
    std::optional<std::int64_t> migratedAt;
    // Wrong passwords since the last lock, the number of locks so far (the back-off
    // exponent) and the end of the current lock.
    std::int64_t failedAttempts = 0;
    std::int64_t lockCount = 0;
    std::int64_t lockedUntil = 0;
};

}  // namespace quorbit::server
