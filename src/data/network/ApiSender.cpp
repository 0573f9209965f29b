/*
 * Sends one API request and turns its outcome into a success callback or a popup. SendCreated
 * awaits the answer and IsCompleteSuccess decides whether a 200 counts; otherwise a popup opens
 * whose OK action runs onConfirmFail. ParseApiError picks the localized message by error code, and
 * ReplaceApiErrorParameter fills in the server's values. The coroutine does not wait for OK: it
 * may finish with false while the popup is still open.
 */
#include "data/network/ApiSender.h"

#include "data/network/NetworkUi.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/core/MarkupEscape.h"

namespace quorbit::Network {
namespace {

std::string Text(std::string_view key) {
    return LocalizedString::Instance().Get(key);
}

}  // namespace

// A type without a case here passes on status 200 alone, so a new call whose fields must be
// present needs its own case. An exception while reading the body counts as incomplete.
bool ApiSender::IsCompleteSuccess(const ApiRequest& request) {
    try {
        switch (request.Type()) {
            case ApiType::IssueMigrationOneTimePassword: {
                const auto body =
                    request.DeserializeResponse<ApiResponseSchema::IssueMigrationOneTimePassword>();
                return body && body->IsComplete();
            }
            case ApiType::MigrateUserData: {
                const auto body = request.DeserializeResponse<ApiResponseSchema::MigrateUserData>();
                return body && body->IsComplete();
            }
        }
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

engine::Task<bool> ApiSender::SendCreated(std::unique_ptr<ApiRequest> request, OnSuccess onSuccess,
                                          OnConfirmFail onConfirmFail) {
    co_await request->Send();
    bool result = false;
    if (request->StatusCode() == 200 && IsCompleteSuccess(*request)) {
        if (onSuccess)
            onSuccess(*request);
        result = true;
    } else if (request->StatusCode() == 200) {
        // A 200 without the promised fields is a broken answer: nothing is stored.
        engine::Log::Warning("API answer 200 without its fields: " + request->Url());
        OpenCommonApiErrorPopup(onConfirmFail);
    } else {
        // Covers reading the error body as well as building the text: if either throws, the common
        // popup opens instead and the player is still told.
        try {
            if (request->IsNetworkError()) {
                NetworkUi::Current().OpenMessagePopup(
                    Text("api_error_title"), Text("api_error_connection"), [onConfirmFail] {
                        if (onConfirmFail)
                            onConfirmFail(ApiResponseSchema::Error{});
                    });
            } else {
                const auto error = request->DeserializeResponse<ApiResponseSchema::Error>();
                // An empty body still hands the caller an (empty) error, as every other
                // failure does.
                NetworkUi::Current().OpenMessagePopup(
                    Text("api_error_title"), ParseApiError(error),
                    [onConfirmFail, error = error.value_or(ApiResponseSchema::Error{})] {
                        if (onConfirmFail)
                            onConfirmFail(error);
                    });
            }
        } catch (const std::exception&) {
            OpenCommonApiErrorPopup(onConfirmFail);
        }
    }
    // Comes after onSuccess, which still reads the request. The popup actions may run later than
    // this, so they hold copies of the callback and the error and never refer to the request.
    request->Dispose();
    co_return result;
}

std::string ApiSender::ParseApiError(const std::optional<ApiResponseSchema::Error>& error) {
    try {
        if (!error || !error->error_code)
            return Text("api_error_connection");
        const std::int32_t code = *error->error_code;
        const std::string key = "api_error_" + std::to_string(code);
        auto& texts = LocalizedString::Instance();
        // With no text for code 9999 the player gets the default message with 9999 filled in; a 0
        // without a text reads as a connection failure.
        if (!texts.HasKey(key)) {
            if (code == 0)
                return Text("api_error_connection");
            return LocalizedString::Replace(Text("api_error_default"), "error_code", code);
        }
        // Two lines: the message for this code with its parameters filled in, then the line that
        // shows the code itself.
        return ReplaceApiErrorParameter(*error, Text(key)) + "\n" +
               LocalizedString::Replace(Text("api_error_code"), "error_code", code);
    } catch (const std::exception&) {
        return Text("api_error_connection");
    }
}

std::string ApiSender::ReplaceApiErrorParameter(const ApiResponseSchema::Error& error,
                                                std::string source) {
    // Numbers first: they cannot hold a placeholder.
    for (const auto& [name, value] : error.parameter) {
        if (const auto* number = std::get_if<std::int64_t>(&value))
            source = LocalizedString::Replace(source, name, *number);
    }
    // The server's texts last, escaped and in one pass over the text, so that markup or a
    // placeholder in them shows as written and is never filled again.
    std::vector<std::pair<std::string, std::string>> texts;
    // A monostate value is taken by neither loop, so its placeholder stays in the text as it is.
    for (const auto& [name, value] : error.parameter) {
        if (const auto* text = std::get_if<std::string>(&value))
            texts.emplace_back("${" + name + "}", engine::EscapeMarkup(*text));
    }
    if (texts.empty())
        return source;
    std::string out;
    // With "Hi ${name}!" and the text "Bo" for name, three characters are copied, then "Bo" is
    // appended while the position moves from 3 to 10, and "!" follows. The position runs over
    // source only, so appended text is not scanned.
    for (std::size_t at = 0; at < source.size();) {
        bool replaced = false;
        for (const auto& [placeholder, text] : texts) {
            // A placeholder has at least the three characters of "${}", so a match always moves
            // the position on. If a name occurs twice, the first entry wins.
            if (source.compare(at, placeholder.size(), placeholder) == 0) {
                out += text;
                at += placeholder.size();
                replaced = true;
                break;
            }
        }
        if (!replaced)
            out += source[at++];
    }
    return out;
}

void ApiSender::OpenCommonApiErrorPopup(OnConfirmFail onConfirmFail) {
    NetworkUi::Current().OpenMessagePopup(Text("api_error_title"), Text("api_error_connection"),
                                          [onConfirmFail] {
                                              if (onConfirmFail)
                                                  onConfirmFail(ApiResponseSchema::Error{});
                                          });
}

}  // namespace quorbit::Network
