// App-condition GET throughput of quorbit-server, measured beside a bare cpp-httplib
// server that answers a constant, in the same run and with the same clients (8 threads,
// 500 kept-alive GETs each per iteration); and the same GETs while 1,000 slow connections
// (from 50 loopback addresses, one header line a second) are held, against none held.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include "bench/common/BenchMain.h"
#include "core/Settings.h"
#include "server/src/QuorbitServer.h"
#include "server/src/SystemClock.h"

namespace {

using namespace quorbit::server;

// Together these make one iteration 8 * 500 = 4,000 requests. RequestsPerThread must stay within
// the bare server's keep-alive maximum of 1,000 set below, or its connections would be closed and
// reopened partway through a batch.
constexpr int ClientThreads = 8;
constexpr int RequestsPerThread = 500;

// Sends RequestsPerThread GETs from each client thread over kept-alive connections.
void Drive(benchmark::State& state, int port, const char* path) {
    std::int64_t requests = 0;
    for (auto _ : state) {
        // Starts at zero in each iteration, and is atomic because the client threads add to it
        // concurrently.
        std::atomic<int> failures = 0;
        std::vector<std::thread> threads;
        for (int t = 0; t < ClientThreads; ++t) {
            // The client is made inside the thread, so each thread has its own connection and
            // connecting is part of the timed work. Capturing by reference works because the
            // threads are joined before the locals go out of scope.
            threads.emplace_back([&] {
                httplib::Client client("127.0.0.1", port);
                client.set_keep_alive(true);
                for (int i = 0; i < RequestsPerThread; ++i) {
                    const auto result = client.Get(path);
                    // A transport error gives an empty result, so that is tested before the status
                    // is read.
                    if (!result || result->status != 200)
                        ++failures;
                }
            });
        }
        for (auto& thread : threads)
            thread.join();
        // SkipWithError does not leave the function: the rest of this iteration still runs, and
        // the loop ends at its next check.
        if (failures > 0)
            state.SkipWithError("requests failed");
        requests += ClientThreads * RequestsPerThread;
    }
    // kIsRate divides the total by the elapsed time, which is wall time because the registrations
    // below ask for UseRealTime.
    state.counters["requests_per_second"] =
        benchmark::Counter(static_cast<double>(requests), benchmark::Counter::kIsRate);
}

// Runs both servers on threads of this process. The clock, config and log are declared before the
// server built from them, so they are destroyed after it.
struct Servers {
    std::filesystem::path folder;
    SystemClock clock;
    ServerConfig config;
    RequestLog log{nullptr};
    std::unique_ptr<QuorbitServer> quorbit;
    std::thread quorbitThread;
    httplib::Server bare;
    std::thread bareThread;
    int quorbitPort = 0;
    int barePort = 0;

    Servers() {
        quorbit::Settings::Load(std::string(QUORBIT_SOURCE_DIR) + "/config/settings.json");
        config = ServerConfig::FromSettings(quorbit::Settings::Instance());
        // mkdtemp writes the chosen name over the XXXXXX in place, so it needs a writable string.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "quorbit-bench-XXXXXX").string();
        folder = mkdtemp(pattern.data());
        ServerOptions options;
        options.port = 0;
        options.root = std::filesystem::path(QUORBIT_SOURCE_DIR) / "server" / "site";
        options.databasePath = (folder / "bench.sqlite3").string();
        quorbit = std::make_unique<QuorbitServer>(options, config, clock, log);
        // Port 0 was asked for, so the real port is known only from Bind(), which therefore comes
        // before the thread that runs the server.
        quorbitPort = quorbit->Bind();
        quorbitThread = std::thread([this] { quorbit->Run(); });

        const auto threads = static_cast<std::size_t>(config.workerThreads);
        // The library takes ownership of the raw pointer, hence release(). The pool gets the
        // worker count from quorbit-server's config, so that both servers are compared with the
        // same setting.
        bare.new_task_queue = [threads] {
            return std::make_unique<httplib::ThreadPool>(threads).release();
        };
        bare.set_keep_alive_max_count(1000);
        bare.set_tcp_nodelay(true);
        bare.Get("/constant", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(R"([{"required_min_app_version":"1.0.0","is_maintenance":0}])",
                                 "application/json");
        });
        // Set up like quorbit-server (reused address, a listen backlog above the library's
        // 5), so that the floor measures the library and not a refused connect.
        int listenSocket = -1;
        // The library calls this with the listening socket while it binds. The handle is kept
        // because the listen() call below needs it.
        bare.set_socket_options([&listenSocket](int socket) {
            const int yes = 1;
            setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
            if (listenSocket < 0)
                listenSocket = socket;
        });
        bare.set_keep_alive_timeout(static_cast<time_t>(config.keepAliveSeconds));
        barePort = bare.bind_to_any_port("127.0.0.1");
        // bind_to_any_port already listens on the socket; a second listen() on it only changes the
        // backlog.
        if (listenSocket >= 0)
            ::listen(listenSocket, 1024);
        bareThread = std::thread([this] { bare.listen_after_bind(); });
        // Waits for the accept loop, so that no benchmark starts against a server still coming up.
        while (!bare.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Each server is stopped before its thread is joined, since the join waits for the serving
    // call to return. The quorbit server is destroyed before the folder is removed because its
    // database lies in there.
    ~Servers() {
        quorbit->Stop();
        quorbitThread.join();
        bare.stop();
        bareThread.join();
        quorbit.reset();
        std::filesystem::remove_all(folder);
    }
};

// Built on first use and kept until the program exits. The benchmarks call it before Drive's loop,
// so starting the servers is not timed.
Servers& Shared() {
    static Servers servers;
    return servers;
}

void BareHttplibConstant(benchmark::State& state) {
    Drive(state, Shared().barePort, "/constant");
}
void QuorbitServerAppCondition(benchmark::State& state) {
    Drive(state, Shared().quorbitPort, "/quorbit-site/app_condition.json");
}

// Holds slow connections open while it lives: each sends one header line a second and
// never ends its request; all are opened anew before the request deadline ends them.
class SlowConnections {
public:
    SlowConnections(int port, int count) : _port(port), _count(count) {
        rlimit files{};
        getrlimit(RLIMIT_NOFILE, &files);
        // Client and server ends are both in this process, so each connection takes two
        // descriptors: 1,000 connections ask for 2 * 1000 + 512 = 2,512. The hard limit caps that,
        // and a soft limit already higher is kept.
        files.rlim_cur =
            std::max<rlim_t>(files.rlim_cur, std::min<rlim_t>(files.rlim_max, 2 * count + 512));
        setrlimit(RLIMIT_NOFILE, &files);
        // The first batch is opened before the thread starts, so Opened() has its count as soon as
        // the constructor returns.
        Open();
        _thread = std::thread([this] { Hold(); });
    }
    // The thread must be joined before CloseAll, because it sends on and replaces the same
    // sockets.
    ~SlowConnections() {
        _done = true;
        _thread.join();
        CloseAll();
    }
    int Opened() const { return static_cast<int>(_sockets.size()); }

private:
    void Open() {
        for (int i = 0; i < _count; ++i) {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in local{};
            local.sin_family = AF_INET;
            // The last byte of the source address runs from 1 to 50, so 1,000 connections put 20
            // on each address; i = 73 gives 24. The port stays 0 and the system picks it.
            local.sin_addr.s_addr =
                htonl((127u << 24) | (2u << 16) | static_cast<unsigned>(1 + i % 50));
            sockaddr_in server{};
            server.sin_family = AF_INET;
            server.sin_port = htons(static_cast<std::uint16_t>(_port));
            server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            // A connection that fails is dropped and not retried, so Opened() can be less than the
            // count asked for.
            if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0 ||
                ::connect(fd, reinterpret_cast<sockaddr*>(&server), sizeof(server)) != 0) {
                if (fd >= 0)
                    ::close(fd);
                continue;
            }
            // Only the request line is sent. Without the blank line that ends the headers, the
            // server has to go on waiting.
            Send(fd, "GET /quorbit-site/app_condition.json HTTP/1.1\r\n");
            _sockets.push_back(fd);
        }
    }
    void CloseAll() {
        for (const int fd : _sockets)
            ::close(fd);
        _sockets.clear();
    }
    static void Send(int fd, const std::string& bytes) {
        // MSG_NOSIGNAL turns a send on a connection the server has closed into an ignored error;
        // otherwise SIGPIPE would end the process.
        [[maybe_unused]] const auto sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    }
    void Hold() {
        for (int second = 1; !_done; ++second) {
            // One second is slept as 100 naps of 10 ms, so that the destructor does not wait a
            // whole second for the join.
            for (int i = 0; i < 100 && !_done; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            // At seconds 8, 16 and so on the whole set is replaced, and the new connections get
            // their first header line at once.
            if (second % 8 == 0) {
                CloseAll();
                Open();
            }
            for (const int fd : _sockets)
                Send(fd, "X-Slow: " + std::to_string(second) + "\r\n");
        }
    }

    int _port;
    int _count;
    std::vector<int> _sockets;
    std::atomic<bool> _done = false;
    std::thread _thread;
};

void QuorbitServerAppConditionWith1000SlowConnections(benchmark::State& state) {
    SlowConnections slow(Shared().quorbitPort, 1000);
    // connect() can succeed while the connection still waits in the backlog, so this polls until
    // the server itself counts them. It compares with the number opened, not with 1,000, so failed
    // connects do not make it wait forever.
    while (Shared().quorbit->OpenConnections() < slow.Opened())
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    state.counters["slow_connections_held"] = Shared().quorbit->OpenConnections();
    Drive(state, Shared().quorbitPort, "/quorbit-site/app_condition.json");
}

// Wall time is needed because the work is done on other threads; the benchmark thread's own CPU
// time would show little more than starting and joining them.
BENCHMARK(BareHttplibConstant)->UseRealTime()->MinTime(2.0);
BENCHMARK(QuorbitServerAppCondition)->UseRealTime()->MinTime(2.0);
BENCHMARK(QuorbitServerAppConditionWith1000SlowConnections)->UseRealTime()->MinTime(2.0);

// Both time one batch of the same requests, so the time ratio is the inverse of the
// throughput ratio: at most 1.25 means at least 0.8 of the bare server's throughput.
const bool compared =
    (quorbit::bench::CompareWithFloor("QuorbitServerAppCondition", "BareHttplibConstant",
                                      "<= 1.25 (throughput >= 0.8 of bare cpp-httplib)"),
     quorbit::bench::CompareWithFloor("QuorbitServerAppConditionWith1000SlowConnections",
                                      "QuorbitServerAppCondition",
                                      "<= 1.25 (throughput with 1,000 slow connections held "
                                      ">= 0.8 of none held)"),
     true);

}  // namespace
