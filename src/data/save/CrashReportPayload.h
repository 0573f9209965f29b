// The one builder of every crash-report copy of a player text. The migration id and
// password never leave the device this way: they are dropped from the JSON, or scrubbed
// from the raw text when it does not parse.
#pragma once

#include <string>
#include <string_view>

namespace quorbit {

class CrashReportPayload {
public:
    static constexpr const char* MigrationIdKey = "issued_migration_id";
    static constexpr const char* MigrationPasswordKey = "issued_migration_password";

    // The text without the two secrets.
    static std::string Redact(std::string_view text);
    // The redacted text in transfer-blob form (compressed, encrypted, Base64).
    static std::string Build(std::string_view text);
};

}  // namespace quorbit
