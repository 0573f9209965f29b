// The end of one HTTP transfer: how it ended, the status, every header of the final
// answer in the order received, and the body.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

enum class HttpResult {
    // The server answered with a status below 400.
    Success,
    // No complete answer: no connection, time-out, dropped connection, refused TLS,
    // cancelled, or an answer over the size limit.
    ConnectionError,
    // A complete answer with a status of 400 or more.
    ProtocolError,
};

class HttpResponse {
public:
    HttpResult result = HttpResult::ConnectionError;
    // 0 when no status line arrived.
    long statusCode = 0;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // What went wrong, for logs; empty on success.
    std::string error;
    // A GET into a file: the bytes the file holds at the end (a kept prefix included) and
    // the lower-case hex SHA-256 of all of them. Empty hash when no file was written.
    std::uint64_t fileBytes = 0;
    std::string fileSha256;
    // A GET with `publishAs`: the file was whole, matched and now lies under that name.
    bool filePublished = false;

    bool IsNetworkError() const { return result == HttpResult::ConnectionError; }
    bool IsHttpError() const { return result == HttpResult::ProtocolError; }

    // The first header of that name, compared without regard to case: over HTTP/2
    // every name arrives in lower case ("date").
    std::optional<std::string> Header(std::string_view name) const;
};

}  // namespace engine
