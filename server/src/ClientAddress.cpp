#include "server/src/ClientAddress.h"

#include <arpa/inet.h>

#include <cstring>

#include "server/src/HeaderText.h"

namespace quorbit::server {
namespace {

bool IsPort(std::string_view text) {
    return !text.empty() && text.size() <= 5 &&
           text.find_first_not_of("0123456789") == std::string_view::npos &&
           std::stoi(std::string(text)) <= 65535;
}

// One X-Forwarded-For entry: an address, or one with a port as some proxies write it
// ("192.0.2.7:51000", "[2001:db8::7]:51000", "[2001:db8::7]").
std::optional<std::string> EntryAddress(std::string_view entry) {
    if (entry.starts_with('[')) {
        const std::size_t close = entry.find(']');
        if (close == std::string_view::npos)
            return std::nullopt;
        const std::string_view rest = entry.substr(close + 1);
        if (!rest.empty() && !(rest.front() == ':' && IsPort(rest.substr(1))))
            return std::nullopt;
        const std::string_view inside = entry.substr(1, close - 1);
        // Only an IPv6 address is written in brackets.
        if (inside.find(':') == std::string_view::npos)
            return std::nullopt;
        return CanonicalAddress(inside);
    }
    const std::size_t colon = entry.find(':');
    if (colon != std::string_view::npos && entry.find(':', colon + 1) == std::string_view::npos) {
        // One colon: an IPv4 address and its port.
        if (!IsPort(entry.substr(colon + 1)))
            return std::nullopt;
        const std::string_view host = entry.substr(0, colon);
        if (host.find('.') == std::string_view::npos)
            return std::nullopt;
        return CanonicalAddress(host);
    }
    return CanonicalAddress(entry);
}

}  // namespace

std::optional<std::string> CanonicalAddress(std::string_view text) {
    // The longest IPv6 text with an IPv4 tail is 45 characters.
    if (text.empty() || text.size() > 45)
        return std::nullopt;
    const std::string copy(text);
    char out[INET6_ADDRSTRLEN] = {};
    in_addr v4{};
    if (inet_pton(AF_INET, copy.c_str(), &v4) == 1) {
        inet_ntop(AF_INET, &v4, out, sizeof(out));
        return std::string(out);
    }
    in6_addr v6{};
    if (inet_pton(AF_INET6, copy.c_str(), &v6) != 1)
        return std::nullopt;
    if (IN6_IS_ADDR_V4MAPPED(&v6)) {
        std::memcpy(&v4, &v6.s6_addr[12], sizeof(v4));
        inet_ntop(AF_INET, &v4, out, sizeof(out));
    } else {
        inet_ntop(AF_INET6, &v6, out, sizeof(out));
    }
    return std::string(out);
}

TrustedProxies::TrustedProxies(const std::vector<std::string>& addresses)
    : _addresses(addresses.begin(), addresses.end()) {}

std::string TrustedProxies::ClientOf(const std::string& peer,
                                     const std::vector<std::string_view>& forwardedFor) const {
    if (!Contains(peer) || forwardedFor.empty())
        return peer;
    std::size_t total = 0;
    for (const auto line : forwardedFor)
        total += line.size() + 1;
    if (total > MaxForwardedBytes)
        return peer;
    // From the right: the last line first, each line from its end.
    for (auto line = forwardedFor.rbegin(); line != forwardedFor.rend(); ++line) {
        std::string_view rest = *line;
        while (true) {
            const std::size_t comma = rest.rfind(',');
            const std::string_view entry =
                TrimHeaderSpace(comma == std::string_view::npos ? rest : rest.substr(comma + 1));
            // An empty line or entry ("a, , b") is a broken header, not a hop to skip.
            const auto address = EntryAddress(entry);
            if (!address)
                return peer;
            if (!Contains(*address))
                return *address;
            if (comma == std::string_view::npos)
                break;
            rest = rest.substr(0, comma);
        }
    }
    // Only trusted proxies on the way: the request counts for the one that sent it.
    return peer;
}

}  // namespace quorbit::server
