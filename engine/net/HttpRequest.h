// One HTTP request as the game describes it: method, URL, headers, body and a time-out
// for the whole transfer.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace engine {

enum class HttpMethod { Get, Post, Head };

class HttpRequest {
public:
    HttpMethod method = HttpMethod::Get;
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    // Sent as is for POST; ignored for GET and HEAD.
    std::string body;
    std::chrono::milliseconds timeout{30000};
    // A larger answer ends the transfer as a connection error, so a broken or hostile
    // server cannot fill the memory.
    std::size_t maxResponseBytes = 64u * 1024u * 1024u;
};

}  // namespace engine
