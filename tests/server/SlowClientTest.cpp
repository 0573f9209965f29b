// A thousand connections (two hundred under the sanitizers) from fifty loopback addresses
// trickle their heads one line a second; meanwhile a normal GET and a valid migrate must
// still answer in under a second, and the server's memory stays bounded. Loopback only.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "support/ApiClient.h"
#include "support/RawConnection.h"
#include "support/TestServer.h"

namespace quorbit::server::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

#if defined(__SANITIZE_ADDRESS__)
constexpr int SlowConnections = 200;
#else
constexpr int SlowConnections = 1000;
#endif
constexpr int Addresses = 50;

std::int64_t ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmRSS:"))
            return std::stoll(line.substr(6));
    }
    return 0;
}

TEST(SlowClients, TricklingConnectionsDoNotStarveNormalRequests) {
    const auto started = Clock::now();
    // Both ends of every connection live in this process.
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    const rlim_t needed = 2 * SlowConnections + 256;
    if (files.rlim_cur < needed) {
        ASSERT_GE(files.rlim_max, needed) << "the descriptor limit is too low for this test";
        files.rlim_cur = needed;
        ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &files), 0);
    }
    TestServer::Setup setup;
    // The limits as shipped: 32 connections per address, 128 workers, 10 s per request.
    setup.configure = [](ServerConfig& config) {
        const ServerConfig shipped;
        config.maxConnectionsPerAddress = shipped.maxConnectionsPerAddress;
        config.workerThreads = shipped.workerThreads;
        config.requestDeadlineSeconds = shipped.requestDeadlineSeconds;
    };
    TestServer server(setup);
    ApiClient client(server.Port());
    const Answer issued = client.Issue(MakeBlob());
    ASSERT_EQ(issued.status, 200);
    const std::int64_t residentBefore = ResidentKiB();

    std::vector<std::unique_ptr<RawConnection>> slow;
    slow.reserve(SlowConnections);
    for (int i = 0; i < SlowConnections; ++i) {
        const std::string source = "127.1.0." + std::to_string(1 + i % Addresses);
        slow.push_back(std::make_unique<RawConnection>(server.Port(), source));
        slow.back()->Send("GET /quorbit-site/app_condition.json HTTP/1.1\r\n");
    }
    while (server.Server().OpenConnections() < SlowConnections && Clock::now() - started < 10s)
        std::this_thread::sleep_for(10ms);
    ASSERT_GE(server.Server().OpenConnections(), SlowConnections);

    std::atomic<bool> done = false;
    std::thread trickle([&] {
        for (int line = 0; !done; ++line) {
            for (auto& connection : slow)
                connection->Send("X-Trickle: " + std::to_string(line) + "\r\n");
            for (int i = 0; i < 100 && !done; ++i)
                std::this_thread::sleep_for(10ms);
        }
    });

    // Normal requests on fresh connections while every slow one is held.
    double slowest = 0;
    const auto timed = [&](auto&& call) {
        const auto begin = Clock::now();
        Answer answer = call();
        slowest = std::max(slowest, std::chrono::duration<double>(Clock::now() - begin).count());
        return answer;
    };
    const auto holdUntil = Clock::now() + 3s;
    int gets = 0;
    while (Clock::now() < holdUntil) {
        ApiClient fresh(server.Port());
        EXPECT_EQ(timed([&] { return fresh.Get("/quorbit-site/app_condition.json"); }).status, 200);
        ++gets;
        std::this_thread::sleep_for(100ms);
    }
    ApiClient fresh(server.Port());
    const Answer migrated = timed([&] {
        return fresh.Migrate(issued.Field("migration_id"), issued.Field("migration_password"));
    });
    EXPECT_EQ(migrated.status, 200);
    EXPECT_LT(slowest, 1.0) << "over " << gets << " GETs and a migrate";
    // Every slow connection was held all along, none turned away.
    EXPECT_GE(server.Server().OpenConnections(), SlowConnections);
    // A few kilobytes per held connection at most.
    const std::int64_t grownKiB = ResidentKiB() - residentBefore;
    EXPECT_LT(grownKiB, 64 * 1024)
        << grownKiB << " KiB more while " << SlowConnections << " connections were held";

    done = true;
    trickle.join();
    slow.clear();
    while (server.Server().OpenConnections() > 0 && Clock::now() - started < 25s)
        std::this_thread::sleep_for(10ms);
    EXPECT_LE(server.Server().OpenConnections(), 1);
    EXPECT_LT(Clock::now() - started, 30s);
}

}  // namespace
}  // namespace quorbit::server::testing
