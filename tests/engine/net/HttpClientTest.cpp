// The engine's HTTP client against a real quorbit-server on a loopback port: answers,
// faults and time-outs arrive as completions on the thread that pumps them, and nothing
// blocks the caller.
#include "engine/net/HttpClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "support/TestServer.h"

namespace engine {
namespace {

using quorbit::server::testing::TestServer;
using Clock = std::chrono::steady_clock;

// The main loop of a test: pumps completions until there is a response.
HttpResponse Await(HttpClient& client, const HttpRequest& request) {
    // The callback captures this local by reference and fills it from inside DispatchCompleted
    // below, so an empty value means the transfer has not completed yet.
    std::optional<HttpResponse> result;
    client.Start(request, [&](HttpResponse response) { result = std::move(response); });
    // Twenty seconds is twice the ten-second default time-out that Get sets, so a transfer that
    // runs into its own time-out still hands its response back here instead of ending in the
    // exception.
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (!result && Clock::now() < deadline) {
        client.DispatchCompleted();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!result)
        throw std::runtime_error("no completion");
    return std::move(*result);
}

// Leaves the method at the request's default and sets just the address and the time-out. Tests
// that need a size limit change the returned copy.
HttpRequest Get(const std::string& url,
                std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    HttpRequest request;
    request.url = url;
    request.timeout = timeout;
    return request;
}

// Members are destroyed in reverse order, so the client goes first and its transfers end while the
// server is still there.
class HttpClientTest : public ::testing::Test {
protected:
    TestServer server;
    HttpClient client;
    std::string Url(const std::string& path) const { return server.BaseUrl() + path; }
};

TEST_F(HttpClientTest, GetDeliversStatusHeadersAndBodyOnThePumpingThread) {
    // The callback records the thread it runs on. The test later compares that with its own
    // thread, which is the one calling DispatchCompleted.
    std::thread::id ranOn;
    std::optional<HttpResponse> result;
    client.Start(Get(Url("/quorbit-site/app_condition.json")), [&](HttpResponse response) {
        ranOn = std::this_thread::get_id();
        result = std::move(response);
    });
    while (!result) {
        client.DispatchCompleted();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_EQ(result->result, HttpResult::Success);
    EXPECT_EQ(result->statusCode, 200);
    EXPECT_NE(result->body.find("required_min_app_version"), std::string::npos);
    // Two lookups that both found nothing would also compare equal, so the next check makes sure
    // the header is really present.
    EXPECT_EQ(result->Header("date"), result->Header("Date"));
    EXPECT_TRUE(result->Header("DATE").has_value());
    EXPECT_EQ(result->Header("cache-control"), "no-store");
    // The transfer stops counting as active once its completion has run.
    EXPECT_EQ(client.ActiveCount(), 0u);
}

TEST_F(HttpClientTest, LowerCaseHeaderNamesAreFoundAnyway) {
    const HttpResponse response =
        Await(client, Get(Url("/_fault/date-lower-case/quorbit-site/app_condition.json")));
    ASSERT_EQ(response.statusCode, 200);
    // Looks at the raw names first. Without proof that the server sent "date" in lower case, the
    // lookup by "Date" would show nothing about ignoring case.
    bool lowerCaseSeen = false;
    for (const auto& [name, value] : response.headers)
        lowerCaseSeen |= name == "date";
    EXPECT_TRUE(lowerCaseSeen);
    EXPECT_TRUE(response.Header("Date").has_value());
}

TEST_F(HttpClientTest, PostSendsTheBodyAndHeadersAsGiven) {
    HttpRequest request;
    request.method = HttpMethod::Post;
    request.url = Url("/migrate_user_data");
    request.body =
        R"({"migration_id":"ZZZZZZZZ","migration_password":"AAAAAAAAAA","app_version":"1.0.0"})";
    // The signature is computed from request.body, so the body has to be set before this line.
    // Signing an empty body would give a header that does not belong to the bytes sent.
    request.headers = {{"Content-Type", "application/json; charset=utf-8"},
                       {"X-App-Date-Hash", TestServer::Sign(request.body)}};
    const HttpResponse response = Await(client, request);
    // The signature matched the bytes on the wire, so the server got as far as the id.
    EXPECT_EQ(response.result, HttpResult::ProtocolError);
    // An answer of 404 still carries its body, and the caller can read the server's own error code
    // from it.
    EXPECT_EQ(response.statusCode, 404);
    EXPECT_NE(response.body.find("\"error_code\":3001"), std::string::npos);
}

TEST_F(HttpClientTest, FaultsEndAsConnectionErrors) {
    // The malformed address and the unsupported scheme are expected to come back as completions
    // too. An exception out of Start would pass through Await and fail the test.
    const struct {
        const char* name;
        HttpRequest request;
    } cases[] = {
        {"dropped mid-body", Get(Url("/_fault/drop-mid-body/quorbit-site/credit/credit.html"))},
        {"no server", Get("http://127.0.0.1:1/quorbit-site/app_condition.json")},
        {"not a URL", Get("not a url at all")},
        {"other scheme", Get("ftp://127.0.0.1/x")},
        {"answer too large",
         [&] {
             // The lambda is called on the spot, so the table holds a finished request. Its limit
             // of 100 bytes is below the size of the page, which makes the client give up on an
             // answer the server sends correctly.
             HttpRequest r = Get(Url("/quorbit-site/credit/credit.html"));
             r.maxResponseBytes = 100;
             return r;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HttpResponse response = Await(client, c.request);
        // The two kinds of failure exclude each other: a broken transfer is a network error and
        // never an HTTP error, and it brings a text that says what went wrong.
        EXPECT_TRUE(response.IsNetworkError());
        EXPECT_FALSE(response.IsHttpError());
        EXPECT_FALSE(response.error.empty());
    }
}

TEST_F(HttpClientTest, ServerErrorsAreProtocolErrorsWithTheirBody) {
    // The three faults differ in what the body holds: JSON, nothing or HTML. The status alone must
    // decide the result, so an empty body may not turn a 500 into a network error.
    for (const char* fault : {"error-500-json", "error-500-empty", "error-500-html"}) {
        SCOPED_TRACE(fault);
        const HttpResponse response = Await(
            client, Get(Url(std::string("/_fault/") + fault + "/quorbit-site/app_condition.json")));
        EXPECT_TRUE(response.IsHttpError());
        EXPECT_EQ(response.statusCode, 500);
    }
}

TEST_F(HttpClientTest, TimeOutEndsTheTransferWithoutBlockingTheCaller) {
    // Taken before Start, so the same clock measures both how long Start holds the caller and how
    // long the whole transfer lasts.
    const auto started = Clock::now();
    std::optional<HttpResponse> result;
    client.Start(Get(Url("/_fault/no-answer/quorbit-site/app_condition.json"),
                     std::chrono::milliseconds(300)),
                 [&](HttpResponse response) { result = std::move(response); });
    // Start has to return long before the 300 ms time-out, which shows that it does not wait for
    // the transfer.
    EXPECT_LT(Clock::now() - started, std::chrono::milliseconds(50));
    // With a 5 ms sleep a 300 ms wait gives at most about 60 rounds. The check for more than 20
    // leaves room for a slow machine, yet fails if DispatchCompleted blocks until the time-out.
    int frames = 0;
    while (!result) {
        ++frames;
        client.DispatchCompleted();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const auto elapsed = Clock::now() - started;
    EXPECT_TRUE(result->IsNetworkError());
    // The lower bound sits 10 ms under the requested 300 ms to allow for timer rounding, while the
    // upper one catches a time-out that is not applied.
    EXPECT_GE(elapsed, std::chrono::milliseconds(290));
    EXPECT_LT(elapsed, std::chrono::seconds(3));
    EXPECT_GT(frames, 20);  // the loop kept running meanwhile
}

TEST_F(HttpClientTest, CancelledTransfersNeverComplete) {
    // Both transfers share this flag, so it shows a completion of either one.
    bool ran = false;
    const auto id = client.Start(Get(Url("/_fault/no-answer/quorbit-site/app_condition.json")),
                                 [&](HttpResponse) { ran = true; });
    const auto quick = client.Start(Get(Url("/quorbit-site/app_condition.json")),
                                    [&](HttpResponse) { ran = true; });
    client.Cancel(id);
    // Cancelled after it finished on the worker but before the main loop ran it.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // By now the quick answer is expected to be waiting for the pump, so Cancel has to drop a
    // finished completion as well as a running transfer.
    client.Cancel(quick);
    client.DispatchCompleted();
    EXPECT_FALSE(ran);
    EXPECT_EQ(client.ActiveCount(), 0u);
}

TEST_F(HttpClientTest, ManyTransfersAtOnceAllComplete) {
    constexpr int Count = 60;
    // Plain integers are enough, because the callbacks run inside DispatchCompleted on this same
    // thread.
    int done = 0, ok = 0;
    for (int i = 0; i < Count; ++i) {
        client.Start(Get(Url("/quorbit-site/app_condition.json")), [&](HttpResponse response) {
            ++done;
            ok += response.statusCode == 200;
        });
    }
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (done < Count && Clock::now() < deadline) {
        client.DispatchCompleted();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Comparing ok instead of done catches both failures at once: a completion that never came and
    // one with another status each leave ok below 60.
    EXPECT_EQ(ok, Count);
}

TEST(HttpClientLifetime, DestroyingTheClientAbandonsRunningTransfers) {
    TestServer server;
    bool ran = false;
    {
        HttpClient client;
        client.Start(Get(server.BaseUrl() + "/_fault/no-answer/quorbit-site/app_condition.json"),
                     [&](HttpResponse) { ran = true; });
        // Gives the transfer time to get under way, so the client is destroyed at the end of this
        // block with a request still unanswered. The server and the flag live outside the block
        // and outlast it.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_FALSE(ran);
}

TEST(HttpClientDispatcher, CompletionsGoThroughTheDispatcher) {
    TestServer server;
    // The wait below never pumps the client, so the dispatcher is called from another thread and
    // the list needs a lock.
    std::mutex mutex;
    std::vector<std::function<void()>> posted;
    // A client built with a dispatcher hands it a function that runs the completion, instead of
    // keeping the completion for DispatchCompleted.
    HttpClient client([&](std::function<void()> fn) {
        std::lock_guard lock(mutex);
        posted.push_back(std::move(fn));
    });
    std::optional<long> status;
    client.Start(Get(server.BaseUrl() + "/quorbit-site/app_condition.json"),
                 [&](HttpResponse response) { status = response.statusCode; });
    // The lock is taken afresh in each round and released at its end, which lets the dispatcher
    // get in between two looks at the list.
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline) {
        std::lock_guard lock(mutex);
        if (!posted.empty())
            break;
    }
    // Nothing is left for the pump when a dispatcher is set, so the count of completions run here
    // is zero.
    EXPECT_EQ(client.DispatchCompleted(), 0u);
    std::lock_guard lock(mutex);
    ASSERT_EQ(posted.size(), 1u);
    // Handing the function over must not run the callback. The status appears only when the posted
    // function is called on the next line.
    EXPECT_FALSE(status);
    posted.front()();
    EXPECT_EQ(status, 200);
}

}  // namespace
}  // namespace engine
