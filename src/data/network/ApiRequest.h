// One signed API call: built by Create, sent by Send, read, then disposed. The loading
// layer is raised from Create to Dispose and the touch blocker during Send, in pairs, so
// every path out leaves both as they were. Neither Create nor Send throws: a call that
// cannot even be built behaves as one that found no network.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "data/json/JsonConvert.h"
#include "data/network/ApiInfo.h"
#include "data/network/ApiRequestSchema.h"
#include "data/network/ApiResponseSchema.h"
#include "engine/core/Task.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"

namespace quorbit::Network {

class ApiRequest {
public:
    template <class T>
    static std::unique_ptr<ApiRequest> Create(ApiType apiType, const T& requestBody) {
        std::string body;
        std::string failure;
        try {
            body = JsonConvert::Serialize(requestBody);
        } catch (const std::exception& error) {
            failure = error.what();
        }
        return Build(apiType, std::move(body), std::move(failure));
    }
    // A call without a body ("{}" for a POST).
    static std::unique_ptr<ApiRequest> Create(ApiType apiType) {
        return Create(apiType, ApiRequestSchema::Null{});
    }

    ~ApiRequest();
    ApiRequest(const ApiRequest&) = delete;
    ApiRequest& operator=(const ApiRequest&) = delete;

    engine::Task<void> Send();

    std::optional<std::int64_t> StatusCode() const;
    bool IsNetworkError() const;
    bool IsHttpError() const;
    std::string Error() const;

    // No value when there is no answer or its body is empty; otherwise the body read as
    // T (throws JsonError when it is not a T).
    template <class T>
    std::optional<T> DeserializeResponse() const {
        if (!_response || _response->body.empty())
            return std::nullopt;
        if constexpr (std::is_same_v<T, ApiResponseSchema::Error>) {
            return ApiResponseSchema::Error::FromJson(_response->body);
        } else {
            return JsonConvert::Deserialize<T>(_response->body);
        }
    }

    void Dispose();

    ApiType Type() const { return _type; }
    const std::string& Url() const { return _request.url; }
    const std::string& BodyText() const { return _request.body; }
    const engine::HttpRequest& Request() const { return _request; }

    static int RequestingCount() { return _requestingCount; }
    // The time-out: Constant::Server::ApiRequestTimeout, or
    // server.api_request_timeout_seconds of the settings (tests).
    static int TimeoutSeconds();

private:
    ApiRequest(ApiType type) : _type(type) {}
    static std::unique_ptr<ApiRequest> Build(ApiType apiType, std::string body,
                                             std::string failure);

    ApiType _type;
    engine::HttpRequest _request;
    // Why there is no request to send (empty when there is one).
    std::string _failure;
    std::optional<engine::HttpResponse> _response;
    bool _sending = false;
    bool _disposed = false;
    static inline int _requestingCount = 0;
};

}  // namespace quorbit::Network
