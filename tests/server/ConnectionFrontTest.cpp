// The connection front on its own, with a handler and refusals of the test's making, for
// orders of events that a whole server under load reaches only by chance.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "server/src/ConnectionFront.h"
#include "support/RawConnection.h"

namespace quorbit::server::testing {
namespace {

using namespace std::chrono_literals;

// A flag one thread raises and another waits for.
class Signal {
public:
    void Raise() {
        {
            std::lock_guard lock(_mutex);
            _raised = true;
        }
        _changed.notify_all();
    }
    bool WaitFor(std::chrono::milliseconds timeout) {
        std::unique_lock lock(_mutex);
        return _changed.wait_for(lock, timeout, [this] { return _raised; });
    }

private:
    std::mutex _mutex;
    std::condition_variable _changed;
    bool _raised = false;
};

void SendAnswer(int socket, const std::string& answer) {
    std::size_t sent = 0;
    while (sent < answer.size()) {
        const ssize_t n = ::send(socket, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        sent += static_cast<std::size_t>(n);
    }
}

// A client that takes its answer and at once opens its next connection must find the
// place of the answered one free, even when the front was busy while the worker finished
// and the next connection arrived together. (Both come in one wake-up of the front: the
// finished connection has to be taken back before the new one is counted.)
TEST(ConnectionFront, AnAnsweredConnectionMakesRoomForTheNextOneFromItsAddress) {
    struct Case {
        const char* name;
        int perAddress;
        // Connections from another address kept open beside, to fill the overall cap.
        int others;
        int overall;
    };
    // The overall cap is never below 16.
    const Case cases[] = {{"cap per address", 1, 0, 4096}, {"overall cap", 32, 14, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrontLimits limits;
        limits.maxConnectionsPerAddress = c.perAddress;
        limits.maxConnections = c.overall;
        limits.requestDeadlineSeconds = 1;
        limits.keepAliveSeconds = 10;
        limits.workers = 2;

        Signal inWorker, answerNow, frontBusy, frontOn;
        std::mutex mutex;
        int served = 0;
        bool stalled = false;
        const auto handler = [&](const FrontRequest& request) {
            int number = 0;
            {
                std::lock_guard lock(mutex);
                number = ++served;
            }
            if (number == 1) {
                inWorker.Raise();
                answerNow.WaitFor(10s);
            }
            SendAnswer(request.socket,
                       "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
            return false;
        };
        // The first late request holds the front thread in its refusal until the test
        // lets it go.
        const auto refusal = [&](int status, const std::string&, int) {
            bool first = false;
            if (status == 408) {
                std::lock_guard lock(mutex);
                first = !stalled;
                stalled = true;
            }
            if (first) {
                frontBusy.Raise();
                frontOn.WaitFor(10s);
            }
            return "HTTP/1.1 " + std::to_string(status) +
                   " Refused\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        };
        ConnectionFront front(limits, handler, refusal);
        const int port = front.Bind("127.0.0.1", 0);
        // Lets everything go and stops the front however the case ends.
        struct Running {
            ConnectionFront& front;
            std::vector<Signal*> release;
            std::thread thread;
            ~Running() {
                for (Signal* signal : release)
                    signal->Raise();
                front.Stop();
                thread.join();
            }
        } running{front, {&answerNow, &frontOn}, std::thread([&] { front.Run(); })};

        const std::string get = "GET /x HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
        std::vector<std::unique_ptr<RawConnection>> others;
        for (int i = 0; i < c.others; ++i)
            others.push_back(std::make_unique<RawConnection>(port, "127.0.0.3"));
        RawConnection late(port, "127.0.0.2");
        late.Send("GET /x HTTP/1.1\r\n");
        RawConnection first(port, "127.0.0.1");
        first.Send(get);
        ASSERT_TRUE(inWorker.WaitFor(5s));
        ASSERT_EQ(front.OpenConnections(), c.others + 2);

        // While the front is held, the worker answers and the client connects again.
        ASSERT_TRUE(frontBusy.WaitFor(5s));
        answerNow.Raise();
        EXPECT_EQ(StatusOf(first.ReadAnswer()), 200);
        // The worker hands the connection back right after its answer.
        std::this_thread::sleep_for(200ms);
        RawConnection next(port, "127.0.0.1");
        next.Send(get);
        frontOn.Raise();

        const std::string answer = next.ReadAnswer(5s);
        EXPECT_EQ(StatusOf(answer), 200) << answer;
        EXPECT_EQ(StatusOf(late.ReadAnswer()), 408);
    }
}

}  // namespace
}  // namespace quorbit::server::testing
