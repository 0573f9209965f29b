/*
 * Parses a request body once in the constructor, then answers typed look-ups from that tree.
 * String and Int64 find the member through Field and check its JSON type; the range, player id and
 * version look-ups build on those two, so a missing key or wrong type is refused before a limit is
 * tested.
 */
#include "server/src/RequestFields.h"

#include "server/src/ApiError.h"
#include "server/src/DottedVersion.h"

namespace quorbit::server {

RequestFields::RequestFields(std::string_view body) {
    // The iterative parser keeps its state on the heap, so deeply nested input cannot exhaust the
    // call stack.
    _document.Parse<rapidjson::kParseValidateEncodingFlag | rapidjson::kParseIterativeFlag>(
        body.data(), body.size());
    // FindMember needs an object, so valid JSON such as [1] is refused here as well.
    if (_document.HasParseError() || !_document.IsObject()) {
        throw ApiError(ApiErrorCode::InvalidJson);
    }
}

const rapidjson::Value& RequestFields::Field(const char* key) const {
    // Of duplicate keys the first counts. A null value is found here and fails the caller's type
    // check.
    const auto it = _document.FindMember(key);
    if (it == _document.MemberEnd())
        throw ApiError(ApiErrorCode::FieldMissingOrOutOfLimit, {{"field", key}});
    return it->value;
}

std::string RequestFields::String(const char* key) const {
    const auto& value = Field(key);
    if (!value.IsString())
        throw ApiError(ApiErrorCode::InvalidField, {{"field", key}});
    return std::string(value.GetString(), value.GetStringLength());
}

std::int64_t RequestFields::Int64(const char* key) const {
    const auto& value = Field(key);
    // 3.0 and 1e3 are numbers but not integers; RapidJSON reports them as doubles.
    if (!value.IsInt64())
        throw ApiError(ApiErrorCode::InvalidField, {{"field", key}});
    return value.GetInt64();
}

std::int64_t RequestFields::Int64InRange(const char* key, std::int64_t minimum,
                                         std::int64_t maximum) const {
    const std::int64_t value = Int64(key);
    if (value < minimum || value > maximum)
        throw ApiError(ApiErrorCode::FieldMissingOrOutOfLimit, {{"field", key}});
    return value;
}

std::string RequestFields::PlayerId(const char* key) const {
    std::string text = String(key);
    const bool wellFormed =
        text.size() == 32 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
    if (!wellFormed)
        throw ApiError(ApiErrorCode::FieldMissingOrOutOfLimit, {{"field", key}});
    return text;
}

std::string RequestFields::AppVersion(const char* key) const {
    std::string text = String(key);
    // Length goes first: 33 characters answer FieldMissingOrOutOfLimit even when the text is no
    // version.
    if (text.size() > MaxAppVersionLength)
        throw ApiError(ApiErrorCode::FieldMissingOrOutOfLimit, {{"field", key}});
    if (!DottedVersion::Parse(text))
        throw ApiError(ApiErrorCode::InvalidField, {{"field", key}});
    return text;
}

}  // namespace quorbit::server
