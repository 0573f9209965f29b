// 100 concurrent clients on loopback make 20,000 requests in all: app-condition GETs,
// migration issues and the migrate of every issued id. Nothing may fail, no upload may
// be lost, and every id migrates exactly once. Prints p50, p99 and requests per second.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

#include "support/ApiClient.h"
#include "support/TestServer.h"

namespace quorbit::server::testing {
namespace {

using Clock = std::chrono::steady_clock;

TEST(ServerLoad, HundredClientsTwentyThousandRequests) {
    constexpr int Clients = 100;
    constexpr int RequestsPerClient = 200;  // 20,000 in all
    constexpr auto Budget = std::chrono::seconds(240);

    TestServer::Setup setup;
    setup.configure = [](ServerConfig& config) {
        config.workerThreads = Clients + 28;
        // Every client comes from 127.0.0.1: the limits per address would turn them away.
        // A client that takes its answer and connects again at once has two connections
        // open for a moment (the worker that answered is still finishing the first), so
        // the cap leaves room for two each.
        config.maxConnectionsPerAddress = 2 * Clients + 28;
        config.issuesPerMinute = Clients * RequestsPerClient;
    };
    TestServer server(setup);
    // A player state of a few kilobytes, like a real save.
    std::string name;
    for (int i = 0; i < 400; ++i)
        name += "ペット" + std::to_string(i);
    const std::string blob = MakeBlob("1.0.0", name);

    std::mutex mutex;
    std::vector<double> latencies;
    latencies.reserve(Clients * RequestsPerClient);
    std::atomic<int> errors = 0, issued = 0, migrated = 0, lostUploads = 0;
    std::atomic<bool> overBudget = false;
    const auto started = Clock::now();

    // Every failure as the client saw it: the call, then the status, error code,
    // Retry-After and body of an answer, or the client's own error when none came.
    std::map<std::string, int> failures;
    std::vector<std::string> firstFailures;
    const auto fail = [&](const char* call, const std::string& what) {
        ++errors;
        const double at = std::chrono::duration<double>(Clock::now() - started).count();
        std::lock_guard lock(mutex);
        ++failures[std::string(call) + ": " + what];
        if (firstFailures.size() < 20)
            firstFailures.push_back("at " + std::to_string(at) + " s " + call + ": " + what);
    };
    const auto failAnswer = [&](const char* call, const Answer& answer) {
        std::string what = "status " + std::to_string(answer.status) + ", error_code " +
                           std::to_string(answer.ErrorCode());
        if (answer.headers.count("Retry-After"))
            what += ", Retry-After " + answer.headers.find("Retry-After")->second;
        fail(call, what + ", body " + answer.body.substr(0, 200));
    };

    std::vector<std::thread> clients;
    for (int c = 0; c < Clients; ++c) {
        clients.emplace_back([&] {
            ApiClient client(server.Port());
            std::vector<double> own;
            const auto timed = [&](auto&& call) {
                const auto begin = Clock::now();
                Answer answer = call();
                own.push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
                return answer;
            };
            int sent = 0;
            while (sent < RequestsPerClient) {
                if (Clock::now() - started > Budget) {
                    overBudget = true;
                    break;
                }
                const char* call = "GET";
                try {
                    // One round: the login GET, then (room allowing) an issue and its migrate.
                    const Answer login =
                        timed([&] { return client.Get("/quorbit-site/app_condition.json"); });
                    if (login.status != 200)
                        failAnswer(call, login);
                    ++sent;
                    if (RequestsPerClient - sent < 2)
                        continue;
                    call = "issue";
                    const Answer issue = timed([&] { return client.Issue(blob); });
                    ++sent;
                    if (issue.status != 200) {
                        failAnswer(call, issue);
                        continue;
                    }
                    ++issued;
                    call = "migrate";
                    const Answer migrate = timed([&] {
                        return client.Migrate(issue.Field("migration_id"),
                                              issue.Field("migration_password"));
                    });
                    ++sent;
                    if (migrate.status != 200) {
                        failAnswer(call, migrate);
                    } else if (migrate.Field("encrypted_user_data") != blob) {
                        ++lostUploads;
                    } else {
                        ++migrated;
                    }
                } catch (const std::exception& error) {
                    fail(call, error.what());
                    ++sent;
                }
            }
            std::lock_guard lock(mutex);
            latencies.insert(latencies.end(), own.begin(), own.end());
        });
    }
    for (auto& client : clients)
        client.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();

    ASSERT_FALSE(overBudget) << "the load did not finish within its time budget";
    std::sort(latencies.begin(), latencies.end());
    const auto percentile = [&](double p) {
        return latencies[std::min(latencies.size() - 1,
                                  static_cast<std::size_t>(p * latencies.size()))];
    };
    const std::string report =
        "server load: " + std::to_string(latencies.size()) + " requests from " +
        std::to_string(Clients) + " clients in " + std::to_string(seconds) + " s; p50 " +
        std::to_string(percentile(0.50)) + " ms, p99 " + std::to_string(percentile(0.99)) +
        " ms, " + std::to_string(latencies.size() / seconds) + " requests/s; " +
        std::to_string(issued.load()) + " issued, " + std::to_string(migrated.load()) +
        " migrated, " + std::to_string(errors.load()) + " errors\n";
    std::cout << report;
    for (const auto& [what, count] : failures)
        std::cout << "  " << count << " x " << what << "\n";
    for (const auto& line : firstFailures)
        std::cout << "  first: " << line << "\n";
    std::ofstream(std::string(QUORBIT_TEST_OUTPUT) + "/server-load.txt") << report;

    EXPECT_EQ(latencies.size(), static_cast<std::size_t>(Clients * RequestsPerClient));
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(lostUploads, 0);
    EXPECT_EQ(migrated, issued);
    EXPECT_EQ(server.Server().Store().CountUploads(), issued);
    EXPECT_EQ(server.Server().Store().CountMigrated(), issued);
}

}  // namespace
}  // namespace quorbit::server::testing
