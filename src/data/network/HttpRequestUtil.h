// The plain GET of the static content server (the app-condition file at login): one try
// with a 30-second time-out; an answer only for status 200. It never throws and never
// touches the blocker or the loading layer; the caller does.
#pragma once

#include <optional>
#include <string>

#include "data/network/HttpResponseData.h"
#include "engine/core/Task.h"

namespace quorbit {

class HttpRequestUtil {
public:
    static constexpr const char* DateHeader = "Date";
    static constexpr const char* LastModifiedHeader = "Last-Modified";

    static engine::Task<std::optional<HttpResponseData>> Get(std::string url);
    // The time-out: 30 s, or server.get_timeout_seconds of the settings (tests).
    static int TimeoutSeconds();
};

}  // namespace quorbit
