// One line per answered request: time, peer, method, path, status, body size, duration.
// Never a body, a header value or a query, so no password or upload reaches the log.
#pragma once

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

namespace quorbit::server {

class RequestLog {
public:
    // No output when file is null (tests, benchmarks).
    explicit RequestLog(std::FILE* file) : _file(file) {}

    void Write(std::int64_t unixSeconds, std::string_view peer, std::string_view method,
               std::string_view path, int status, std::size_t bodyBytes, double milliseconds);
    void Message(std::string_view text);

    // Printable ASCII only, at most 200 characters: a request cannot forge log lines.
    static std::string Clean(std::string_view text);

private:
    std::FILE* _file;
    std::mutex _mutex;
};

}  // namespace quorbit::server
