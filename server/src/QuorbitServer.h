// quorbit-server as a running service: the static content root under /quorbit-site/ and
// the two migration calls. Connections are accepted and requests read by the connection
// front (no worker waits for a slow client); cpp-httplib parses, routes and answers each
// complete request on a worker. Every answer carries a Date and "Cache-Control: no-store",
// and every error, the front's and the HTTP library's own included, carries the error body
// the game reads.
#pragma once

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "server/src/ClientAddress.h"
#include "server/src/Clock.h"
#include "server/src/ConnectionFront.h"
#include "server/src/FaultMode.h"
#include "server/src/IssueRateLimit.h"
#include "server/src/MigrationService.h"
#include "server/src/MigrationStore.h"
#include "server/src/RequestLog.h"
#include "server/src/ServerConfig.h"
#include "server/src/StaticSite.h"

namespace httplib {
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
    // The built asset bundles, served under /quorbit-assets/ (GET with "Range: bytes=N-",
    // HEAD); empty: that path answers 404.
    std::filesystem::path assetsRoot;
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

    // Connections open now, waiting ones included.
    int OpenConnections() const { return _front->OpenConnections(); }

    MigrationService& Migrations() { return _migrations; }
    MigrationStore& Store() { return _store; }

private:
    enum class Api { IssueMigrationOneTimePassword, MigrateUserData };
    static constexpr int KeepAliveMaxCount = 1000;

    void Dispatch(const std::string& path, const httplib::Request& request,
                  httplib::Response& response);
    void ServeStatic(const std::string& relativePath, httplib::Response& response);
    void ServeAsset(const std::string& relativePath, const httplib::Request& request,
                    httplib::Response& response);
    void ServeApi(Api api, const httplib::Request& request, httplib::Response& response);
    void ServeWithFault(Fault fault, const std::string& path, const httplib::Request& request,
                        httplib::Response& response);
    void SetError(httplib::Response& response, const class ApiError& error) const;
    void PurgeLoop();
    // The address a request counts for in the limits per client and in the log.
    std::string ClientOf(const httplib::Request& request) const;
    bool Answer(const FrontRequest& request);
    std::string Refusal(int status, const std::string& peer, int retryAfterSeconds);
    class Processor;

    ServerOptions _options;
    const ServerConfig& _config;
    const Clock& _clock;
    RequestLog& _log;
    StaticSite _site;
    std::optional<StaticSite> _assets;
    MigrationStore _store;
    MigrationService _migrations;
    TrustedProxies _proxies;
    IssueRateLimit _issueLimit;
    std::unique_ptr<Processor> _http;
    std::unique_ptr<ConnectionFront> _front;

    std::mutex _stopMutex;
    std::condition_variable _stopSignal;
    bool _stopping = false;
    std::thread _purgeThread;
};

}  // namespace quorbit::server
