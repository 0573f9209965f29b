// An error answer of quorbit-server: an HTTP status, a code the game turns into the text
// "api_error_{code}", and the values of that text's placeholders. Every error the server
// gives, its own and the HTTP library's, leaves as one of these.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace quorbit::server {

// Codes are 32-bit and never 0. server/README.md lists them with their parameters.
enum class ApiErrorCode : std::int32_t {
    BadRequest = 1001,
    NotFound = 1002,
    PayloadTooLarge = 1003,
    InvalidJson = 1004,
    // A field is missing, or breaks its limit (length, form or range).
    FieldMissingOrOutOfLimit = 1005,
    // A field has the wrong JSON type, or app_version is not a dotted version.
    InvalidField = 1006,
    HashMissing = 1007,
    HashMismatch = 1008,
    // Too many connections (from this address or in all), or the request bytes the
    // server holds are at their limit; sent with Retry-After.
    ServerBusy = 1009,
    // The body is not declared as application/json.
    UnsupportedMediaType = 1010,
    // Too many issue calls from this address in the last minute; sent with Retry-After.
    TooManyIssues = 1011,
    UploadUnreadable = 2001,
    // The stored uploads are at their quota: no new upload is taken for now.
    UploadStorageFull = 2002,
    MigrationNotFound = 3001,
    MigrationExpired = 3002,
    WrongPassword = 3003,
    MigrationLocked = 3004,
    PasswordAlreadyUsed = 3005,
    UploadNewerThanApp = 3006,
    MigrationInProgress = 3007,
    // Deliberately without a text of its own: the game shows "api_error_default".
    InternalError = 9001,
};

class ApiError {
public:
    using Value = std::variant<std::int64_t, std::string>;
    using Parameters = std::vector<std::pair<std::string, Value>>;

    ApiError(ApiErrorCode code, Parameters parameters = {});

    // The status of a code (400, 401, 403, 404, 409, 410, 413, 415, 429, 500, 503).
    static int StatusOf(ApiErrorCode code);
    // The error a bare HTTP status stands for (404, 413, 503, other 4xx, other 5xx).
    static ApiError FromStatus(int status, std::int64_t maxBodyBytes);

    // Sent as the Retry-After header (seconds); 0 sends none.
    ApiError& RetryAfter(std::int64_t seconds) {
        _retryAfterSeconds = seconds;
        return *this;
    }
    std::int64_t RetryAfterSeconds() const { return _retryAfterSeconds; }

    ApiErrorCode Code() const { return _code; }
    int Status() const { return StatusOf(_code); }
    const Parameters& ParameterList() const { return _parameters; }

    // {"error_code": 3003, "parameter": {"remaining_tries": 4}}
    std::string ToJson() const;

private:
    ApiErrorCode _code;
    Parameters _parameters;
    std::int64_t _retryAfterSeconds = 0;
};

}  // namespace quorbit::server
