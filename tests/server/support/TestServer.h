// A quorbit-server running in the test process on an ephemeral loopback port, with its own
// copy of the content root, its own database and a clock the test moves. Requests go to
// it over real sockets.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "server/src/QuorbitServer.h"
#include "support/ManualClock.h"

namespace quorbit::server::testing {

class TestServer {
public:
    struct Setup {
        bool testFaults = true;
        // Changes to the configuration read from the game's settings file.
        std::function<void(ServerConfig&)> configure;
        // Reuse the folder of an earlier server (restart tests); empty = a new one.
        std::filesystem::path folder;
    };

    TestServer();
    explicit TestServer(Setup setup);
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    int Port() const { return _port; }
    // "http://127.0.0.1:PORT"
    std::string BaseUrl() const;
    ManualClock& Clock() { return _clock; }
    QuorbitServer& Server() { return *_server; }
    const ServerConfig& Config() const { return _config; }
    const std::filesystem::path& Folder() const { return _folder; }
    std::filesystem::path Root() const { return _folder / "site"; }
    // The asset bundles served under /quorbit-assets/ (empty at start).
    std::filesystem::path Assets() const { return _folder / "assets"; }
    std::filesystem::path DatabasePath() const { return _folder / "quorbit-server.sqlite3"; }
    // Everything the server logged so far.
    std::string LogText() const;
    // Keeps the folder after the server stops (restart tests remove it themselves).
    void KeepFolder() { _keepFolder = true; }

    // The X-App-Date-Hash of a body with the shared key.
    static std::string Sign(const std::string& body);
    // Loads the game's settings file once per process (key and save parameters).
    static void LoadGameSettings();

private:
    std::filesystem::path _folder;
    bool _keepFolder = false;
    ManualClock _clock;
    ServerConfig _config;
    std::FILE* _logFile = nullptr;
    std::unique_ptr<RequestLog> _log;
    std::unique_ptr<QuorbitServer> _server;
    std::thread _thread;
    int _port = 0;
};

}  // namespace quorbit::server::testing
