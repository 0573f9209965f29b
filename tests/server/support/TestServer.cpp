/*
 * Builds a complete server inside the test process and takes it down again. The constructor
 * prepares the folder, adapts the configuration, binds a port and then runs the server on its own
 * thread; the destructor undoes this in reverse. Sign uses the key from the same settings file
 * that the server's configuration is read from.
 */
#include "support/TestServer.h"

#include <cstdlib>
#include <sstream>

#include "core/Settings.h"
#include "data/network/RequestHash.h"

namespace quorbit::server::testing {

void TestServer::LoadGameSettings() {
    // A static local is initialised once, even when several threads arrive together, so later
    // calls do nothing.
    static const bool loaded = [] {
        Settings::Load(std::string(QUORBIT_SOURCE_DIR) + "/config/settings.json");
        return true;
    }();
    (void)loaded;
}

std::string TestServer::Sign(const std::string& body) {
    LoadGameSettings();
    return Network::RequestHash::Compute(body,
                                         Settings::Instance().GetString("server.request_hash_key"));
}

TestServer::TestServer() : TestServer(Setup{}) {}

TestServer::TestServer(Setup setup) {
    LoadGameSettings();
    if (setup.folder.empty()) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "quorbit-server-test-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        _folder = pattern;
        // Tests add files to the content root, so they get a copy and the source tree stays
        // unchanged.
        std::filesystem::copy(std::filesystem::path(QUORBIT_SOURCE_DIR) / "server" / "site", Root(),
                              std::filesystem::copy_options::recursive);
    } else {
        // Nothing is copied here: the site and database left by the earlier server are used as
        // they are.
        _folder = setup.folder;
    }
    _config = ServerConfig::FromSettings(Settings::Instance());
    // Tests wait for nothing: a faulty request gives up within seconds.
    _config.faultHoldSeconds = 5;
    _config.workerThreads = 64;
    // Clients keep connections open; a server that stops waits for them this long.
    _config.keepAliveSeconds = 1;
    // Every test client comes from 127.0.0.1, some with dozens of transfers at once; the
    // tests of the cap per address set their own.
    _config.maxConnectionsPerAddress = 256;
    // Hashing strength is not what these tests measure.
    _config.passwordHashIterations = 1000;
    // Runs after the defaults above, so a test's own values win.
    if (setup.configure)
        setup.configure(_config);

    _logFile = std::tmpfile();
    _log = std::make_unique<RequestLog>(_logFile);
    ServerOptions options;
    options.host = "127.0.0.1";
    // Port 0 lets the system choose a free one; Bind returns it before the thread starts.
    options.port = 0;
    options.root = Root();
    options.databasePath = DatabasePath().string();
    options.testFaults = setup.testFaults;
    std::filesystem::create_directories(Assets());
    options.assetsRoot = Assets();
    _server = std::make_unique<QuorbitServer>(options, _config, _clock, *_log);
    _port = _server->Bind();
    _thread = std::thread([this] { _server->Run(); });
}

TestServer::~TestServer() {
    _server->Stop();
    if (_thread.joinable())
        _thread.join();
    // The server was given a reference to the log, so it goes before the log's file is closed.
    _server.reset();
    if (_logFile)
        std::fclose(_logFile);
    if (!_keepFolder) {
        std::error_code ignored;
        std::filesystem::remove_all(_folder, ignored);
    }
}

std::string TestServer::BaseUrl() const {
    return "http://127.0.0.1:" + std::to_string(_port);
}

std::string TestServer::LogText() const {
    std::fflush(_logFile);
    std::rewind(_logFile);
    std::ostringstream text;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof(buffer), _logFile)) > 0)
        text.write(buffer, n);
    // Reading moved the position that the log's writer shares, so it is put back to the end.
    std::fseek(_logFile, 0, SEEK_END);
    return text.str();
}

}  // namespace quorbit::server::testing
