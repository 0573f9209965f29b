// The JSON object of an API request body, with typed look-ups that answer a missing or
// mistyped field with the matching error.
#pragma once

#include <rapidjson/document.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace quorbit::server {

class RequestFields {
public:
    // Throws ApiError InvalidJson when the text is not valid UTF-8 JSON holding an object.
    explicit RequestFields(std::string_view body);

    // The longest app_version taken.
    static constexpr std::size_t MaxAppVersionLength = 32;

    // Throw ApiError FieldMissingOrOutOfLimit (missing, or outside its limit) or
    // InvalidField (wrong JSON type) with the parameter "field".
    std::string String(const char* key) const;
    std::int64_t Int64(const char* key) const;
    std::int64_t Int64InRange(const char* key, std::int64_t minimum, std::int64_t maximum) const;
    // The game's player id: exactly 32 lower-case hexadecimal digits.
    std::string PlayerId(const char* key) const;
    // A dotted app version (2 to 4 parts) of at most MaxAppVersionLength characters.
    std::string AppVersion(const char* key) const;

private:
    const rapidjson::Value& Field(const char* key) const;
    rapidjson::Document _document;
};

}  // namespace quorbit::server
