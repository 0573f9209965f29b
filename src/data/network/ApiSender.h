// Sending an API call with the standard error popups, the part of the scene model's
// services that every screen's API call goes through. A failure never reaches the
// screen: the player sees "api_error_title" with the server's message or the connection
// text, and the result is false.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "data/network/ApiRequest.h"

namespace quorbit::Network {

class ApiSender {
public:
    using OnSuccess = std::function<void(const ApiRequest&)>;
    // After the player closed the error popup; an empty error when the answer carried none.
    using OnConfirmFail = std::function<void(const std::optional<ApiResponseSchema::Error>&)>;

    template <class T>
    static engine::Task<bool> SendApiInternal(ApiType apiType, const T& requestBody,
                                              OnSuccess onSuccess,
                                              OnConfirmFail onConfirmFail = {}) {
        auto request = ApiRequest::Create(apiType, requestBody);
        co_return co_await SendCreated(std::move(request), std::move(onSuccess),
                                       std::move(onConfirmFail));
    }
    static engine::Task<bool> SendApiInternal(ApiType apiType, OnSuccess onSuccess,
                                              OnConfirmFail onConfirmFail = {}) {
        return SendApiInternal(apiType, ApiRequestSchema::Null{}, std::move(onSuccess),
                               std::move(onConfirmFail));
    }

    static std::string ParseApiError(const std::optional<ApiResponseSchema::Error>& error);
    static std::string ReplaceApiErrorParameter(const ApiResponseSchema::Error& error,
                                                std::string source);
    static void OpenCommonApiErrorPopup(OnConfirmFail onConfirmFail);

    // Whether a 200 answer holds what its call promises (an id and a password, a blob).
    static bool IsCompleteSuccess(const ApiRequest& request);

private:
    static engine::Task<bool> SendCreated(std::unique_ptr<ApiRequest> request, OnSuccess onSuccess,
                                          OnConfirmFail onConfirmFail);
};

}  // namespace quorbit::Network
