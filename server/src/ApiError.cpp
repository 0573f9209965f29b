/*
 * Turns an error code into the HTTP status and JSON body of an answer. StatusOf is the single
 * mapping from code to status; FromStatus goes the other way for errors known only by a bare
 * status, and several statuses collapse into one code there. ToJson writes the code and its
 * parameters but not the status, which callers take from Status().
 */
#include "server/src/ApiError.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace quorbit::server {

ApiError::ApiError(ApiErrorCode code, Parameters parameters)
    : _code(code), _parameters(std::move(parameters)) {}

// The switch names every enumerator and has no default, so a compiler that warns about unhandled
// enumerators can point at a newly added code.
int ApiError::StatusOf(ApiErrorCode code) {
    switch (code) {
        case ApiErrorCode::BadRequest:
        case ApiErrorCode::InvalidJson:
        case ApiErrorCode::FieldMissingOrOutOfLimit:
        case ApiErrorCode::InvalidField:
        case ApiErrorCode::UploadUnreadable:
            return 400;
        case ApiErrorCode::HashMissing:
        case ApiErrorCode::HashMismatch:
            return 401;
        case ApiErrorCode::WrongPassword:
            return 403;
        case ApiErrorCode::NotFound:
        case ApiErrorCode::MigrationNotFound:
            return 404;
        case ApiErrorCode::UploadNewerThanApp:
        case ApiErrorCode::MigrationInProgress:
            return 409;
        case ApiErrorCode::MigrationExpired:
        case ApiErrorCode::PasswordAlreadyUsed:
            return 410;
        case ApiErrorCode::PayloadTooLarge:
            return 413;
        case ApiErrorCode::MigrationLocked:
        case ApiErrorCode::TooManyIssues:
            return 429;
        case ApiErrorCode::UnsupportedMediaType:
            return 415;
        case ApiErrorCode::ServerBusy:
        case ApiErrorCode::UploadStorageFull:
            return 503;
        case ApiErrorCode::InternalError:
            return 500;
    }
    // Reached only by a value cast from outside the enumerators.
    return 500;
}

ApiError ApiError::FromStatus(int status, std::int64_t maxBodyBytes) {
    if (status == 404)
        return ApiError(ApiErrorCode::NotFound);
    if (status == 413)
        return ApiError(ApiErrorCode::PayloadTooLarge, {{"limit_bytes", maxBodyBytes}});
    if (status == 503)
        return ApiError(ApiErrorCode::ServerBusy);
    // Tested after 404 and 413, which lie in this range. The status is not kept: 431 becomes
    // BadRequest, whose Status() is 400.
    if (status >= 400 && status < 500)
        return ApiError(ApiErrorCode::BadRequest);
    return ApiError(ApiErrorCode::InternalError);
}

std::string ApiError::ToJson() const {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("error_code");
    writer.Int(static_cast<std::int32_t>(_code));
    // Written even without parameters: NotFound gives {"error_code":1002,"parameter":{}}.
    writer.Key("parameter");
    writer.StartObject();
    for (const auto& [name, value] : _parameters) {
        // The explicit length keeps names and texts whole even if they hold a null character.
        writer.Key(name.c_str(), static_cast<rapidjson::SizeType>(name.size()));
        if (const auto* number = std::get_if<std::int64_t>(&value)) {
            writer.Int64(*number);
        } else {
            const auto& text = std::get<std::string>(value);
            writer.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
        }
    }
    writer.EndObject();
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace quorbit::server
