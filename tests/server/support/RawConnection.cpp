/*
 * Drives a single blocking TCP connection by hand. The constructor binds the chosen source address
 * and connects, Send writes exactly the bytes given, and ReadAnswer cuts one answer at a time out
 * of the received stream. Bytes beyond that answer wait in _pending for the next call, which is
 * what makes pipelined requests readable. StatusOf and HeaderOf pick values out of the text
 * returned.
 */
#include "support/RawConnection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace quorbit::server::testing {

RawConnection::RawConnection(int port, const std::string& source) {
    in_addr from{};
    if (inet_pton(AF_INET, source.c_str(), &from) != 1 || (ntohl(from.s_addr) >> 24) != 127)
        throw std::runtime_error("not a loopback address: " + source);
    _fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr = from;
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(static_cast<std::uint16_t>(port));
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Binding must come before connecting, as it sets the address the server sees. The local port
    // stays 0, so the system picks a free one.
    if (_fd < 0 || ::bind(_fd, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0 ||
        ::connect(_fd, reinterpret_cast<sockaddr*>(&server), sizeof(server)) != 0) {
        // The destructor does not run when a constructor throws, so the socket is closed here.
        if (_fd >= 0)
            ::close(_fd);
        throw std::runtime_error("cannot connect from " + source);
    }
}

RawConnection::~RawConnection() {
    ::close(_fd);
}

bool RawConnection::Send(std::string_view bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a connection
        // closed by the server into a false result instead of a SIGPIPE that ends the test
        // process.
        const ssize_t n = ::send(_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

std::string RawConnection::ReadAnswer(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string& out = _pending;
    while (true) {
        const auto headEnd = out.find("\r\n\r\n");
        if (headEnd != std::string::npos) {
            // The + 2 keeps the line end of the last header but drops the blank line and the body.
            // With headEnd at 60 and a length of 10, the answer is 60 + 4 + 10 = 74 bytes.
            const std::string length = HeaderOf(out.substr(0, headEnd + 2), "Content-Length");
            const std::size_t total = headEnd + 4 + (length.empty() ? 0 : std::stoul(length));
            // An interim answer (100 Continue) is returned by itself.
            if (out.size() >= total) {
                std::string answer = out.substr(0, total);
                out.erase(0, total);
                return answer;
            }
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd entry{_fd, POLLIN, 0};
        // The time left is checked first because poll takes a negative timeout as waiting without
        // end.
        if (left.count() <= 0 || ::poll(&entry, 1, static_cast<int>(left.count())) <= 0)
            break;
        char buffer[8192];
        const ssize_t n = ::recv(_fd, buffer, sizeof(buffer), 0);
        if (n <= 0)
            break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    std::string rest;
    // Hands over the incomplete rest and leaves _pending empty, so the next call does not return
    // it again.
    rest.swap(out);
    return rest;
}

bool RawConnection::ClosedWithin(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd entry{_fd, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&entry, 1, static_cast<int>(left.count())) <= 0)
            return false;
        char buffer[8192];
        const ssize_t n = ::recv(_fd, buffer, sizeof(buffer), 0);
        // An orderly close (0) and an error such as a reset (-1) both count as closed.
        if (n <= 0)
            return true;
    }
}

int StatusOf(const std::string& answer) {
    // "HTTP/1.1 " is 9 characters long, so the three status digits end at 12.
    if (!answer.starts_with("HTTP/1.1 ") || answer.size() < 12)
        return 0;
    return std::stoi(answer.substr(9, 3));
}

std::string HeaderOf(const std::string& answer, const std::string& name) {
    // The leading line break ties the name to the start of a line: "Length" does not match inside
    // "Content-Length". Upper and lower case must agree.
    const std::string key = "\r\n" + name + ": ";
    const auto at = answer.find(key);
    const auto headEnd = answer.find("\r\n\r\n");
    if (at == std::string::npos || (headEnd != std::string::npos && at > headEnd))
        return {};
    const auto begin = at + key.size();
    return answer.substr(begin, answer.find("\r\n", begin) - begin);
}

}  // namespace quorbit::server::testing
