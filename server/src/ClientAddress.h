// Which client a request counts for. Behind a reverse proxy every connection comes from
// the proxy, so the limits per client address would hold all players together; a proxy
// named in the settings tells the client's address in X-Forwarded-For instead. Only such
// a proxy is believed: from anyone else the header is ignored, or a client could pick a
// fresh address for every call and pass every limit.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace quorbit::server {

// An IPv4 or IPv6 address in the one form the server keys it by (inet_ntop's, an IPv4
// address mapped into IPv6 as plain IPv4); nothing when the text is not exactly an address.
std::optional<std::string> CanonicalAddress(std::string_view text);

class TrustedProxies {
public:
    // The longest X-Forwarded-For (all of its lines together) that is read; a longer one
    // is not believed at all.
    static constexpr std::size_t MaxForwardedBytes = 4096;

    TrustedProxies() = default;
    // Addresses in canonical form (see CanonicalAddress).
    explicit TrustedProxies(const std::vector<std::string>& addresses);

    bool Contains(const std::string& address) const { return _addresses.contains(address); }
    bool Empty() const { return _addresses.empty(); }

    // The client a request counts for: the connection's peer, unless the peer is a trusted
    // proxy; then the right-most address of X-Forwarded-For (its lines in order) that is
    // not itself a trusted proxy. Each proxy on the way adds its peer at the right, so the
    // entries left of that one are the client's own words. When the header is missing,
    // empty or too long, or an entry up to that one cannot be read, the request counts for
    // the peer.
    std::string ClientOf(const std::string& peer,
                         const std::vector<std::string_view>& forwardedFor) const;

private:
    std::unordered_set<std::string> _addresses;
};

}  // namespace quorbit::server
