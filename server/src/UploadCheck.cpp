/*
 * Decodes an uploaded blob, parses the JSON in it and returns the app version stored there. Bad
 * encoding, bad JSON and a missing or malformed version all end in the same UploadUnreadable
 * error.
 */
#include "server/src/UploadCheck.h"

#include <rapidjson/document.h>

#include "data/TransferBlob.h"
#include "server/src/ApiError.h"
#include "server/src/DottedVersion.h"

namespace quorbit::server {

std::string UploadCheck::ReadAppVersion(std::string_view encryptedUserData) {
    std::string json;
    try {
        json = TransferBlob::Read(encryptedUserData);
    } catch (const std::exception&) {
        throw ApiError(ApiErrorCode::UploadUnreadable);
    }
    rapidjson::Document document;
    // The iterative parser keeps deeply nested input from exhausting the call stack; the other
    // flag rejects invalid UTF-8 in strings.
    document.Parse<rapidjson::kParseValidateEncodingFlag | rapidjson::kParseIterativeFlag>(
        json.data(), json.size());
    if (document.HasParseError() || !document.IsObject()) {
        throw ApiError(ApiErrorCode::UploadUnreadable);
    }
    const auto it = document.FindMember("last_saved_client_app_version");
    if (it == document.MemberEnd() || !it->value.IsString()) {
        throw ApiError(ApiErrorCode::UploadUnreadable);
    }
    // The explicit length keeps any embedded zero character, so the version check sees the whole
    // string.
    std::string version(it->value.GetString(), it->value.GetStringLength());
    if (!DottedVersion::Parse(version))
        throw ApiError(ApiErrorCode::UploadUnreadable);
    return version;
}

}  // namespace quorbit::server
