/*
 * Accepts connections and collects whole HTTP requests on one epoll thread, then hands them to
 * worker threads. Run owns the connection table: ReadFrom fills a buffer, TryComplete frames it
 * and queues a request, a Worker calls the handler, and TakeBack returns the socket to the front.
 * While a connection is InWorker the front neither watches nor reads it. The mutex guards the two
 * queues and the workers' stop flag, and an eventfd wakes the loop. Bind must come before Run, and
 * Stop lets Run finish the requests already handed over.
 */
#include "server/src/ConnectionFront.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "engine/core/Exception.h"
#include "server/src/HeaderText.h"

namespace quorbit::server {
namespace {

// Bounds how late a deadline is noticed: about 50 ms while connections are open and the loop is
// not busy.
constexpr std::int64_t SweepIntervalMs = 50;
constexpr std::int64_t LingerMs = 1000;
constexpr std::size_t ReadChunk = 16 * 1024;
// Event tags are socket numbers widened to 64 bits. The two highest values cannot be a
// non-negative int, so they can mark the listener and the eventfd.
constexpr std::uint64_t ListenTag = ~std::uint64_t{0};
constexpr std::uint64_t WakeTag = ~std::uint64_t{0} - 1;

std::string AddressText(const sockaddr_storage& address, int& port) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        inet_ntop(AF_INET, &v4.sin_addr, text, sizeof(text));
        port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof(text));
        port = ntohs(v6.sin6_port);
    }
    std::string result = text;
    // An IPv4 client of a dual-stack socket counts as its IPv4 address.
    if (result.starts_with("::ffff:") && result.find('.') != std::string::npos)
        result.erase(0, 7);
    return result;
}

// The sizes are compared first so that std::equal cannot run past b. The casts matter because
// tolower is undefined for negative char values.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Best effort: the refused client may not read at all.
void SendAll(int socket, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_DONTWAIT keeps a slow client from blocking the event loop, and MSG_NOSIGNAL turns a
        // closed peer into an error instead of SIGPIPE.
        const ssize_t n =
            ::send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        // A full send buffer ends up here too, and the rest of the answer is dropped.
        if (n <= 0)
            return;
        sent += static_cast<std::size_t>(n);
    }
}

}  // namespace

// Sets up only epoll and the eventfd. The listener comes with Bind and the worker threads with
// Run.
ConnectionFront::ConnectionFront(FrontLimits limits, Handler handler, Refusal refusal)
    : _limits(limits), _handler(std::move(handler)), _refusal(std::move(refusal)) {
    _epoll = epoll_create1(EPOLL_CLOEXEC);
    _wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (_epoll < 0 || _wake < 0)
        throw engine::Exception(std::string("cannot set up the connection front: ") +
                                std::strerror(errno));
    epoll_event event{};
    // Level-triggered, as are the sockets: the event is reported again until Run reads the
    // counter.
    event.events = EPOLLIN;
    event.data.u64 = WakeTag;
    epoll_ctl(_epoll, EPOLL_CTL_ADD, _wake, &event);
}

ConnectionFront::~ConnectionFront() {
    // The order below matters: the workers are joined before any descriptor is closed, since they
    // still use the client sockets and write to _wake.
    Stop();
    {
        std::lock_guard lock(_mutex);
        // Set under the mutex so that a worker cannot test the flag, miss the notify and then
        // sleep for good.
        _workersStop = true;
    }
    _work.notify_all();
    // Empty when Run has returned, because it joins and clears the workers itself.
    for (auto& worker : _workers) {
        if (worker.joinable())
            worker.join();
    }
    for (const auto& [socket, connection] : _connections)
        ::close(socket);
    if (_listen >= 0)
        ::close(_listen);
    ::close(_wake);
    ::close(_epoll);
}

std::int64_t ConnectionFront::NowMs() const {
    // The steady clock does not jump when the system time is changed, so deadlines keep their
    // length.
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Tries the addresses the host resolves to in order and keeps the first one that can be bound and
// listened on. Returns the port actually bound, which matters for port 0, where the system picks
// one. Throws when none works, with the error of the last attempt.
int ConnectionFront::Bind(const std::string& host, int port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0 || !found)
        throw engine::Exception("cannot listen on " + host + ":" + service + ": unknown address");
    int error = 0;
    for (const addrinfo* entry = found; entry && _listen < 0; entry = entry->ai_next) {
        const int socket =
            ::socket(entry->ai_family, entry->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (socket < 0) {
            error = errno;
            continue;
        }
        const int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
        if (::bind(socket, entry->ai_addr, entry->ai_addrlen) != 0 || ::listen(socket, 1024) != 0) {
            error = errno;
            ::close(socket);
            continue;
        }
        _listen = socket;
    }
    freeaddrinfo(found);
    if (_listen < 0) {
        throw engine::Exception("cannot listen on " + host + ":" + service + ": " +
                                std::strerror(error));
    }
    sockaddr_storage bound{};
    socklen_t length = sizeof(bound);
    getsockname(_listen, reinterpret_cast<sockaddr*>(&bound), &length);
    int boundPort = 0;
    AddressText(bound, boundPort);

    // Every connection takes a descriptor; keep some for the database and the files.
    rlimit files{};
    // Lowers the connection cap to fit the descriptor limit, but not below 16. With a limit of
    // 1024 there is room for 960, so a cap of 5000 becomes 960; with a limit of 64 the room is 0
    // and the cap becomes 16. An unlimited setting is left out because it has no usable numeric
    // value.
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY) {
        const auto room = static_cast<std::int64_t>(files.rlim_cur) - 64;
        _limits.maxConnections = static_cast<int>(
            std::max<std::int64_t>(16, std::min<std::int64_t>(_limits.maxConnections, room)));
    }
    Watch(_listen, true);
    return boundPort;
}

// For the listener, _listen must already be set, because comparing with it decides which tag the
// event carries.
void ConnectionFront::Watch(int socket, bool add) {
    if (!add) {
        epoll_ctl(_epoll, EPOLL_CTL_DEL, socket, nullptr);
        return;
    }
    epoll_event event{};
    event.events = EPOLLIN | EPOLLRDHUP;
    event.data.u64 = socket == _listen ? ListenTag : static_cast<std::uint64_t>(socket);
    epoll_ctl(_epoll, EPOLL_CTL_ADD, socket, &event);
}

// Returns without waiting. The write makes a sleeping epoll_wait return, and Run does the actual
// shutdown.
void ConnectionFront::Stop() {
    _stopping = true;
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(_wake, &one, sizeof(one));
}

// The event loop; it blocks its caller until Stop was called and the last connection is gone.
// Accept, ReadFrom, TakeBack and ExpireDeadlines run on this thread, so the connection table needs
// no lock.
void ConnectionFront::Run() {
    for (int i = 0; i < _limits.workers; ++i)
        _workers.emplace_back([this] { Worker(); });
    std::vector<epoll_event> events(256);
    bool listening = _listen >= 0;
    while (true) {
        if (_stopping && listening) {
            // No new connections; the waiting ones are let go, the answered ones finish.
            Watch(_listen, false);
            ::close(_listen);
            _listen = -1;
            listening = false;
            std::vector<int> idle;
            // Gathered first because Close erases from the map being walked.
            for (const auto& [socket, connection] : _connections) {
                if (connection.state != State::InWorker)
                    idle.push_back(socket);
            }
            for (const int socket : idle)
                Close(socket);
        }
        // Connections still with a worker keep the loop alive until TakeBack has closed them.
        if (_stopping && _connections.empty())
            break;
        // With no connection open there are no deadlines to check, so the loop may sleep for a
        // second.
        const int count =
            epoll_wait(_epoll, events.data(), static_cast<int>(events.size()),
                       _connections.empty() ? 1000 : static_cast<int>(SweepIntervalMs));
        for (int i = 0; i < count; ++i) {
            const std::uint64_t tag = events[static_cast<std::size_t>(i)].data.u64;
            if (tag == WakeTag) {
                // Reading resets the counter; without it the level-triggered event would fire
                // without end.
                std::uint64_t value = 0;
                [[maybe_unused]] const auto read = ::read(_wake, &value, sizeof(value));
            } else if (tag == ListenTag) {
                if (!_stopping)
                    Accept();
            } else {
                // The connection may have been closed earlier in this same batch, when Accept
                // called TakeBack, so the tag is looked up instead of trusted. One that is with a
                // worker is skipped, since both threads would otherwise read the same socket.
                const auto it = _connections.find(static_cast<int>(tag));
                if (it != _connections.end() && it->second.state != State::InWorker)
                    ReadFrom(it->second);
            }
        }
        // Done on every turn, whichever event ended the wait.
        TakeBack();
        const std::int64_t now = NowMs();
        // Ends the pause Accept began when descriptors ran out. After a stop _listen is -1, so it
        // is not watched again.
        if (_acceptPausedUntil != 0 && now >= _acceptPausedUntil && _listen >= 0) {
            _acceptPausedUntil = 0;
            Watch(_listen, true);
        }
        if (now - _lastSweep >= SweepIntervalMs) {
            _lastSweep = now;
            ExpireDeadlines();
        }
    }
    {
        std::lock_guard lock(_mutex);
        // The connection table is empty by now, so no request is waiting in the queue.
        _workersStop = true;
    }
    _work.notify_all();
    for (auto& worker : _workers)
        worker.join();
    _workers.clear();
}

void ConnectionFront::Accept() {
    // Takes at most 256 connections in one go so that a burst cannot hold up the others. The
    // listener is level-triggered, so the rest are reported on the next turn.
    for (int n = 0; n < 256; ++n) {
        sockaddr_storage peer{};
        socklen_t length = sizeof(peer);
        const int socket = ::accept4(_listen, reinterpret_cast<sockaddr*>(&peer), &length,
                                     SOCK_NONBLOCK | SOCK_CLOEXEC);
        // The usual way out: nothing more is waiting.
        if (socket < 0) {
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                // Out of descriptors: let the open connections end before accepting again.
                Watch(_listen, false);
                // Without the 100 ms pause the waiting connection would wake the loop again at
                // once, and it would spin on the same error.
                _acceptPausedUntil = NowMs() + 100;
            }
            return;
        }
        const int yes = 1;
        // Small answers go out at once instead of being held back to be merged with later data.
        setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof(yes));
        Connection connection;
        connection.socket = socket;
        connection.peerAddress = AddressText(peer, connection.peerPort);
        sockaddr_storage local{};
        socklen_t localLength = sizeof(local);
        getsockname(socket, reinterpret_cast<sockaddr*>(&local), &localLength);
        connection.localAddress = AddressText(local, connection.localPort);
        const std::int64_t now = NowMs();
        // One deadline for the whole request, counted from the accept. Arriving bytes do not
        // extend it, so sending slowly gains no time.
        connection.deadline = now + _limits.requestDeadlineSeconds * 1000;

        // A connection whose last answer a worker has written still counts until it is
        // taken back, and its client may already be here again on a new one (the workers
        // finished while this thread was busy, and both arrive in one wake-up). Take those
        // back before turning anyone away for a cap.
        if (AtCap(connection.peerAddress))
            TakeBack();
        // Over the total cap the socket is answered and closed right away, without entering the
        // table or lingering.
        if (static_cast<int>(_connections.size()) >= _limits.maxConnections) {
            SendAll(socket, _refusal(503, connection.peerAddress, 1));
            ::close(socket);
            continue;
        }
        bool overCap = false;
        // Connections from uncapped addresses keep counted false, so Close will not lower a count
        // that was never raised.
        if (!_limits.uncappedAddresses.contains(connection.peerAddress)) {
            int& fromAddress = _perAddress[connection.peerAddress];
            overCap = fromAddress >= _limits.maxConnectionsPerAddress;
            // One refused for the cap is not counted: it is on its way out.
            if (!overCap) {
                ++fromAddress;
                connection.counted = true;
            }
        }
        // Stored before any refusal, because Refuse leaves the connection lingering and the loop
        // must find it to read from it and close it.
        auto& stored = _connections[socket] = std::move(connection);
        ++_open;
        Watch(socket, true);
        if (overCap)
            Refuse(stored, 503, _limits.requestDeadlineSeconds);
    }
}

// The same two tests Accept makes, but without adding an entry to _perAddress for an address not
// seen before.
bool ConnectionFront::AtCap(const std::string& peerAddress) const {
    if (static_cast<int>(_connections.size()) >= _limits.maxConnections)
        return true;
    if (_limits.uncappedAddresses.contains(peerAddress))
        return false;
    const auto count = _perAddress.find(peerAddress);
    return count != _perAddress.end() && count->second >= _limits.maxConnectionsPerAddress;
}

// Reads what has arrived and then tries to frame a request. Close destroys the connection, so the
// reference must not be used after it.
void ConnectionFront::ReadFrom(Connection& connection) {
    char chunk[ReadChunk];
    while (true) {
        const ssize_t n = ::recv(connection.socket, chunk, sizeof(chunk), 0);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            Close(connection.socket);
            return;
        }
        if (n < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (connection.state == State::Lingering)
            continue;  // read and dropped until the client closes or the linger ends
        connection.buffer.append(chunk, static_cast<std::size_t>(n));
        // _buffered follows the bytes held in the connections' buffers. Whatever adds to or
        // empties a buffer must adjust it, or the limit in TryComplete drifts.
        _buffered += n;
        // The first bytes end the keep-alive wait; from here only the request deadline counts.
        connection.idleDeadline = 0;
        // A short read normally means the socket is drained. Level-triggered epoll reports
        // whatever comes later, so nothing is lost by stopping.
        if (static_cast<std::size_t>(n) < sizeof(chunk))
            break;
        // A body arrives in several chunks; the head is looked at after every one.
        if (connection.buffer.size() > _limits.maxHeadBytes)
            break;
    }
    if (connection.state == State::Reading)
        TryComplete(connection);
}

// Finds where the first request in the buffer ends, without changing the buffer. The front and
// FollowUp share it, so both cut a stream at the same places. The outcome is Refuse with a status,
// Incomplete, or Complete with the request's total length; needed stays 0 until the blank line
// after the head is found.
RequestFrame RequestFrame::Of(const std::string& buffer, std::size_t maxHeadBytes,
                              std::int64_t maxBodyBytes) {
    RequestFrame frame;
    const std::size_t end = buffer.find("\r\n\r\n");
    // The blank line counts towards the limit: with 8192 allowed, one starting at 8188 passes and
    // one at 8189 gives 431.
    if (end == std::string::npos || end + 4 > maxHeadBytes) {
        if (buffer.size() > maxHeadBytes || end != std::string::npos) {
            frame.kind = Kind::Refuse;
            frame.status = 431;
        }
        return frame;
    }
    const std::size_t headEnd = end + 4;

    // The body length as the worker will read it; a doubtful one is refused here, so
    // that the front and the worker can never disagree on where a request ends.
    std::int64_t contentLength = 0;
    int lengthHeaders = 0;
    bool lengthValid = true;
    bool transferEncoding = false;
    // Skips the request line. Without any header this lands past end, and the loop does not run.
    std::size_t lineBegin = buffer.find("\r\n") + 2;
    while (lineBegin < end) {
        const std::size_t lineEnd = buffer.find("\r\n", lineBegin);
        const std::string_view line(buffer.data() + lineBegin, lineEnd - lineBegin);
        const std::size_t colon = line.find(':');
        if (colon != std::string_view::npos) {
            const auto name = TrimHeaderSpace(line.substr(0, colon));
            const auto value = TrimHeaderSpace(line.substr(colon + 1));
            if (EqualsNoCase(name, "Content-Length")) {
                // Repeated headers are refused even when their values agree.
                ++lengthHeaders;
                // Once false it stays false. At most 18 digits fit a 64-bit integer, so stoll
                // cannot throw.
                lengthValid = lengthValid && !value.empty() && value.size() <= 18 &&
                              value.find_first_not_of("0123456789") == std::string_view::npos;
                if (lengthValid)
                    contentLength = std::stoll(std::string(value));
            } else if (EqualsNoCase(name, "Transfer-Encoding")) {
                transferEncoding = true;
            } else if (EqualsNoCase(name, "Expect")) {
                // The range covers the line with its line break, so that TryComplete can cut it
                // out whole.
                frame.expectBegin = lineBegin;
                frame.expectEnd = lineEnd + 2;
            }
        }
        lineBegin = lineEnd + 2;
    }
    if (lengthHeaders > 1 || !lengthValid) {
        frame.kind = Kind::Refuse;
        frame.status = 400;
        return frame;
    }
    std::int64_t bodyLength = contentLength;
    if (transferEncoding || contentLength > maxBodyBytes) {
        // The worker refuses it from the head alone (411, 413); the body is never read.
        bodyLength = 0;
        // Body bytes may follow on the socket and would be taken for the next request, so the
        // connection must end after this answer.
        frame.closeAfter = true;
    }
    // A head of 120 bytes with Content-Length 30 needs 150. With 170 bytes in the buffer the
    // request is complete and 20 belong to the next one.
    frame.needed = headEnd + static_cast<std::size_t>(bodyLength);
    if (buffer.size() >= frame.needed) {
        frame.kind = Kind::Complete;
        frame.total = frame.needed;
    }
    return frame;
}

// Refuses, waits for more, or hands the first complete request to a worker. Called after new bytes
// and again from TakeBack, because leftover bytes may already hold a request.
void ConnectionFront::TryComplete(Connection& connection) {
    std::string& buffer = connection.buffer;
    if (buffer.empty())
        return;
    // A head still coming is looked at again only once more of it is here.
    if (connection.searched > 0 && buffer.size() == connection.searched)
        return;
    const RequestFrame frame = RequestFrame::Of(buffer, _limits.maxHeadBytes, _limits.maxBodyBytes);
    if (frame.kind == RequestFrame::Kind::Refuse) {
        Refuse(connection, frame.status, 0);
        return;
    }
    if (frame.kind == RequestFrame::Kind::Incomplete) {
        // The head has not ended yet; the size is noted so that the same bytes are not searched
        // twice.
        if (frame.needed == 0) {
            connection.searched = buffer.size();
            return;
        }
        const auto needed = static_cast<std::int64_t>(frame.needed);
        // Counts this request at its full announced size, in place of what has arrived so far.
        // With a limit of 1000, 700 buffered, 100 of them here, and 500 needed, the sum is 1100
        // and it is refused before the body is taken in.
        if (_buffered - static_cast<std::int64_t>(buffer.size()) + needed >
            _limits.maxBufferedBytes) {
            Refuse(connection, 503, 5);
            return;
        }
        // Sent only once the request passed the size checks, and once per request, though this
        // point is reached again with later chunks.
        if (frame.expectBegin != std::string::npos && !connection.continueSent) {
            SendAll(connection.socket, "HTTP/1.1 100 Continue\r\n\r\n");
            connection.continueSent = true;
        }
        return;
    }

    FrontRequest request;
    request.socket = connection.socket;
    request.bytes = buffer.substr(0, frame.total);
    // Cut from the copy after frame.total was applied, since that length still includes the Expect
    // line. The front has already dealt with it.
    if (frame.expectBegin != std::string::npos)
        request.bytes.erase(frame.expectBegin, frame.expectEnd - frame.expectBegin);
    request.leftover = buffer.substr(frame.total);
    // The whole buffer leaves the count, leftover included; TakeBack adds the leftover again when
    // it comes back.
    _buffered -= static_cast<std::int64_t>(buffer.size());
    buffer.clear();
    request.peerAddress = connection.peerAddress;
    request.peerPort = connection.peerPort;
    request.localAddress = connection.localAddress;
    request.localPort = connection.localPort;
    connection.served += 1;
    request.served = connection.served;
    // With a maximum of 100, the hundredth request on a connection is the last one.
    request.closeAfter =
        frame.closeAfter || _stopping || connection.served >= _limits.keepAliveMaxCount;
    request.writeTimeoutSeconds = _limits.writeTimeoutSeconds;
    // The state and the watch change before the request is queued, because a worker may start on
    // the socket as soon as it is in the queue.
    connection.state = State::InWorker;
    Watch(connection.socket, false);
    {
        std::lock_guard lock(_mutex);
        _queue.push_back(std::move(request));
    }
    _work.notify_one();
}

// Answers with an error and turns the connection into a lingering one. It stays in the table until
// the client closes or LingerMs has passed, so the caller's reference remains valid.
void ConnectionFront::Refuse(Connection& connection, int status, int retryAfterSeconds) {
    SendAll(connection.socket, _refusal(status, connection.peerAddress, retryAfterSeconds));
    // The answer goes first; what the client still sends is read and dropped for a moment
    // so that closing does not reset the connection before the answer is read.
    ::shutdown(connection.socket, SHUT_WR);
    _buffered -= static_cast<std::int64_t>(connection.buffer.size());
    connection.buffer.clear();
    // Gives the memory back now, since a lingering connection stores nothing more.
    connection.buffer.shrink_to_fit();
    connection.state = State::Lingering;
    // Replaces the request deadline with the end of the linger.
    connection.deadline = NowMs() + LingerMs;
    connection.idleDeadline = 0;
}

// Every stored connection leaves through here while the loop runs, so the byte count, the
// per-address count and _open stay in step with the table. An unknown socket is ignored.
void ConnectionFront::Close(int socket) {
    const auto it = _connections.find(socket);
    if (it == _connections.end())
        return;
    Connection& connection = it->second;
    _buffered -= static_cast<std::int64_t>(connection.buffer.size());
    if (connection.counted) {
        const auto count = _perAddress.find(connection.peerAddress);
        // An address with no connections left loses its entry, so the map does not grow with every
        // client ever seen.
        if (count != _perAddress.end() && --count->second <= 0)
            _perAddress.erase(count);
    }
    // TryComplete already took a connection that is with a worker out of epoll.
    if (connection.state != State::InWorker)
        Watch(socket, false);
    ::close(socket);
    _connections.erase(it);
    --_open;
}

// Collects the sockets the workers are done with, closes those not to be kept and makes the others
// readable again.
void ConnectionFront::TakeBack() {
    std::vector<Returned> returned;
    {
        std::lock_guard lock(_mutex);
        // Swapped out so that the lock is held only briefly; TryComplete below takes the same
        // mutex itself.
        returned.swap(_returned);
    }
    const std::int64_t now = NowMs();
    for (auto& back : returned) {
        const int socket = back.socket;
        const auto it = _connections.find(socket);
        if (it == _connections.end())
            continue;
        Connection& connection = it->second;
        if (!back.keep || _stopping) {
            Close(socket);
            continue;
        }
        connection.state = State::Reading;
        // The worker may have answered further requests in FollowUp, so its count replaces the
        // front's.
        connection.served = back.served;
        connection.buffer = std::move(back.leftover);
        _buffered += static_cast<std::int64_t>(connection.buffer.size());
        connection.searched = 0;
        connection.continueSent = false;
        connection.deadline = now + _limits.requestDeadlineSeconds * 1000;
        // The keep-alive wait starts only when nothing is left over; otherwise the next request
        // has already begun.
        connection.idleDeadline =
            connection.buffer.empty() ? now + _limits.keepAliveSeconds * 1000 : 0;
        Watch(socket, true);
        // Needed because leftover bytes are already off the socket, and epoll would not report
        // them.
        TryComplete(connection);
    }
}

void ConnectionFront::ExpireDeadlines() {
    const std::int64_t now = NowMs();
    // Sockets are gathered first, since closing one changes the map under the loop.
    std::vector<int> idle, late, lingered;
    for (const auto& [socket, connection] : _connections) {
        // A request with a worker has no deadline here; the front must not close a socket in use.
        if (connection.state == State::InWorker)
            continue;
        if (connection.state == State::Lingering) {
            if (now >= connection.deadline)
                lingered.push_back(socket);
        } else if (connection.idleDeadline != 0 && now >= connection.idleDeadline) {
            idle.push_back(socket);
        } else if (now >= connection.deadline) {
            late.push_back(socket);
        }
    }
    for (const int socket : idle)
        Close(socket);
    for (const int socket : lingered)
        Close(socket);
    for (const int socket : late) {
        auto& connection = _connections[socket];
        // A connection that never sent a byte is let go without an answer.
        if (connection.buffer.empty() && connection.served > 0)
            Close(socket);
        else
            Refuse(connection, 408, 0);
    }
}

// Takes requests until told to stop. Each one taken is handed back exactly once, kept or not,
// since the front closes the socket only after that and Run waits for it when stopping.
void ConnectionFront::Worker() {
    while (true) {
        FrontRequest request;
        {
            std::unique_lock lock(_mutex);
            _work.wait(lock, [this] { return _workersStop || !_queue.empty(); });
            // The queue is tested, not the flag, so requests still queued at a stop are answered
            // first.
            if (_queue.empty())
                return;
            request = std::move(_queue.front());
            _queue.pop_front();
        }
        bool keep = false;
        try {
            // Evaluated from the left: FollowUp runs only if the handler wants to keep the
            // connection and the request allows it.
            keep = _handler(request) && !request.closeAfter && FollowUp(request);
        } catch (...) {
            // An exception costs only this connection; leaving the thread function, it would end
            // the whole process.
            keep = false;
        }
        {
            std::lock_guard lock(_mutex);
            _returned.push_back(
                {request.socket, keep, request.served, std::move(request.leftover)});
        }
        // Written after the push, so the woken loop finds the entry.
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(_wake, &one, sizeof(one));
    }
}

// Serves further requests on the same socket without a trip through the front. False means the
// connection must close; true gives it back with whatever was read in request.leftover.
bool ConnectionFront::FollowUp(FrontRequest& request) {
    // A client that keeps its connection busy sends its next request at once; any other
    // goes back to the front, so a worker waits at most this long for anyone.
    static constexpr int WaitMs = 5;
    // Bytes held here are not part of _buffered, so larger requests go back to the front, which
    // applies the total limit.
    constexpr std::size_t MostBytes = 64 * 1024;
    const auto waitFrom = [] {
        return std::chrono::steady_clock::now() + std::chrono::milliseconds(WaitMs);
    };
    auto until = waitFrom();
    while (!_stopping) {
        const RequestFrame frame =
            RequestFrame::Of(request.leftover, _limits.maxHeadBytes, _limits.maxBodyBytes);
        if (frame.kind == RequestFrame::Kind::Complete && frame.expectBegin == std::string::npos) {
            request.bytes = request.leftover.substr(0, frame.total);
            request.leftover.erase(0, frame.total);
            // Keeps the connection's count right for the keep-alive maximum, as the front does not
            // see these requests.
            request.served += 1;
            request.closeAfter = frame.closeAfter || request.served >= _limits.keepAliveMaxCount;
            if (!_handler(request) || request.closeAfter)
                return false;
            // The wait starts anew after an answer but not after a partial read, so a trickling
            // client cannot hold the worker.
            until = waitFrom();
            continue;
        }
        // Anything to refuse, to answer with "100 Continue" or to hold long is the front's.
        if (frame.kind != RequestFrame::Kind::Incomplete ||
            frame.expectBegin != std::string::npos || frame.needed > MostBytes ||
            request.leftover.size() > MostBytes)
            return true;
        // Rounded down to whole milliseconds, so less than one left counts as none.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              until - std::chrono::steady_clock::now())
                              .count();
        pollfd entry{request.socket, POLLIN, 0};
        if (left <= 0 || ::poll(&entry, 1, static_cast<int>(left)) <= 0)
            return true;
        char chunk[ReadChunk];
        const ssize_t n = ::recv(request.socket, chunk, sizeof(chunk), MSG_DONTWAIT);
        // The client closed its side, so there is nothing to hand back.
        if (n == 0)
            return false;
        if (n < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        request.leftover.append(chunk, static_cast<std::size_t>(n));
    }
    // Reached when stopping; TakeBack then closes the connection despite the true.
    return true;
}

}  // namespace quorbit::server
