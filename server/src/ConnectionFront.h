// The front of quorbit-server: one thread that accepts every connection and reads each
// request, head and body, without blocking, so that a slow or silent client holds a few
// kilobytes of memory and no worker. A request goes to a worker only once it is complete;
// the connection comes back here to wait for the next one.
//
// It refuses at once, with an answer the owner builds: a connection beyond the cap per
// client address (which a reverse proxy the owner names is not held to) or beyond the
// overall cap (503), a request not complete by its deadline
// (408), a head larger than the head limit (431), a head with a doubtful body length (400),
// and a body that would take the front over its memory budget (503).
#pragma once

#include <netinet/in.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace quorbit::server {

struct FrontLimits {
    // Time for the head and the body of a request, from the accept (or from the end of
    // the previous answer on a kept connection).
    int requestDeadlineSeconds = 10;
    // How long a kept connection may wait for the first byte of its next request.
    int keepAliveSeconds = 2;
    int keepAliveMaxCount = 1000;
    int maxConnectionsPerAddress = 32;
    // Peers held only to the overall cap: reverse proxies, whose connections carry many
    // clients (addresses as the front writes them, see CanonicalAddress).
    std::unordered_set<std::string> uncappedAddresses;
    int maxConnections = 4096;
    std::size_t maxHeadBytes = 16 * 1024;
    // A longer body is not read: the worker answers 413 from the head and the connection closes.
    std::int64_t maxBodyBytes = 4 * 1024 * 1024;
    // Request bytes held by the front at once, over all connections.
    std::int64_t maxBufferedBytes = 256 * 1024 * 1024;
    int workers = 128;
    // How long a worker waits for a client to take the answer, per write.
    int writeTimeoutSeconds = 5;
};

// One complete request handed to a worker.
struct FrontRequest {
    int socket = -1;
    // The head and the body, exactly as received (an "Expect: 100-continue" line taken
    // out: the front has answered it).
    std::string bytes;
    std::string peerAddress;
    int peerPort = 0;
    std::string localAddress;
    int localPort = 0;
    // The connection closes after this answer.
    bool closeAfter = false;
    int writeTimeoutSeconds = 5;
    // Requests served on this connection, this one included.
    int served = 0;
    // Bytes that came after this request (the start of the next one).
    std::string leftover;
};

// Where the first request of a buffer ends, read from its head alone.
struct RequestFrame {
    enum class Kind { Incomplete, Complete, Refuse };
    Kind kind = Kind::Incomplete;
    // Refuse: the status to answer.
    int status = 0;
    // Complete: the request's bytes from the start of the buffer.
    std::size_t total = 0;
    // Incomplete with a complete head: the bytes the whole request needs.
    std::size_t needed = 0;
    // The connection closes after the answer (chunked, or a body over the limit that is
    // never read).
    bool closeAfter = false;
    // The "Expect" line, to be answered here and taken out; begin == npos when none.
    std::size_t expectBegin = std::string::npos;
    std::size_t expectEnd = 0;

    static RequestFrame Of(const std::string& buffer, std::size_t maxHeadBytes,
                           std::int64_t maxBodyBytes);
};

class ConnectionFront {
public:
    // Runs on a worker; writes the answer to request.socket and returns whether the
    // connection may carry another request.
    using Handler = std::function<bool(const FrontRequest& request)>;
    // The whole answer (status line to body) of a refusal, built by the owner; also
    // logs it. retryAfterSeconds is 0 when the answer names none.
    using Refusal = std::function<std::string(int status, const std::string& peerAddress,
                                              int retryAfterSeconds)>;

    ConnectionFront(FrontLimits limits, Handler handler, Refusal refusal);
    ~ConnectionFront();
    ConnectionFront(const ConnectionFront&) = delete;
    ConnectionFront& operator=(const ConnectionFront&) = delete;

    // Binds and listens; returns the port (host may be a name or an address, port 0
    // picks a free one). Throws engine::Exception when it cannot.
    int Bind(const std::string& host, int port);
    // Accepts and reads until Stop; then waits for the workers' requests to end.
    void Run();
    // From any thread, also before Run.
    void Stop();

    // Connections open now (tests and the benchmark).
    int OpenConnections() const { return _open.load(); }

private:
    enum class State { Reading, InWorker, Lingering };
    struct Connection {
        int socket = -1;
        State state = State::Reading;
        std::string buffer;
        std::string peerAddress;
        int peerPort = 0;
        std::string localAddress;
        int localPort = 0;
        std::int64_t deadline = 0;      // ms on the steady clock
        std::int64_t idleDeadline = 0;  // 0 once a byte of the request came
        int served = 0;
        // Counted in _perAddress (not when refused for the cap, nor from an uncapped peer).
        bool counted = false;
        std::size_t searched = 0;  // where the search for the end of the head goes on
        bool continueSent = false;
    };
    struct Returned {
        int socket;
        bool keep;
        int served;
        std::string leftover;
    };

    void Accept();
    // A new connection from this address would be over a cap.
    bool AtCap(const std::string& peerAddress) const;
    void ReadFrom(Connection& connection);
    // Hands the request off when it is complete; refuses it when it cannot be.
    void TryComplete(Connection& connection);
    void Refuse(Connection& connection, int status, int retryAfterSeconds);
    void Close(int socket);
    void TakeBack();
    void ExpireDeadlines();
    void Worker();
    // After an answer, a worker waits a moment for the client's next request and answers
    // it too; false when the connection is to close.
    bool FollowUp(FrontRequest& request);
    void Watch(int socket, bool add);
    std::int64_t NowMs() const;

    FrontLimits _limits;
    Handler _handler;
    Refusal _refusal;
    int _listen = -1;
    int _epoll = -1;
    int _wake = -1;
    std::atomic<bool> _stopping = false;
    std::atomic<int> _open = 0;

    // Front thread only.
    std::unordered_map<int, Connection> _connections;
    std::unordered_map<std::string, int> _perAddress;
    std::int64_t _buffered = 0;
    std::int64_t _lastSweep = 0;
    std::int64_t _acceptPausedUntil = 0;

    std::mutex _mutex;
    std::condition_variable _work;
    std::deque<FrontRequest> _queue;
    std::vector<Returned> _returned;
    std::vector<std::thread> _workers;
    bool _workersStop = false;
};

}  // namespace quorbit::server
