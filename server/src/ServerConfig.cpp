/*
 * Builds the server's configuration from a settings object. The hash key is checked first; then
 * each limit goes through Positive, which checks it in the unit of the settings file and scales it
 * to the unit of the field, and the proxy list goes through Addresses. The first bad value throws,
 * so a caller never receives a partly filled configuration.
 */
#include "server/src/ServerConfig.h"

#include "core/Settings.h"
#include "data/network/RequestHash.h"
#include "engine/core/Exception.h"
#include "server/src/ClientAddress.h"

namespace quorbit::server {
namespace {

// The range is checked before scaling, so the minimum, the fallback and the error text are all in
// the file's unit. The INT32_MAX ceiling also keeps the product within 64 bits: with the largest
// scale used here, 1024 * 1024, it stays below 2^51. A minimum of 0 lets zero through.
std::int64_t Positive(const Settings& settings, const char* key, std::int64_t fallback,
                      std::int64_t minimum, std::int64_t scale = 1) {
    const std::int64_t value = settings.GetInt(std::string("quorbit_server.") + key, fallback);
    if (value < minimum || value > INT32_MAX) {
        throw engine::Exception("settings " + settings.SourceName() + ": 'quorbit_server." + key +
                                "' must be between " + std::to_string(minimum) + " and " +
                                std::to_string(INT32_MAX));
    }
    return value * scale;
}

// The listed proxies, each an exact IPv4 or IPv6 address (no ranges, no names).
std::vector<std::string> Addresses(const Settings& settings, const char* key) {
    const std::string path = std::string("quorbit_server.") + key;
    std::vector<std::string> addresses;
    // A missing key is not an error: it gives an empty list, which means that no proxy is trusted.
    if (!settings.Has(path))
        return addresses;
    for (const std::string& text : settings.GetStringList(path)) {
        const auto address = CanonicalAddress(text);
        if (!address) {
            throw engine::Exception("settings " + settings.SourceName() + ": '" + path +
                                    "' must list IP addresses; '" + text + "' is not one");
        }
        // The canonical form is stored, not the text as written, because that is the form
        // trustedProxies promises.
        addresses.push_back(*address);
    }
    return addresses;
}

}  // namespace

ServerConfig ServerConfig::FromSettings(const Settings& settings) {
    ServerConfig config;
    config.requestHashKey = settings.GetString("server.request_hash_key");
    if (!Network::RequestHash::IsValidKey(config.requestHashKey)) {
        throw engine::Exception("settings " + settings.SourceName() +
                                ": 'server.request_hash_key' must be 32 ASCII letters and digits");
    }
    // No scale is passed, so the setting and its minimum of 1024 are plain bytes.
    config.maxBodyBytes = Positive(settings, "max_body_bytes", config.maxBodyBytes, 1024);
    config.graceWindowSeconds =
        Positive(settings, "grace_window_seconds", config.graceWindowSeconds, 0);
    // The fallback is in days, not taken from the field, because Positive scales it as well: 30 *
    // 86400 = 2592000 seconds, the same as the field's default.
    config.uploadKeepSeconds = Positive(settings, "upload_keep_days", 30, 1, 86400);
    config.tombstoneKeepSeconds = Positive(settings, "tombstone_keep_days", 30, 0, 86400);
    config.lockoutMaxTries = Positive(settings, "lockout_max_tries", config.lockoutMaxTries, 1);
    // Minutes in the file, seconds in the field: 15 becomes 900.
    config.lockoutBaseSeconds = Positive(settings, "lockout_base_minutes", 15, 1, 60);
    config.lockoutMaxSeconds = Positive(settings, "lockout_max_minutes", 24 * 60, 1, 60);
    config.passwordHashIterations =
        Positive(settings, "password_hash_iterations", config.passwordHashIterations, 1000);
    config.workerThreads = Positive(settings, "worker_threads", config.workerThreads, 2);
    config.keepAliveSeconds = Positive(settings, "keep_alive_seconds", config.keepAliveSeconds, 1);
    config.requestDeadlineSeconds =
        Positive(settings, "request_deadline_seconds", config.requestDeadlineSeconds, 1);
    config.maxConnectionsPerAddress =
        Positive(settings, "max_connections_per_address", config.maxConnectionsPerAddress, 1);
    config.maxConnections = Positive(settings, "max_connections", config.maxConnections, 16);
    // The minimum of 8 is in MiB; the fallback of 256 becomes 268435456 bytes.
    config.maxBufferedBytes = Positive(settings, "max_buffered_mib", 256, 8, 1024 * 1024);
    config.trustedProxies = Addresses(settings, "trusted_proxies");
    config.issuesPerMinute = Positive(settings, "issues_per_minute", config.issuesPerMinute, 1);
    config.maxStoredUploadBytes = Positive(settings, "max_stored_upload_mib", 4096, 1, 1024 * 1024);
    config.maxLevel = Positive(settings, "max_level", config.maxLevel, 1);
    config.purgeIntervalSeconds =
        Positive(settings, "purge_interval_seconds", config.purgeIntervalSeconds, 1);
    config.faultHoldSeconds = Positive(settings, "fault_hold_seconds", config.faultHoldSeconds, 1);
    return config;
}

}  // namespace quorbit::server
