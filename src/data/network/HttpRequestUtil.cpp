/*
 * Makes one GET through the shared client and returns the headers and body, or no value for an
 * exception, a failed transfer or a status other than 200.
 */
#include "data/network/HttpRequestUtil.h"

#include "core/Settings.h"
#include "data/network/NetworkClient.h"
#include "engine/core/Log.h"

namespace quorbit {

int HttpRequestUtil::TimeoutSeconds() {
    return static_cast<int>(Settings::Instance().GetInt("server.get_timeout_seconds", 30));
}

engine::Task<std::optional<HttpResponseData>> HttpRequestUtil::Get(std::string url) {
    engine::HttpResponse response;
    // The try spans the co_await too, so an exception that comes out of the awaited send is also
    // logged and ends as no value.
    try {
        engine::HttpRequest request;
        request.method = engine::HttpMethod::Get;
        request.url = std::move(url);
        request.timeout = std::chrono::seconds(TimeoutSeconds());
        response = co_await Network::NetworkClient::Shared().Send(std::move(request));
    } catch (const std::exception& error) {
        engine::Log::Warning(std::string("GET failed: ") + error.what());
        co_return std::nullopt;
    }
    if (response.result != engine::HttpResult::Success || response.statusCode != 200) {
        co_return std::nullopt;
    }
    HttpResponseData::HeaderMap headers;
    // The map compares names without case and emplace keeps the first entry, so a "date" after a
    // "Date" is dropped.
    for (auto& [name, value] : response.headers)
        headers.emplace(std::move(name), std::move(value));
    co_return HttpResponseData(std::move(headers), std::move(response.body));
}

}  // namespace quorbit
