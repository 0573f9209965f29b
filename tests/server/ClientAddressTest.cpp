// The client a request counts for behind a reverse proxy: X-Forwarded-For is believed only
// from a trusted proxy, read from the right, and never lets a client pick its own address.
#include <gtest/gtest.h>

#include "server/src/ClientAddress.h"

namespace quorbit::server::testing {
namespace {

// Checks that address text is read whole or not at all, and that every accepted spelling is turned
// into one canonical text. That single form is what makes it possible to compare a peer or a
// forwarded entry with the list of proxies as plain text.
TEST(ClientAddress, AddressesAreReadStrictlyInOneForm) {
    struct Case {
        const char* text;
        const char* canonical;  // nullptr: not an address
    };
    // Capitals become small and a run of zero groups is folded, while an IPv4 address mapped into
    // IPv6 comes back in dotted form. A missing part, a part above 255, a trailing blank, a port,
    // a zone or a name makes the whole text invalid.
    const Case cases[] = {
        {"192.0.2.7", "192.0.2.7"},
        {"2001:DB8:0:0:0:0:0:7", "2001:db8::7"},
        {"::ffff:192.0.2.7", "192.0.2.7"},
        {"::1", "::1"},
        {"", nullptr},
        {"192.0.2", nullptr},
        {"192.0.2.256", nullptr},
        {"192.0.2.7 ", nullptr},
        {"192.0.2.7:80", nullptr},
        {"fe80::1%eth0", nullptr},
        {"localhost", nullptr},
        {"unknown", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto address = CanonicalAddress(c.text);
        if (c.canonical) {
            // Stops the test before the empty result would be read in the next line.
            ASSERT_TRUE(address.has_value());
            EXPECT_EQ(*address, c.canonical);
        } else {
            // The value is streamed only when the check fails, which is exactly when there is one
            // to print.
            EXPECT_FALSE(address.has_value()) << *address;
        }
    }
}

TEST(ClientAddress, OnlyATrustedPeerNamesTheClientTheRightMostUntrustedEntry) {
    const TrustedProxies proxies({"127.0.0.1", "10.0.0.2", "2001:db8::2"});
    // Blanks that use up the whole size limit on their own. The header line after them then
    // exceeds it, so the limit must cover all lines together.
    const std::string longest(TrustedProxies::MaxForwardedBytes, ' ');
    struct Case {
        const char* name;
        std::string peer;
        // The views do not own their text. They point into literals and the long string above,
        // which therefore has to outlive the cases.
        std::vector<std::string_view> forwardedFor;
        std::string client;
    };
    // The list is read from the right. Trusted hops are skipped and the first other address is the
    // client, so nothing further left is looked at. An entry that cannot be read before a client
    // is found ends the search, and the peer itself counts. The same holds when only trusted hops
    // are listed.
    const std::vector<Case> cases = {
        {"untrusted peer, header ignored", "192.0.2.9", {"203.0.113.5"}, "192.0.2.9"},
        {"untrusted peer naming a proxy", "192.0.2.9", {"127.0.0.1"}, "192.0.2.9"},
        {"trusted peer, no header", "127.0.0.1", {}, "127.0.0.1"},
        {"trusted peer, one client", "127.0.0.1", {"203.0.113.5"}, "203.0.113.5"},
        {"client's own entries on the left are passed over",
         "127.0.0.1",
         {"198.51.100.1, 198.51.100.2,203.0.113.5"},
         "203.0.113.5"},
        {"trusted hops on the right are skipped",
         "127.0.0.1",
         {"198.51.100.1, 203.0.113.5, 10.0.0.2"},
         "203.0.113.5"},
        {"lines are one list in order",
         "127.0.0.1",
         {"198.51.100.1", "203.0.113.5", "10.0.0.2"},
         "203.0.113.5"},
        {"IPv6 in its one form", "2001:db8::2", {"2001:DB8:0::5"}, "2001:db8::5"},
        {"mapped IPv4", "127.0.0.1", {"::ffff:203.0.113.5"}, "203.0.113.5"},
        {"IPv4 with a port", "127.0.0.1", {"203.0.113.5:51000"}, "203.0.113.5"},
        {"IPv6 in brackets with a port", "127.0.0.1", {"[2001:db8::5]:51000"}, "2001:db8::5"},
        {"IPv6 in brackets", "127.0.0.1", {"[2001:db8::5]"}, "2001:db8::5"},
        {"only trusted hops", "127.0.0.1", {"10.0.0.2, 127.0.0.1"}, "127.0.0.1"},
        {"empty", "127.0.0.1", {""}, "127.0.0.1"},
        {"garbage", "127.0.0.1", {"not an address"}, "127.0.0.1"},
        {"garbage on the right of a client", "127.0.0.1", {"203.0.113.5, unknown"}, "127.0.0.1"},
        {"garbage behind a trusted hop", "127.0.0.1", {"203.0.113.5, x, 10.0.0.2"}, "127.0.0.1"},
        {"empty entry", "127.0.0.1", {"203.0.113.5, , 10.0.0.2"}, "127.0.0.1"},
        {"a port out of range", "127.0.0.1", {"203.0.113.5:65536"}, "127.0.0.1"},
        {"a host name with a port", "127.0.0.1", {"client.example:80"}, "127.0.0.1"},
        {"IPv4 in brackets", "127.0.0.1", {"[203.0.113.5]"}, "127.0.0.1"},
        {"too long", "127.0.0.1", {longest, "203.0.113.5"}, "127.0.0.1"},
        // Garbage left of the client is the client's own and harms nobody.
        {"garbage left of the client", "127.0.0.1", {"%%%, 203.0.113.5"}, "203.0.113.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The peer and the header lines are passed separately, because the peer alone decides
        // whether the lines are read.
        EXPECT_EQ(proxies.ClientOf(c.peer, c.forwardedFor), c.client);
    }
    // Without trusted proxies nobody is believed.
    EXPECT_EQ(TrustedProxies().ClientOf("127.0.0.1", {"203.0.113.5"}), "127.0.0.1");
}

}  // namespace
}  // namespace quorbit::server::testing
