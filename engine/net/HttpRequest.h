// One HTTP request as the game describes it: method, URL, headers, body and a time-out
// for the whole transfer.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

enum class HttpMethod { Get, Post, Head };

// Where a GET into a file writes its body. The client's file thread is the only caller.
class HttpFileSink {
public:
    virtual ~HttpFileSink() = default;
    // Appends; false stops the transfer as a write error (a full disk).
    virtual bool Write(const char* data, std::size_t bytes) = 0;
    // Drops everything written (a server that ignored the resume sent the whole file).
    virtual bool Truncate() = 0;
    // Flushes to the disk (fsync) and closes; false when that fails.
    virtual bool Finish() = 0;
};
// Opens the sink of a file: appending after `keep` bytes, or from the start when `keep` is 0.
// Null when the file cannot be opened.
using HttpFileSinkOpener =
    std::function<std::unique_ptr<HttpFileSink>(const std::string& path, std::uint64_t keep)>;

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

    // GET into a file: when set, the body goes to this file (never into `body` of the
    // response). The client's file thread writes it, hashes it with SHA-256 as it arrives
    // and flushes it to the disk before the completion runs, so neither the transfers nor
    // the main loop wait for the disk.
    std::string outputFile;
    // Resume: the first `resumeFrom` bytes of `outputFile` are kept (and hashed) and the
    // rest is asked for with "Range: bytes=N-". A server that answers 200 instead of 206
    // gets its body written from the start again. A file shorter than `resumeFrom` starts
    // from 0.
    std::uint64_t resumeFrom = 0;
    // The whole file's size; more bytes than this end the transfer as a connection error.
    std::optional<std::uint64_t> expectedSize;
    // Opens the file's sink; the plain file when empty (tests give a sink that fails).
    HttpFileSinkOpener openSink;
    // Publishing: when set, a whole answer of `expectedSize` bytes whose SHA-256 is
    // `expectedSha256` (lower-case hex) is renamed from `outputFile` to this path and the
    // folder of this path flushed, still on the file thread, before the completion runs
    // (the response's `filePublished`). Any other answer leaves `outputFile` where it is.
    std::string publishAs;
    std::string expectedSha256;
};

}  // namespace engine
