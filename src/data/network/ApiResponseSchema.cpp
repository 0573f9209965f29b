/*
 * Turns the JSON body of a failed call into an Error. It reads the members by hand because a
 * parameter value may be of several kinds. A missing or null field leaves its member empty, while
 * a present one of the wrong type throws JsonError, so a caller can tell "no code" from a broken
 * body.
 */
#include "data/network/ApiResponseSchema.h"

#include "data/json/JsonConvert.h"

namespace quorbit::Network::ApiResponseSchema {

Error Error::FromJson(std::string_view text) {
    const rapidjson::Document document = JsonConvert::Parse(text);
    if (!document.IsObject())
        throw JsonError({}, "an error body must be an object");
    Error error;
    if (const auto code = document.FindMember("error_code"); code != document.MemberEnd()) {
        if (code->value.IsInt()) {
            error.error_code = code->value.GetInt();
        } else if (!code->value.IsNull()) {
            throw JsonError({"error_code"}, "must be a 32-bit integer");
        }
    }
    if (const auto map = document.FindMember("parameter"); map != document.MemberEnd()) {
        if (map->value.IsObject()) {
            for (const auto& entry : map->value.GetObject()) {
                Value value;
                // Kinds not tested here, such as null, true, 1.5 or a nested object, leave the
                // value as monostate; the name is kept all the same.
                if (entry.value.IsInt64()) {
                    value = entry.value.GetInt64();
                } else if (entry.value.IsString()) {
                    value = std::string(entry.value.GetString(), entry.value.GetStringLength());
                }
                error.parameter.emplace_back(
                    std::string(entry.name.GetString(), entry.name.GetStringLength()),
                    std::move(value));
            }
        } else if (!map->value.IsNull()) {
            throw JsonError({"parameter"}, "must be an object");
        }
    }
    return error;
}

}  // namespace quorbit::Network::ApiResponseSchema
