/*
 * Builds an API request, sends it through the shared NetworkClient and keeps the outcome for the
 * accessors. Errors while building or sending end up as text in _failure instead of reaching the
 * caller. The loading layer raised by Build is lowered by Dispose, while Send raises and lowers
 * its own layer and blocker around the wait.
 */
#include "data/network/ApiRequest.h"

#include "core/Constant.h"
#include "core/Settings.h"
#include "data/network/NetworkClient.h"
#include "data/network/NetworkUi.h"
#include "data/network/RequestHash.h"
#include "data/network/UrlManager.h"
#include "engine/core/Log.h"

namespace quorbit::Network {

int ApiRequest::TimeoutSeconds() {
    return static_cast<int>(Settings::Instance().GetInt("server.api_request_timeout_seconds",
                                                        Constant::Server::ApiRequestTimeout));
}

std::unique_ptr<ApiRequest> ApiRequest::Build(ApiType apiType, std::string body,
                                              std::string failure) {
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<ApiRequest> call(new ApiRequest(apiType));
    try {
        // Throwing a serialization failure here sends it down the same path as a bad URL or an
        // unknown type.
        if (!failure.empty())
            throw engine::Exception(failure);
        const ApiInfo& info = ApiInfo::Of(apiType);
        auto& request = call->_request;
        request.url = UrlManager::Api() + info.ServerPath;
        request.timeout = std::chrono::seconds(TimeoutSeconds());
        switch (info.Method) {
            case ApiMethod::GET:
                // Neither call is a GET; a GET would carry its body as a query.
                request.method = engine::HttpMethod::Get;
                body.clear();
                break;
            case ApiMethod::HEAD:
                request.method = engine::HttpMethod::Head;
                body.clear();
                break;
            case ApiMethod::POST:
                request.method = engine::HttpMethod::Post;
                // The default has to be set before the hash is computed, since the header must
                // match the body that is sent.
                if (body.empty())
                    body = "{}";
                request.headers.emplace_back("Content-Type", "application/json; charset=utf-8");
                break;
        }
        request.headers.emplace_back(Constant::AppDataH,
                                     RequestHash::Compute(body, Constant::AppDataS()));
        request.body = std::move(body);
    } catch (const std::exception& error) {
        call->_failure = std::string("the API call cannot be built: ") + error.what();
        engine::Log::Warning(call->_failure);
    }
    // Raised for a failed build too, because Dispose lowers the layer in either case.
    NetworkUi::Current().AddLoadingLayer();
    return call;
}

ApiRequest::~ApiRequest() {
    Dispose();
}

void ApiRequest::Dispose() {
    // The flag lets an explicit Dispose be followed by the destructor without lowering the layer
    // twice.
    if (_disposed)
        return;
    _disposed = true;
    NetworkUi::Current().ReduceLoadingLayer();
}

engine::Task<void> ApiRequest::Send() {
    NetworkUi& ui = NetworkUi::Current();
    ui.AddBlocker();
    ui.AddLoadingLayer();
    ++_requestingCount;
    // A call that failed to build skips the network. _sending is never reset, so a second Send
    // does not repeat the request.
    if (_failure.empty() && !_sending) {
        _sending = true;
        try {
            _response = co_await NetworkClient::Shared().Send(_request);
        } catch (const std::exception& error) {
            _failure = error.what();
        }
    }
    // Reached after success, a caught error or a skipped send, so the count and both layers stay
    // balanced.
    --_requestingCount;
    ui.ReduceLoadingLayer();
    ui.ReduceBlocker();
}

std::optional<std::int64_t> ApiRequest::StatusCode() const {
    // Status 0 counts as no HTTP answer.
    if (!_response || _response->statusCode == 0)
        return std::nullopt;
    return _response->statusCode;
}

bool ApiRequest::IsNetworkError() const {
    // Without a response both this and IsHttpError return true, so testing one alone does not tell
    // the two kinds apart.
    return !_response || _response->IsNetworkError();
}
bool ApiRequest::IsHttpError() const {
    return !_response || _response->IsHttpError();
}

std::string ApiRequest::Error() const {
    if (!_failure.empty())
        return _failure;
    return _response ? _response->error : std::string();
}

}  // namespace quorbit::Network
