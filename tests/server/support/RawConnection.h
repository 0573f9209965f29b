// One TCP connection to the test server from a chosen loopback address (any of
// 127.0.0.0/8), for requests written byte by byte: slow clients, partial heads,
// pipelining. Never leaves the loopback.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace quorbit::server::testing {

class RawConnection {
public:
    // Throws when the source is not a loopback address or the connection fails.
    RawConnection(int port, const std::string& source = "127.0.0.1");
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool Send(std::string_view bytes);
    // One answer (head and the body it announces); what arrived by the timeout otherwise.
    std::string ReadAnswer(std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // True when the server closes the connection within the timeout (answers read and
    // dropped).
    bool ClosedWithin(std::chrono::milliseconds timeout);

private:
    int _fd = -1;
    std::string _pending;
};

// The status of an answer's first line, 0 when there is none.
int StatusOf(const std::string& answer);
// A header's value in an answer's head, empty when absent.
std::string HeaderOf(const std::string& answer, const std::string& name);

}  // namespace quorbit::server::testing
