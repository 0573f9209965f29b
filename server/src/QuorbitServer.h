// quorbit-server as a running service: the static content root under /quorbit-site/ and
// the two migration calls, over cpp-httplib. Every answer carries a Date and
// "Cache-Control: no-store", and every error, the HTTP library's own included, carries
// the error body the game reads.
#pragma once

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "server/src/Clock.h"
#include "server/src/FaultMode.h"
#include "server/src/MigrationService.h"
#include "server/src/MigrationStore.h"
#include "server/src/RequestLog.h"
#include "server/src/ServerConfig.h"
#include "server/src/StaticSite.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace quorbit::server {

struct ServerOptions {
    std::string host = "127.0.0.1";
    // 0 picks a free port (tests).
    int port = 8765;
    std::filesystem::path root;
    std::string databasePath;
    // Answers under /_fault/<name>/ with the faults of FaultMode.
    bool testFaults = false;
};

class QuorbitServer {
public:
    QuorbitServer(const ServerOptions& options, const ServerConfig& config, const Clock& clock,
                  RequestLog& log);
    ~QuorbitServer();
    QuorbitServer(const QuorbitServer&) = delete;
    QuorbitServer& operator=(const QuorbitServer&) = delete;

    // Binds the listening socket and returns its port; throws when it cannot.
    int Bind();
    // Serves until Stop (from any thread).
    void Run();
    void Stop();

    MigrationService& Migrations() { return _migrations; }
    MigrationStore& Store() { return _store; }

private:
    enum class Api { IssueMigrationOneTimePassword, MigrateUserData };

    void Dispatch(const std::string& path, const httplib::Request& request,
                  httplib::Response& response);
    void ServeStatic(const std::string& relativePath, httplib::Response& response);
    void ServeApi(Api api, const httplib::Request& request, httplib::Response& response);
    void ServeWithFault(Fault fault, const std::string& path, const httplib::Request& request,
                        httplib::Response& response);
    void SetError(httplib::Response& response, const class ApiError& error) const;
    void PurgeLoop();

    ServerOptions _options;
    const ServerConfig& _config;
    const Clock& _clock;
    RequestLog& _log;
    StaticSite _site;
    MigrationStore _store;
    MigrationService _migrations;
    std::unique_ptr<httplib::Server> _http;
    int _listenSocket = -1;

    std::mutex _stopMutex;
    std::condition_variable _stopSignal;
    bool _stopping = false;
    enum class RunState { NotStarted, Starting, Finished };
    RunState _runState = RunState::NotStarted;
    bool _httpStopped = false;
    std::thread _purgeThread;
};

}  // namespace quorbit::server
