/*
 * Keeps uploads in one SQLite table and guards its single connection with _mutex. Opening sets the
 * durability mode, refuses a newer schema and creates what is lacking. Find, Insert and
 * UpdateState work only inside the function given to Transact, while the other public calls take
 * the lock themselves, directly or through Transact. As the lock is not recursive, that function
 * must not call any of those others.
 */
#include "server/src/MigrationStore.h"

#include "engine/core/Exception.h"

namespace quorbit::server {
namespace {

// The nullable columns are those that a tombstone or a not yet migrated upload leaves empty. The
// text runs at every opening, so each statement must do no harm to an existing table. A changed
// column needs a step of its own, since IF NOT EXISTS leaves an old table as it is.
constexpr const char* Schema = R"sql(
CREATE TABLE IF NOT EXISTS migration (
    migration_id         TEXT PRIMARY KEY NOT NULL,
    password_salt        BLOB,
    password_hash        BLOB,
    password_iterations  INTEGER NOT NULL,
    encrypted_user_data  TEXT,
    upload_app_version   TEXT NOT NULL,
    request_app_version  TEXT NOT NULL,
    level                INTEGER NOT NULL,
    conflictable_user_id TEXT NOT NULL,
    created_at           INTEGER NOT NULL,
    expires_at           INTEGER NOT NULL,
    migrated_at          INTEGER,
    failed_attempts      INTEGER NOT NULL DEFAULT 0,
    lock_count           INTEGER NOT NULL DEFAULT 0,
    locked_until         INTEGER NOT NULL DEFAULT 0
) STRICT;
CREATE INDEX IF NOT EXISTS migration_expires_at ON migration (expires_at);
PRAGMA user_version = 1;
)sql";

// Find reads these columns by position, 0 to 14, so a change of order here must be made there too.
constexpr const char* SelectColumns =
    "SELECT migration_id, password_salt, password_hash, password_iterations, "
    "encrypted_user_data, upload_app_version, request_app_version, level, "
    "conflictable_user_id, created_at, expires_at, migrated_at, failed_attempts, "
    "lock_count, locked_until FROM migration WHERE migration_id = ?1";

}  // namespace

MigrationStore::MigrationStore(const std::string& path)
    : _db(std::make_unique<SqliteDatabase>(path)) {
    // SQLite answers with the mode now in force and not with an error: an in-memory database says
    // "memory" and is turned away here.
    if (_db->QueryText("PRAGMA journal_mode = WAL") != "wal") {
        throw engine::Exception("database " + path + ": WAL mode is not available");
    }
    // Unlike WAL mode, which stays with the file, these two settings belong to the connection and
    // are made at each opening.
    _db->Execute("PRAGMA synchronous = FULL; PRAGMA foreign_keys = ON;");
    const std::string version = _db->QueryText("PRAGMA user_version");
    // A new database reports 0. The check comes before Schema runs, as that would stamp a newer
    // database with version 1.
    if (version != "0" && version != "1") {
        throw engine::Exception("database " + path + " has schema version " + version +
                                ", newer than this server");
    }
    _db->Execute(Schema);
}

void MigrationStore::RequireTransaction() const {
    if (!_inTransaction)
        throw engine::InvalidOperationException("outside a transaction");
}

void MigrationStore::Transact(const std::function<void()>& fn) {
    std::lock_guard lock(_mutex);
    // IMMEDIATE takes the write lock at the start, so what the function reads cannot be changed by
    // another connection before it writes. A failing BEGIN leaves the flag false and needs no
    // rollback.
    _db->Execute("BEGIN IMMEDIATE");
    _inTransaction = true;
    try {
        fn();
        _db->Execute("COMMIT");
        _inTransaction = false;
    } catch (...) {
        _inTransaction = false;
        try {
            _db->Execute("ROLLBACK");
        } catch (...) {
            // The original failure is the one worth reporting.
        }
        throw;
    }
}

std::optional<MigrationRecord> MigrationStore::Find(const std::string& migrationId) {
    RequireTransaction();
    SqliteDatabase::Statement select(*_db, SelectColumns);
    select.Bind(1, migrationId);
    if (!select.Step())
        return std::nullopt;
    MigrationRecord r;
    r.migrationId = select.Text(0);
    r.passwordSalt = select.Blob(1);
    r.passwordHash = select.Blob(2);
    r.passwordIterations = select.Int64(3);
    // NULL is told apart from empty text, because Migrate takes a missing blob as the sign of a
    // tombstone.
    if (!select.IsNull(4))
        r.encryptedUserData = select.Text(4);
    r.uploadAppVersion = select.Text(5);
    r.requestAppVersion = select.Text(6);
    r.level = select.Int64(7);
    r.conflictableUserId = select.Text(8);
    r.createdAt = select.Int64(9);
    r.expiresAt = select.Int64(10);
    if (!select.IsNull(11))
        r.migratedAt = select.Int64(11);
    r.failedAttempts = select.Int64(12);
    r.lockCount = select.Int64(13);
    r.lockedUntil = select.Int64(14);
    return r;
}

// The columns left out start as NULL for migrated_at and 0 for the counters, whatever the record
// holds.
bool MigrationStore::Insert(const MigrationRecord& r) {
    RequireTransaction();
    SqliteDatabase::Statement insert(
        *_db,
        "INSERT INTO migration (migration_id, password_salt, password_hash, "
        "password_iterations, encrypted_user_data, upload_app_version, request_app_version, "
        "level, conflictable_user_id, created_at, expires_at) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)");
    insert.Bind(1, r.migrationId)
        .Bind(2, r.passwordSalt)
        .Bind(3, r.passwordHash)
        .Bind(4, r.passwordIterations)
        .Bind(5, r.encryptedUserData.value_or(std::string()))
        .Bind(6, r.uploadAppVersion)
        .Bind(7, r.requestAppVersion)
        .Bind(8, r.level)
        .Bind(9, r.conflictableUserId)
        .Bind(10, r.createdAt)
        .Bind(11, r.expiresAt);
    return insert.Run();
}

// Password and descriptive columns are left alone. The record should come from a Find in the same
// transaction, as its counters replace the stored ones outright.
void MigrationStore::UpdateState(const MigrationRecord& r) {
    RequireTransaction();
    SqliteDatabase::Statement update(
        *_db,
        "UPDATE migration SET encrypted_user_data = ?2, migrated_at = ?3, failed_attempts = ?4, "
        "lock_count = ?5, locked_until = ?6 WHERE migration_id = ?1");
    update.Bind(1, r.migrationId);
    if (r.encryptedUserData) {
        update.Bind(2, *r.encryptedUserData);
    } else {
        update.BindNull(2);
    }
    if (r.migratedAt) {
        update.Bind(3, *r.migratedAt);
    } else {
        update.BindNull(3);
    }
    update.Bind(4, r.failedAttempts).Bind(5, r.lockCount).Bind(6, r.lockedUntil);
    if (!update.Run())
        throw engine::Exception("migration update refused by the database");
}

std::optional<MigrationStore::Credentials> MigrationStore::FindCredentials(
    const std::string& migrationId) {
    std::lock_guard lock(_mutex);
    SqliteDatabase::Statement select(
        *_db,
        "SELECT password_salt, password_hash, password_iterations FROM migration "
        "WHERE migration_id = ?1");
    select.Bind(1, migrationId);
    if (!select.Step())
        return std::nullopt;
    return Credentials{select.Blob(0), select.Blob(1), select.Int64(2)};
}

std::int64_t MigrationStore::Purge(std::int64_t now, std::int64_t graceWindowSeconds,
                                   std::int64_t tombstoneKeepSeconds) {
    std::int64_t changed = 0;
    Transact([&] {
        // A migrated upload keeps its data for the grace window only; an upload that was
        // never migrated keeps it until it expires. The password hash goes with the data.
        SqliteDatabase::Statement drop(
            *_db,
            "UPDATE migration SET encrypted_user_data = NULL, password_salt = NULL, "
            "password_hash = NULL WHERE encrypted_user_data IS NOT NULL AND "
            "((migrated_at IS NOT NULL AND migrated_at + ?2 <= ?1) OR "
            " (migrated_at IS NULL AND expires_at <= ?1))");
        // With migrated_at 1000 and a grace of 600 the data goes at 1600, the same second from
        // which Migrate answers that the password is used.
        drop.Bind(1, now).Bind(2, graceWindowSeconds);
        drop.Run();
        changed += _db->Changes();
        SqliteDatabase::Statement erase(*_db,
                                        "DELETE FROM migration WHERE expires_at + ?2 <= ?1 AND "
                                        "(migrated_at IS NULL OR migrated_at + ?3 <= ?1)");
        // The second condition protects a late migration: with expires_at 1000, 100 seconds of
        // keeping, migrated_at 990 and a grace of 300, the row stays until 1290 instead of 1100.
        erase.Bind(1, now).Bind(2, tombstoneKeepSeconds).Bind(3, graceWindowSeconds);
        erase.Run();
        changed += _db->Changes();
    });
    return changed;
}

bool MigrationStore::Unlock(const std::string& migrationId) {
    bool found = false;
    Transact([&] {
        SqliteDatabase::Statement update(
            *_db,
            "UPDATE migration SET failed_attempts = 0, lock_count = 0, locked_until = 0 "
            "WHERE migration_id = ?1");
        update.Bind(1, migrationId);
        update.Run();
        // SQLite counts matched rows even if no value changed, so a known id without a lock still
        // gives true.
        found = _db->Changes() > 0;
    });
    return found;
}

std::int64_t MigrationStore::StoredUploadBytes() {
    // SUM skips the NULLs of tombstones and gives NULL itself when nothing is left; COALESCE turns
    // that into a 0 that stoll can read.
    std::lock_guard lock(_mutex);
    // The blobs are Base64, so characters and bytes are the same count.
    return std::stoll(
        _db->QueryText("SELECT COALESCE(SUM(LENGTH(encrypted_user_data)), 0) FROM migration"));
}

std::int64_t MigrationStore::CountUploads() {
    std::lock_guard lock(_mutex);
    // Tombstones count as well, until Purge deletes their rows.
    return std::stoll(_db->QueryText("SELECT COUNT(*) FROM migration"));
}

std::int64_t MigrationStore::CountMigrated() {
    std::lock_guard lock(_mutex);
    return std::stoll(
        _db->QueryText("SELECT COUNT(*) FROM migration WHERE migrated_at IS NOT NULL"));
}

}  // namespace quorbit::server
