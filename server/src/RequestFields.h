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

    // Throw ApiError MissingField or InvalidField with the parameter "field".
    std::string String(const char* key) const;
    std::int64_t Int64(const char* key) const;
    // A string field that must also be a dotted app version.
    std::string AppVersion(const char* key) const;

private:
    const rapidjson::Value& Field(const char* key) const;
    rapidjson::Document _document;
};

}  // namespace quorbit::server
