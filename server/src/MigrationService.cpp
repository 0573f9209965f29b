/*
 * Carries out issuing and migrating on top of the store, with two locks of its own. Issuing
 * derives the password hash, then checks the quota and inserts under _quotaMutex. Migrating claims
 * the id under _claimMutex, verifies the password outside the database, then decides the rest in
 * one transaction on a freshly read record. Since _quotaMutex is taken before the store's own
 * lock, code running inside a transaction must not take it.
 */
#include "server/src/MigrationService.h"

#include <algorithm>
#include <optional>

#include "server/src/ApiError.h"
#include "server/src/DottedVersion.h"
#include "server/src/MigrationCode.h"
#include "server/src/PasswordHash.h"
#include "server/src/UploadCheck.h"

namespace quorbit::server {

// Marks an id as being answered for the life of one migrate request.
class MigrationService::Claim {
public:
    Claim(MigrationService& service, std::string id) : _service(service), _id(std::move(id)) {
        // The insert reports whether the id was new to the set, so of several requests for one id
        // exactly one holds it.
        std::lock_guard lock(_service._claimMutex);
        _held = _service._claimed.insert(_id).second;
    }
    ~Claim() {
        // A claim that was not held must leave the set alone, or a turned-away request would free
        // the id while the first is still working on it.
        if (!_held)
            return;
        std::lock_guard lock(_service._claimMutex);
        _service._claimed.erase(_id);
    }
    Claim(const Claim&) = delete;
    Claim& operator=(const Claim&) = delete;
    bool Held() const { return _held; }

private:
    MigrationService& _service;
    std::string _id;
    bool _held = false;
};

MigrationService::MigrationService(MigrationStore& store, const Clock& clock,
                                   const ServerConfig& config)
    : _store(store), _clock(clock), _config(config) {}

MigrationService::IssueResult MigrationService::Issue(const IssueRequest& request) {
    MigrationRecord record;
    record.uploadAppVersion = UploadCheck::ReadAppVersion(request.encryptedUserData);
    record.encryptedUserData = request.encryptedUserData;
    record.requestAppVersion = request.appVersion;
    record.level = request.level;
    record.conflictableUserId = request.conflictableUserId;

    const std::string password = MigrationCode::NewPassword();
    // Derived before _quotaMutex is taken, so that the slow work of one issue does not hold up the
    // others.
    const PasswordHash hash = PasswordHash::Create(password, _config.passwordHashIterations);
    record.passwordSalt = hash.Salt();
    record.passwordHash = hash.Hash();
    record.passwordIterations = hash.Iterations();

    const auto size = static_cast<std::int64_t>(request.encryptedUserData.size());
    std::lock_guard quota(_quotaMutex);
    if (_storedBytes < 0)
        _storedBytes = _store.StoredUploadBytes();
    // An upload that fills the quota exactly still fits: with 900 of 1000 bytes stored, 100 more
    // pass and 101 are refused.
    if (_storedBytes + size > _config.maxStoredUploadBytes) {
        const std::int64_t now = _clock.NowUnixSeconds();
        // INT64_MIN is tested first because subtracting it from the clock would overflow. The
        // notice runs under _quotaMutex, so it must not call Issue or Purge.
        if (_notice && (_lastQuotaNotice == INT64_MIN || now - _lastQuotaNotice >= 60)) {
            _lastQuotaNotice = now;
            _notice("upload quota reached: " + std::to_string(_storedBytes) + " of " +
                    std::to_string(_config.maxStoredUploadBytes) +
                    " bytes stored; new issues are refused (2002) until uploads expire");
        }
        throw ApiError(ApiErrorCode::UploadStorageFull);
    }
    // An id clash is a one-in-billions event; a new id is drawn for it.
    for (int attempt = 0; attempt < 8; ++attempt) {
        record.migrationId = MigrationCode::NewId();
        record.createdAt = _clock.NowUnixSeconds();
        record.expiresAt = record.createdAt + _config.uploadKeepSeconds;
        bool inserted = false;
        _store.Transact([&] { inserted = _store.Insert(record); });
        if (inserted) {
            _storedBytes += size;
            return IssueResult{record.migrationId, password};
        }
    }
    throw ApiError(ApiErrorCode::InternalError);
}

std::string MigrationService::Migrate(const MigrateRequest& request) {
    const std::string id = MigrationCode::Normalize(request.migrationId);
    const std::string password = MigrationCode::Normalize(request.migrationPassword);
    const auto appVersion = DottedVersion::Parse(request.appVersion);
    if (!appVersion)
        throw ApiError(ApiErrorCode::InvalidField, {{"field", "app_version"}});
    if (!MigrationCode::IsWellFormedId(id))
        throw ApiError(ApiErrorCode::MigrationNotFound);

    // The claim lasts to the end of the method, throws included, so guesses at one id are answered
    // one at a time.
    const Claim claim(*this, id);
    if (!claim.Held())
        throw ApiError(ApiErrorCode::MigrationInProgress);

    // The hash is fixed at issue, so it is checked before the transaction: the slow
    // key derivation must not hold the database for every other request.
    const auto credentials = _store.FindCredentials(id);
    if (!credentials)
        throw ApiError(ApiErrorCode::MigrationNotFound);
    const bool passwordMatches =
        !credentials->hash.empty() &&
        PasswordHash(credentials->salt, credentials->hash, credentials->iterations)
            .Verify(password);
    if (_claimHook)
        _claimHook();

    // Refusals are carried out in this variable instead of thrown, because a throw inside Transact
    // rolls back and would undo the failed-try count and the lock.
    std::optional<ApiError> refusal;
    std::string blob;
    _store.Transact([&] {
        auto record = _store.Find(id);
        if (!record) {
            refusal = ApiError(ApiErrorCode::MigrationNotFound);
            return;
        }
        const std::int64_t now = _clock.NowUnixSeconds();
        // A tombstone keeps no data and no password hash: nothing is left to protect.
        if (!record->encryptedUserData) {
            refusal = ApiError(record->migratedAt ? ApiErrorCode::PasswordAlreadyUsed
                                                  : ApiErrorCode::MigrationExpired);
            return;
        }
        // Expiry matters only until the first success; after that the grace window decides, even
        // past expiresAt.
        if (!record->migratedAt && now >= record->expiresAt) {
            refusal = ApiError(ApiErrorCode::MigrationExpired);
            return;
        }
        // Rounds up and reads lockedUntil when called: 1 second left gives 1 minute, 61 give 2.
        // The second use below thus sees the lock just set.
        const auto minutesLeft = [&] { return (record->lockedUntil - now + 59) / 60; };
        // Tested before the password result, so during a lock a right password gets the same
        // answer as a wrong one and no try is counted.
        if (record->lockedUntil > now) {
            refusal = ApiError(ApiErrorCode::MigrationLocked, {{"minutes", minutesLeft()}});
            return;
        }
        if (!passwordMatches) {
            record->failedAttempts += 1;
            if (record->failedAttempts >= _config.lockoutMaxTries) {
                // 15 minutes, then 30, 60, ... up to the configured ceiling.
                const std::int64_t shift = std::min<std::int64_t>(record->lockCount, 20);
                // With a base of 900 seconds, a lockCount of 0 gives 900, 1 gives 1800 and 2 gives
                // 3600. The cap of 20 on the shift keeps a long series of locks from pushing the
                // value out of range.
                const std::int64_t seconds =
                    std::min(_config.lockoutBaseSeconds << shift, _config.lockoutMaxSeconds);
                record->lockCount += 1;
                record->failedAttempts = 0;
                record->lockedUntil = now + seconds;
                refusal = ApiError(ApiErrorCode::MigrationLocked, {{"minutes", minutesLeft()}});
            } else {
                refusal = ApiError(
                    ApiErrorCode::WrongPassword,
                    {{"remaining_tries", _config.lockoutMaxTries - record->failedAttempts}});
            }
            _store.UpdateState(*record);
            return;
        }
        if (record->migratedAt && now >= *record->migratedAt + _config.graceWindowSeconds) {
            refusal = ApiError(ApiErrorCode::PasswordAlreadyUsed);
            return;
        }
        // A newer save cannot be loaded by this app; the password stays usable for an
        // updated app.
        const auto uploadVersion = DottedVersion::Parse(record->uploadAppVersion);
        if (!uploadVersion || uploadVersion->Compare(*appVersion) > 0) {
            refusal = ApiError(ApiErrorCode::UploadNewerThanApp,
                               {{"upload_app_version", record->uploadAppVersion}});
        }
        // The right password clears the counters even when the version is refused; migratedAt is
        // not set then, so a refused app does not start the grace window.
        record->failedAttempts = 0;
        record->lockCount = 0;
        // Set once: a repeat within the grace window must not move its start.
        if (!refusal && !record->migratedAt)
            record->migratedAt = now;
        _store.UpdateState(*record);
        if (!refusal)
            blob = *record->encryptedUserData;
    });
    if (refusal)
        throw *refusal;
    return blob;
}

std::int64_t MigrationService::Purge() {
    const std::int64_t changed = _store.Purge(_clock.NowUnixSeconds(), _config.graceWindowSeconds,
                                              _config.tombstoneKeepSeconds);
    std::lock_guard quota(_quotaMutex);
    // Counted afresh from the database, since the store reports changed rows and not the bytes
    // they held.
    _storedBytes = _store.StoredUploadBytes();
    return changed;
}

}  // namespace quorbit::server
