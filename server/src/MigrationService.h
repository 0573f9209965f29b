// The rules of the two migration calls, apart from HTTP. Issue stores a checked upload
// under a new id and one-time password. Migrate hands the upload back once, and again
// for a grace window to the same id and password, so that a lost answer or a failed
// write on the new device never loses the player's data. Wrong passwords lock the id
// with a back-off; a migrate that is already being answered for an id turns others away.
#pragma once

#include <climits>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_set>

#include "server/src/Clock.h"
#include "server/src/MigrationStore.h"
#include "server/src/ServerConfig.h"

namespace quorbit::server {

class MigrationService {
public:
    struct IssueRequest {
        std::string encryptedUserData;
        std::string appVersion;
        std::int64_t level = 0;
        std::string conflictableUserId;
    };
    struct IssueResult {
        std::string migrationId;
        std::string migrationPassword;
    };
    struct MigrateRequest {
        std::string migrationId;
        std::string migrationPassword;
        std::string appVersion;
    };

    MigrationService(MigrationStore& store, const Clock& clock, const ServerConfig& config);

    // Both throw ApiError for every refusal; nothing is changed by a refused issue.
    IssueResult Issue(const IssueRequest& request);
    // The transfer blob byte for byte.
    std::string Migrate(const MigrateRequest& request);

    std::int64_t Purge();

    // Where the service says what an operator should know (the upload quota is reached);
    // at most once a minute of the service's clock.
    void SetNotice(std::function<void(const std::string&)> notice) { _notice = std::move(notice); }

    // Tests: runs while a migrate holds its claim on the id, before its transaction.
    void SetClaimHook(std::function<void()> hook) { _claimHook = std::move(hook); }

private:
    class Claim;
    MigrationStore& _store;
    const Clock& _clock;
    const ServerConfig& _config;
    std::mutex _claimMutex;
    std::unordered_set<std::string> _claimed;
    std::function<void()> _claimHook;
    std::function<void(const std::string&)> _notice;
    // The stored upload bytes, read from the database at the first issue and after
    // every purge; the quota check and the insert happen under the same lock.
    std::mutex _quotaMutex;
    std::int64_t _storedBytes = -1;
    std::int64_t _lastQuotaNotice = INT64_MIN;
};

}  // namespace quorbit::server
