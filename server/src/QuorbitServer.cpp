/*
 * Answers HTTP requests that a connection front has already read whole. The front calls Answer,
 * which runs the library over a FrontStream: pre-routing checks, a route, the error handler, the
 * post-routing step for headers, the writing and the log. API calls go through ServeApi to the
 * migration service, files through ServeStatic and ServeAsset. Test faults pass notes to later
 * steps in marker headers and thread-local variables. A purge thread runs beside this from Bind
 * on, and Stop wakes it through _stopSignal.
 */
#include "server/src/QuorbitServer.h"

#include <httplib.h>
#include <poll.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "core/Constant.h"
#include "data/network/RequestHash.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/net/HttpDate.h"
#include "server/src/ApiError.h"
#include "server/src/RequestFields.h"

namespace quorbit::server {
namespace {

constexpr const char* JsonType = "application/json; charset=utf-8";
// Markers a handler leaves for the last step of every answer, which removes them.
constexpr const char* RawMarker = "X-Quorbit-Raw";
// ServeWithFault writes "garbage", "lower", "2040" or "missing" here. The last has no branch of
// its own in the post-routing step, so that answer goes out without a date.
constexpr const char* DateMarker = "X-Quorbit-Date";

// The start of the request this thread is answering (a worker answers one at a time).
thread_local std::chrono::steady_clock::time_point requestStart{};
// The test fault drop-mid-body: how many body bytes of this thread's answer go out before
// the connection is dropped. (The library's streamed bodies never reach a front-driven
// answer, so the answer is cut where it is written.)
thread_local std::optional<std::size_t> dropAfterBodyBytes;
// The test fault slow-body: the answer goes out in pieces of this many bytes, each after a
// pause, so that a client can be seen in the middle of a download.
thread_local bool slowBody = false;
constexpr std::size_t SlowPieceBytes = 2048;
// At 2048 bytes per 10 ms, a body of 1 MiB takes 512 pieces and so at least 5.12 seconds.
constexpr auto SlowPiecePause = std::chrono::milliseconds(10);

// Takes pointers so that a large blob is not copied into the list; the strings must live until the
// call returns. Lengths are passed along, so a zero byte does not end a value early.
std::string ObjectJson(std::initializer_list<std::pair<const char*, const std::string*>> fields) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    for (const auto& [key, value] : fields) {
        writer.Key(key);
        writer.String(value->c_str(), static_cast<rapidjson::SizeType>(value->size()));
    }
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

// The media type of a Content-Type value, lower-cased, without its parameters.
std::string MediaType(const std::string& value) {
    // Without a semicolon find gives npos and the whole value is kept. " Application/JSON ;
    // charset=utf-8" ends up as "application/json".
    std::string type = value.substr(0, value.find(';'));
    while (!type.empty() && (type.back() == ' ' || type.back() == '\t'))
        type.pop_back();
    std::size_t start = 0;
    while (start < type.size() && (type[start] == ' ' || type[start] == '\t'))
        ++start;
    type.erase(0, start);
    for (char& c : type)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return type;
}

// A complete request as the front read it, and the socket the answer goes to. The
// socket is non-blocking: a write waits for room at most the write timeout.
class FrontStream final : public httplib::Stream {
public:
    explicit FrontStream(const FrontRequest& request) : _request(request) {}

    bool is_readable() const override { return _position < _request.bytes.size(); }
    bool is_writable() const override { return WaitWritable(); }
    ssize_t read(char* ptr, std::size_t size) override {
        // _position never passes the size, so the subtraction cannot wrap; once all is read this
        // returns 0, the end of input to the library.
        const std::size_t n = std::min(size, _request.bytes.size() - _position);
        std::memcpy(ptr, _request.bytes.data() + _position, n);
        _position += n;
        return static_cast<ssize_t>(n);
    }
    ssize_t write(const char* ptr, std::size_t size) override {
        // Both settings are thread-local and set by ServeWithFault on the thread that writes here.
        // The cut wins if both are set.
        if (dropAfterBodyBytes)
            return WriteCut(ptr, size);
        if (slowBody)
            return WriteSlowly(ptr, size);
        return WriteAll(ptr, size);
    }
    ssize_t WriteSlowly(const char* ptr, std::size_t size) {
        for (std::size_t sent = 0; sent < size; sent += SlowPieceBytes) {
            std::this_thread::sleep_for(SlowPiecePause);
            if (WriteAll(ptr + sent, std::min(SlowPieceBytes, size - sent)) < 0)
                return -1;
        }
        return static_cast<ssize_t>(size);
    }
    ssize_t WriteAll(const char* ptr, std::size_t size) {
        std::size_t sent = 0;
        while (sent < size) {
            // A non-blocking send may take only a part, so the loop goes on from what was sent.
            // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a
            // SIGPIPE, which would end the process.
            const ssize_t n = ::send(_request.socket, ptr + sent, size - sent, MSG_NOSIGNAL);
            if (n > 0) {
                sent += static_cast<std::size_t>(n);
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && WaitWritable()) {
                continue;
            } else {
                // Remembered, so that Answer gives the connection up even if the library does not
                // pass the error on.
                _failed = true;
                return -1;
            }
        }
        return static_cast<ssize_t>(size);
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        ip = _request.peerAddress;
        port = _request.peerPort;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        ip = _request.localAddress;
        port = _request.localPort;
    }
    // The library only compares it with select()'s descriptor limit, which this stream
    // never uses.
    socket_t socket() const override { return INVALID_SOCKET; }

    bool Failed() const { return _failed; }

private:
    // Writes the head whole and the body up to the cut, then fails (the connection closes).
    ssize_t WriteCut(const char* ptr, std::size_t size) {
        // Head bytes in this write, which do not count against the cut. It stays 0 once the blank
        // line was seen, when all of the write is body.
        std::size_t head = 0;
        if (!_headDone) {
            const std::string_view text(ptr, size);
            _tail += std::string(text);
            const auto end = _tail.find("\r\n\r\n");
            if (end == std::string::npos) {
                // Three bytes are kept because the four of the blank line may be split over two
                // writes.
                _tail.erase(0, _tail.size() > 3 ? _tail.size() - 3 : 0);
                return WriteAll(ptr, size);
            }
            _headDone = true;
            // Whatever follows the blank line is body. With "\r\n\r" kept and a write of
            // "\nabcde", _tail has 9 bytes and the line ends at 4, so 5 are body and head is 1.
            head = size - (_tail.size() - (end + 4));
        }
        const std::size_t left =
            *dropAfterBodyBytes > _bodySent ? *dropAfterBodyBytes - _bodySent : 0;
        const std::size_t body = std::min(size - head, left);
        if (WriteAll(ptr, head + body) < 0)
            return -1;
        _bodySent += body;
        // The cut falls in this write: for a body of 10 bytes and a cut at 5, five are sent and
        // the failure makes Answer give the connection up.
        if (body < size - head) {
            _failed = true;
            return -1;
        }
        return static_cast<ssize_t>(size);
    }

    bool WaitWritable() const {
        pollfd entry{_request.socket, POLLOUT, 0};
        while (true) {
            // A signal starts the full wait again. A timeout gives 0, and an error or hang-up
            // makes poll return early with its flag set; both count as no room.
            const int ready = ::poll(&entry, 1, _request.writeTimeoutSeconds * 1000);
            if (ready < 0 && errno == EINTR)
                continue;
            return ready > 0 && (entry.revents & (POLLERR | POLLHUP | POLLNVAL)) == 0;
        }
    }

    const FrontRequest& _request;
    std::size_t _position = 0;
    bool _failed = false;
    bool _headDone = false;
    std::string _tail;
    std::size_t _bodySent = 0;
};

const char* StatusText(int status) {
    switch (status) {
        case 400:
            return "Bad Request";
        case 408:
            return "Request Timeout";
        case 431:
            return "Request Header Fields Too Large";
        case 503:
            return "Service Unavailable";
        default:
            return "Error";
    }
}

// "bytes=N-" on a path of the asset bundles (directly or under a test fault).
bool IsResumeRange(const httplib::Request& request) {
    const std::string& path = request.path;
    const bool assets =
        path.starts_with("/quorbit-assets/") ||
        (path.starts_with("/_fault/") && path.find("/quorbit-assets/", 8) != std::string::npos);
    if (!assets || request.get_header_value_count("Range") != 1)
        return false;
    const std::string range = request.get_header_value("Range");
    constexpr std::string_view Prefix = "bytes=";
    // At least one digit and at most 18, which fits a 64-bit number. In "bytes=500-" the first
    // non-digit after the prefix is the dash at index 9, the last character; "bytes=-500" and
    // "bytes=0-99" fail. The library marks an open end with -1.
    return range.starts_with(Prefix) && range.size() > Prefix.size() + 1 &&
           range.size() <= Prefix.size() + 19 && range.back() == '-' &&
           range.find_first_not_of("0123456789", Prefix.size()) == range.size() - 1 &&
           request.ranges.size() == 1 && request.ranges[0].second == -1;
}

}  // namespace

// The HTTP library's request parsing, routing and answering, run on a request the front
// has read whole.
class QuorbitServer::Processor : public httplib::Server {
public:
    // process_request is protected in the library's class; deriving from it lets Answer drive one
    // request without the library's own sockets.
    bool Process(httplib::Stream& stream, bool closeConnection, bool& connectionClosed) {
        return process_request(stream, closeConnection, connectionClosed, nullptr);
    }
};

// _migrations keeps a reference to _store, so the store has to be constructed before it and
// destroyed after it. The handlers and callbacks set below capture this, so the object must stay
// in place.
QuorbitServer::QuorbitServer(const ServerOptions& options, const ServerConfig& config,
                             const Clock& clock, RequestLog& log)
    : _options(options),
      _config(config),
      _clock(clock),
      _log(log),
      _site(options.root),
      _assets(options.assetsRoot.empty()
                  ? std::nullopt
                  : std::optional<StaticSite>(std::in_place, options.assetsRoot)),
      _store(options.databasePath),
      _migrations(_store, clock, config),
      _proxies(config.trustedProxies),
      _issueLimit(config.issuesPerMinute),
      _http(std::make_unique<Processor>()) {
    FrontLimits limits;
    limits.requestDeadlineSeconds = static_cast<int>(config.requestDeadlineSeconds);
    limits.keepAliveSeconds = static_cast<int>(config.keepAliveSeconds);
    limits.keepAliveMaxCount = KeepAliveMaxCount;
    limits.maxConnectionsPerAddress = static_cast<int>(config.maxConnectionsPerAddress);
    // Many clients share a proxy's address, so the cap per address would cut them off together.
    limits.uncappedAddresses.insert(config.trustedProxies.begin(), config.trustedProxies.end());
    limits.maxConnections = static_cast<int>(config.maxConnections);
    limits.maxBodyBytes = config.maxBodyBytes;
    limits.maxBufferedBytes = config.maxBufferedBytes;
    limits.workers = static_cast<int>(config.workerThreads);
    _front = std::make_unique<ConnectionFront>(
        limits, [this](const FrontRequest& request) { return Answer(request); },
        [this](int status, const std::string& peer, int retryAfter) {
            return Refusal(status, peer, retryAfter);
        });
    _migrations.SetNotice([this](const std::string& text) { _log.Message(text); });

    _http->set_payload_max_length(static_cast<std::size_t>(config.maxBodyBytes));
    // Only for the Keep-Alive header the library writes; the front keeps the count.
    _http->set_keep_alive_max_count(KeepAliveMaxCount);
    _http->set_keep_alive_timeout(static_cast<time_t>(config.keepAliveSeconds));

    _http->set_pre_routing_handler(
        [this](const httplib::Request& request, httplib::Response& response) {
            requestStart = std::chrono::steady_clock::now();
            // Ranges are served for the asset bundles only, in the one form the game sends
            // to resume ("bytes=N-"); everywhere else, and for any other form, the whole
            // file comes with 200 (the library would otherwise cut a 200's body).
            if (!request.ranges.empty() && !IsResumeRange(request))
                const_cast<httplib::Request&>(request).ranges.clear();
            // The library checks the body limit against Content-Length only, so a chunked
            // body could grow without bound; the game never sends one.
            if (request.has_header("Transfer-Encoding")) {
                SetError(response, ApiError(ApiErrorCode::BadRequest));
                // Has to follow SetError, which writes the status belonging to BadRequest.
                response.status = 411;
                response.set_header("Connection", "close");
                return httplib::Server::HandlerResponse::Handled;
            }
            // Every POST is an API call and only JSON is read: a form or a text body is
            // refused here, before the library would read it as a form.
            if (request.method == "POST" &&
                MediaType(request.get_header_value("Content-Type")) != "application/json") {
                SetError(response, ApiError(ApiErrorCode::UnsupportedMediaType));
                return httplib::Server::HandlerResponse::Handled;
            }
            return httplib::Server::HandlerResponse::Unhandled;
        });
    _http->Get(R"(/quorbit-site/(.*))",
               [this](const httplib::Request& request, httplib::Response& response) {
                   ServeStatic(request.matches[1], response);
               });
    // cpp-httplib answers a HEAD with the GET handler's headers and no body.
    _http->Get(R"(/quorbit-assets/(.*))",
               [this](const httplib::Request& request, httplib::Response& response) {
                   ServeAsset(request.matches[1], request, response);
               });
    _http->Post("/issue_migration_one_time_password",
                [this](const httplib::Request& request, httplib::Response& response) {
                    ServeApi(Api::IssueMigrationOneTimePassword, request, response);
                });
    _http->Post("/migrate_user_data",
                [this](const httplib::Request& request, httplib::Response& response) {
                    ServeApi(Api::MigrateUserData, request, response);
                });
    if (options.testFaults) {
        const auto faulty = [this](const httplib::Request& request, httplib::Response& response) {
            // The path after the fault name keeps its slash:
            // "/_fault/slow-body/quorbit-assets/a.bin" gives "slow-body" and
            // "/quorbit-assets/a.bin". Without the option these routes do not exist and such a
            // path is an unknown one.
            const auto fault = FaultMode::FromName(request.matches[1].str());
            if (!fault) {
                SetError(response, ApiError(ApiErrorCode::NotFound));
                return;
            }
            ServeWithFault(*fault, request.matches[2], request, response);
        };
        _http->Get(R"(/_fault/([a-z0-9-]+)(/.*))", faulty);
        _http->Post(R"(/_fault/([a-z0-9-]+)(/.*))", faulty);
    }

    // ServeApi answers each ApiError itself, so what it lets through to here is unexpected, such
    // as a database failure. The details go to the log and the client gets only the general code.
    _http->set_exception_handler(
        [this](const httplib::Request&, httplib::Response& response, std::exception_ptr error) {
            _log.Message("internal error: " + engine::DescribeException(error));
            SetError(response, ApiError(ApiErrorCode::InternalError));
        });
    // The library's own refusals (unknown path, malformed request, body over the limit)
    // arrive here without a body.
    _http->set_error_handler(httplib::Server::HandlerWithResponse(
        [this](const httplib::Request&, httplib::Response& response) {
            // Bodies that SetError wrote stay as they are, and so do answers marked raw, which may
            // be empty on purpose, as with the 416 of ServeAsset.
            if (!response.body.empty() || response.has_header(RawMarker)) {
                return httplib::Server::HandlerResponse::Unhandled;
            }
            const ApiError error = ApiError::FromStatus(response.status, _config.maxBodyBytes);
            response.set_content(error.ToJson(), JsonType);
            return httplib::Server::HandlerResponse::Handled;
        }));
    // The library calls this after the error handler and before it writes the headers. Both
    // markers are taken out here so that they do not reach the client.
    _http->set_post_routing_handler([this](const httplib::Request&, httplib::Response& response) {
        const std::string date = response.get_header_value(DateMarker);
        response.headers.erase(DateMarker);
        response.headers.erase(RawMarker);
        // set_header adds to what is there and does not replace it, so an earlier Date has to go
        // first.
        response.headers.erase("Date");
        const std::string now = engine::HttpDate::Format(_clock.NowUnixSeconds());
        if (date.empty()) {
            response.set_header("Date", now);
        } else if (date == "garbage") {
            response.set_header("Date", "sometime tomorrow, probably");
        } else if (date == "lower") {
            response.set_header("date", now);
        } else if (date == "2040") {
            response.set_header("Date", "Tue, 01 May 2040 12:00:00 GMT");
        }
        response.set_header("Cache-Control", "no-store");
        if (response.get_header_value("Connection") == "close")
            response.headers.erase("Keep-Alive");
    });
    _http->set_logger([this](const httplib::Request& request, const httplib::Response& response) {
        double milliseconds = 0;
        // Stays unset when the library refused the request before pre-routing; the time is then
        // logged as 0. It is cleared after use, so that such a request does not take over the
        // start of the one before.
        if (requestStart != std::chrono::steady_clock::time_point{}) {
            milliseconds = std::chrono::duration<double, std::milli>(
                               std::chrono::steady_clock::now() - requestStart)
                               .count();
            requestStart = {};
        }
        _log.Write(_clock.NowUnixSeconds(), ClientOf(request), request.method, request.path,
                   response.status, response.body.size(), milliseconds);
    });
}

// The purge thread uses this object's members, so it has to end before they are destroyed. It is
// not joinable if Bind was not called or failed before starting it.
QuorbitServer::~QuorbitServer() {
    Stop();
    if (_purgeThread.joinable())
        _purgeThread.join();
}

// Call once, before Run: a second call would assign over a running thread and end the process. The
// first purge runs on the caller's thread and its failure reaches the caller; later ones run in
// PurgeLoop, which logs theirs.
int QuorbitServer::Bind() {
    const int port = _front->Bind(_options.host, _options.port);
    _migrations.Purge();
    _purgeThread = std::thread([this] { PurgeLoop(); });
    return port;
}

void QuorbitServer::Run() {
    _front->Run();
}

void QuorbitServer::Stop() {
    {
        // The flag changes under the mutex so that a thread between its test and its wait cannot
        // miss the signal. Both the purge loop and a held NoAnswer fault wait on it.
        std::lock_guard lock(_stopMutex);
        _stopping = true;
    }
    _stopSignal.notify_all();
    _front->Stop();
}

std::string QuorbitServer::ClientOf(const httplib::Request& request) const {
    // X-Forwarded-For counts only when the direct peer is a configured proxy; any other peer is
    // known by its own address, whatever the header says.
    if (_proxies.Empty() || !_proxies.Contains(request.remote_addr))
        return request.remote_addr;
    std::vector<std::string_view> forwardedFor;
    const auto [begin, end] = request.headers.equal_range("X-Forwarded-For");
    for (auto it = begin; it != end; ++it)
        forwardedFor.emplace_back(it->second);
    return _proxies.ClientOf(request.remote_addr, forwardedFor);
}

bool QuorbitServer::Answer(const FrontRequest& request) {
    // Threads are reused, so a fault left over from the last request would spoil this answer too.
    dropAfterBodyBytes.reset();
    slowBody = false;
    FrontStream stream(request);
    bool clientCloses = false;
    const bool written = _http->Process(stream, request.closeAfter, clientCloses);
    // True when the answer went out whole and nothing asks for the connection to be closed. After
    // a failed or cut write the next answer would land in the middle of this one.
    return written && !stream.Failed() && !clientCloses;
}

// Writes the answer as raw text without the library. Only the status and the peer are known here,
// so the log gets dashes for method and path and a duration of 0. Content-Length is taken from the
// same string that is sent as the body.
std::string QuorbitServer::Refusal(int status, const std::string& peer, int retryAfterSeconds) {
    const ApiError error = ApiError::FromStatus(status, _config.maxBodyBytes);
    const std::string body = error.ToJson();
    std::string answer = "HTTP/1.1 " + std::to_string(status) + " " + StatusText(status) +
                         "\r\nDate: " + engine::HttpDate::Format(_clock.NowUnixSeconds()) +
                         "\r\nCache-Control: no-store\r\nContent-Type: " + JsonType +
                         "\r\nContent-Length: " + std::to_string(body.size()) +
                         "\r\nConnection: close\r\n";
    if (retryAfterSeconds > 0)
        answer += "Retry-After: " + std::to_string(retryAfterSeconds) + "\r\n";
    answer += "\r\n" + body;
    _log.Write(_clock.NowUnixSeconds(), peer, "-", "-", status, body.size(), 0);
    return answer;
}

void QuorbitServer::PurgeLoop() {
    std::unique_lock lock(_stopMutex);
    while (!_stopping) {
        // The wait releases _stopMutex and ends on the signal, after the interval or by chance; an
        // early waking only brings a purge forward.
        _stopSignal.wait_for(lock, std::chrono::seconds(_config.purgeIntervalSeconds));
        if (_stopping)
            break;
        // Released during the purge, so that Stop can set the flag without waiting for the
        // database.
        lock.unlock();
        try {
            // An exception leaving the thread would end the process; a failed purge is logged
            // instead and tried again after the next interval.
            _migrations.Purge();
        } catch (const std::exception& error) {
            _log.Message(std::string("purge failed: ") + error.what());
        }
        lock.lock();
    }
}

void QuorbitServer::SetError(httplib::Response& response, const ApiError& error) const {
    response.status = error.Status();
    response.set_content(error.ToJson(), JsonType);
    if (error.RetryAfterSeconds() > 0)
        response.set_header("Retry-After", std::to_string(error.RetryAfterSeconds()));
}

// Repeats the routes of the constructor for a path behind a fault name, which the library has
// matched already; a new route has to be added in both places. A fault path within a fault path
// matches nothing and gets NotFound.
void QuorbitServer::Dispatch(const std::string& path, const httplib::Request& request,
                             httplib::Response& response) {
    constexpr std::string_view SitePrefix = "/quorbit-site/";
    constexpr std::string_view AssetPrefix = "/quorbit-assets/";
    const bool isGet = request.method == "GET" || request.method == "HEAD";
    if (isGet && path.starts_with(SitePrefix)) {
        ServeStatic(path.substr(SitePrefix.size()), response);
    } else if (isGet && path.starts_with(AssetPrefix)) {
        ServeAsset(path.substr(AssetPrefix.size()), request, response);
    } else if (request.method == "POST" && path == "/issue_migration_one_time_password") {
        ServeApi(Api::IssueMigrationOneTimePassword, request, response);
    } else if (request.method == "POST" && path == "/migrate_user_data") {
        ServeApi(Api::MigrateUserData, request, response);
    } else {
        SetError(response, ApiError(ApiErrorCode::NotFound));
    }
}

void QuorbitServer::ServeStatic(const std::string& relativePath, httplib::Response& response) {
    const auto file = _site.Read(relativePath);
    if (!file) {
        SetError(response, ApiError(ApiErrorCode::NotFound));
        return;
    }
    response.status = 200;
    response.set_content(file->content, file->contentType.c_str());
}

void QuorbitServer::ServeAsset(const std::string& relativePath, const httplib::Request& request,
                               httplib::Response& response) {
    // Without an assets root _assets is empty and every bundle path is answered with NotFound.
    const auto file = _assets ? _assets->ReadShared(relativePath) : nullptr;
    if (!file) {
        SetError(response, ApiError(ApiErrorCode::NotFound));
        return;
    }
    const std::size_t size = file->content.size();
    // Set before the range check, because the 416 below has no body and the error handler would
    // otherwise fill in JSON.
    response.set_header(RawMarker, "1");
    // The pre-routing step kept only the one range form the game sends, "bytes=N-"; the
    // HTTP library cuts the body and writes Content-Range for it.
    if (request.ranges.size() == 1) {
        if (static_cast<std::size_t>(request.ranges[0].first) >= size) {
            response.status = 416;
            response.set_header("Content-Range", "bytes */" + std::to_string(size));
            return;
        }
        response.status = 206;
    } else {
        response.status = 200;
    }
    // A HEAD only tells the size: copying a bundle of several MiB into a body that is never
    // sent cost every HEAD that much. (The answer is written by the front's own stream,
    // which the library's content providers do not write to, so a GET still copies.)
    if (request.method == "HEAD" && request.ranges.empty()) {
        response.set_header("Content-Type", "application/octet-stream");
        response.set_header("Content-Length", std::to_string(size));
        return;
    }
    response.set_content(file->content, "application/octet-stream");
}

void QuorbitServer::ServeApi(Api api, const httplib::Request& request,
                             httplib::Response& response) {
    // An ApiError from any step becomes the answer in the catch below; other exceptions pass on to
    // the library's exception handler.
    try {
        const std::string header(Constant::AppDataH);
        if (!request.has_header(header.c_str()))
            throw ApiError(ApiErrorCode::HashMissing);
        // Exactly one header is accepted, since the lookup would read just one of several. The
        // check uses the raw body and comes before the parsing, so a body with a wrong hash is not
        // parsed.
        if (request.get_header_value_count(header.c_str()) != 1 ||
            !Network::RequestHash::Matches(request.get_header_value(header.c_str()), request.body,
                                           _config.requestHashKey)) {
            throw ApiError(ApiErrorCode::HashMismatch);
        }
        const RequestFields fields(request.body);
        if (api == Api::IssueMigrationOneTimePassword) {
            MigrationService::IssueRequest issue;
            issue.encryptedUserData = fields.String("encrypted_user_data");
            issue.appVersion = fields.AppVersion("app_version");
            issue.level = fields.Int64InRange("level", 1, _config.maxLevel);
            issue.conflictableUserId = fields.PlayerId("conflictable_user_id");
            // Signed requests come from anyone (every copy of the game holds the key),
            // so each address gets only a few uploads a minute.
            if (const auto wait = _issueLimit.Take(ClientOf(request), _clock.NowUnixSeconds())) {
                // Fields are read first, so a malformed request uses up nothing, while an issue
                // refused later for storage has been counted. A wait of 25 goes out as
                // retry_after_seconds and in the Retry-After header.
                throw ApiError(ApiErrorCode::TooManyIssues, {{"retry_after_seconds", wait}})
                    .RetryAfter(wait);
            }
            const auto result = _migrations.Issue(issue);
            response.set_content(ObjectJson({{"migration_id", &result.migrationId},
                                             {"migration_password", &result.migrationPassword}}),
                                 JsonType);
        } else {
            MigrationService::MigrateRequest migrate;
            migrate.migrationId = fields.String("migration_id");
            migrate.migrationPassword = fields.String("migration_password");
            migrate.appVersion = fields.AppVersion("app_version");
            const std::string blob = _migrations.Migrate(migrate);
            response.set_content(ObjectJson({{"encrypted_user_data", &blob}}), JsonType);
        }
        response.status = 200;
    } catch (const ApiError& error) {
        SetError(response, error);
    }
}

// The first switch makes up an answer without running the real handler, so the database stays as
// it was. The faults of the second run it and spoil only the delivery: a migrate under DropMidBody
// can mark the upload as migrated, and a repeat then falls under the grace window.
void QuorbitServer::ServeWithFault(Fault fault, const std::string& path,
                                   const httplib::Request& request, httplib::Response& response) {
    switch (fault) {
        case Fault::NoAnswer: {
            std::unique_lock lock(_stopMutex);
            // Holds this thread, with _stopMutex free, until the time is up or Stop is called;
            // without the test of _stopping a shutdown would have to wait it out.
            _stopSignal.wait_for(lock, std::chrono::seconds(_config.faultHoldSeconds),
                                 [this] { return _stopping; });
            SetError(response, ApiError(ApiErrorCode::InternalError));
            return;
        }
        case Fault::Error500Json:
            SetError(response, ApiError(ApiErrorCode::InternalError));
            return;
        case Fault::Error500Empty:
            response.status = 500;
            response.set_header(RawMarker, "1");
            return;
        case Fault::OkEmpty:
            response.status = 200;
            response.set_content("{}", JsonType);
            return;
        case Fault::OkBadBlob:
            // Base64 that decodes, of bytes no save container holds.
            response.status = 200;
            response.set_content(R"({"encrypted_user_data":"bm90IGEgdHJhbnNmZXIgYmxvYg=="})",
                                 JsonType);
            return;
        case Fault::Error500Html:
            response.status = 500;
            response.set_header(RawMarker, "1");
            response.set_content("<html><body><h1>Internal Server Error</h1></body></html>",
                                 "text/html; charset=utf-8");
            return;
        default:
            break;
    }
    Dispatch(path, request, response);
    switch (fault) {
        case Fault::DropMidBody: {
            // Half of 0 or 1 bytes is 0, which would cut before the body starts; a small error
            // body takes its place so that there is something to break off.
            if (response.body.size() < 2) {
                response.set_content("{\"error_code\":9001,\"parameter\":{}}", JsonType);
            }
            response.set_header(RawMarker, "1");
            // The whole length is announced; half the body is sent, then the connection closes.
            dropAfterBodyBytes = response.body.size() / 2;
            return;
        }
        case Fault::SlowBody:
            // FrontStream reads this on the same thread when the library writes the answer, after
            // this method has returned.
            slowBody = true;
            return;
        case Fault::DateMissing:
            response.set_header(DateMarker, "missing");
            return;
        case Fault::DateGarbage:
            response.set_header(DateMarker, "garbage");
            return;
        case Fault::DateLowerCase:
            response.set_header(DateMarker, "lower");
            return;
        case Fault::Date2040:
            response.set_header(DateMarker, "2040");
            return;
        default:
            return;
    }
}

}  // namespace quorbit::server
