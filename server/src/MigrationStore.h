// The SQLite database of uploads. It runs in WAL mode with synchronous FULL, so an
// answered request is on the disk. Every change happens inside Transact, one
// transaction per request; the server's threads take turns on one connection.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "server/src/MigrationRecord.h"
#include "server/src/SqliteDatabase.h"

namespace quorbit::server {

class MigrationStore {
public:
    explicit MigrationStore(const std::string& path);

    // Runs fn inside BEGIN IMMEDIATE ... COMMIT; an exception rolls back and goes on.
    void Transact(const std::function<void()>& fn);

    // Only inside Transact.
    std::optional<MigrationRecord> Find(const std::string& migrationId);
    // False when the id exists already.
    bool Insert(const MigrationRecord& record);
    // Writes the changeable state: data, migration time and the lock-out counters.
    void UpdateState(const MigrationRecord& record);

    // A read of the password hash outside any transaction (it never changes).
    struct Credentials {
        std::vector<std::uint8_t> salt;
        std::vector<std::uint8_t> hash;
        std::int64_t iterations = 0;
    };
    std::optional<Credentials> FindCredentials(const std::string& migrationId);

    // Drops the data of uploads that can no longer be migrated and deletes old
    // tombstones. Returns the number of rows changed or deleted.
    std::int64_t Purge(std::int64_t now, std::int64_t graceWindowSeconds,
                       std::int64_t tombstoneKeepSeconds);
    // Clears the lock-out of an id (admin). False when the id is unknown.
    bool Unlock(const std::string& migrationId);

    // The bytes of every upload still kept (tombstones keep none); not inside Transact.
    std::int64_t StoredUploadBytes();

    // Counts for tests and the load test.
    std::int64_t CountUploads();
    std::int64_t CountMigrated();

private:
    void RequireTransaction() const;
    std::mutex _mutex;
    std::unique_ptr<SqliteDatabase> _db;
    bool _inTransaction = false;
};

}  // namespace quorbit::server
