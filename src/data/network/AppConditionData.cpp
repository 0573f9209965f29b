/*
 * Reads the app-condition array and hands out its first record, in one form that throws and one
 * that turns a std::exception into no value.
 */
#include "data/network/AppConditionData.h"

#include "data/json/JsonConvert.h"

namespace quorbit {

AppConditionData AppConditionData::CreateAppConditionData(std::string_view responseBodyJson) {
    const auto records = JsonConvert::Deserialize<std::vector<AppConditionData>>(responseBodyJson);
    // Calling front() on an empty vector is undefined, so "[]" must be refused first.
    if (records.empty())
        throw JsonError({}, "the app-condition file holds no record");
    return records.front();
}

std::optional<AppConditionData> AppConditionData::TryCreate(std::string_view responseBodyJson) {
    try {
        return CreateAppConditionData(responseBodyJson);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace quorbit
