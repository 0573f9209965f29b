/*
 * Checks the request hash, a chain of eight SHA-256 rounds in which each round hashes the current
 * text followed by the key. The text is the body at first and then the 64 hex digits of the round
 * before. A helper builds the same chain with the openssl program, which must be on the path, and
 * Compute is compared with it and with one fixed value. The remaining tests cover how strictly
 * Matches compares and which keys are valid.
 */
#include "data/network/RequestHash.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <fstream>

namespace quorbit::Network {
namespace {

constexpr const char* Key = "Ab3dEf6hIj9kLm2nOp5qRs8tUv1wXy4z";
constexpr const char* Body =
    R"({"migration_id":"K7M2QX9P","migration_password":"3HW9TZC4RA","app_version":"1.0.0"})";

// The same chain computed by OpenSSL's command-line tool, independently of our code.
std::string ChainWithOpensslTool(const std::string& body, const std::string& key) {
    // Tests run in parallel: each chain has a file of its own.
    std::string input = std::string(QUORBIT_TEST_OUTPUT) + "/request-hash-XXXXXX";
    ::close(::mkstemp(input.data()));
    std::string hash = body;
    for (int round = 0; round < 8; ++round) {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // openssl reads it. Opening it again truncates the text of the previous round.
        std::ofstream(input, std::ios::binary) << hash << key;
        std::FILE* pipe = ::popen(("openssl dgst -sha256 -r '" + input + "'").c_str(), "r");
        char line[256] = {};
        if (!pipe || !std::fgets(line, sizeof(line), pipe))
            return {};
        ::pclose(pipe);
        // With -r the digest is printed first and the file name after it, so the first 64
        // characters are the hash.
        hash = std::string(line).substr(0, 64);
    }
    std::remove(input.c_str());
    return hash;
}

TEST(RequestHash, MatchesTheFixedVectorAndOpensslTool) {
    const std::string header = RequestHash::Compute(Body, Key);
    EXPECT_EQ(header, ChainWithOpensslTool(Body, Key));
    EXPECT_EQ(header, "9660eb8b29180b12d5dbda2ceb47cfc01671cece0d9025f5a568a8aa595797c1");
}

TEST(RequestHash, EmptyAndDefaultBodiesStartTheChainFromTheirText) {
    EXPECT_EQ(RequestHash::Compute("{}", Key), ChainWithOpensslTool("{}", Key));
    // With an empty body the first round hashes the key alone; it is not a special case.
    EXPECT_EQ(RequestHash::Compute("", Key), ChainWithOpensslTool("", Key));
    EXPECT_EQ(RequestHash::Compute("", Key).size(), 64u);
}

TEST(RequestHash, MatchesOnlyTheExactLowerCaseHeader) {
    const std::string header = RequestHash::Compute(Body, Key);
    EXPECT_TRUE(RequestHash::Matches(header, Body, Key));
    std::string upper = header;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(c));
    EXPECT_FALSE(RequestHash::Matches(upper, Body, Key));
    // One digit too few and one too many: neither a matching prefix nor a longer header may pass.
    EXPECT_FALSE(RequestHash::Matches(header.substr(0, 63), Body, Key));
    EXPECT_FALSE(RequestHash::Matches(header + "0", Body, Key));
    EXPECT_FALSE(RequestHash::Matches("", Body, Key));
    std::string changed = Body;
    // Flips the lowest bit of one character, turning the "r" of "migration_id" into "s", so the
    // body keeps its length and differs in a single bit.
    changed[5] ^= 1;
    EXPECT_FALSE(RequestHash::Matches(header, changed, Key));
}

TEST(RequestHash, KeysAreThirtyTwoLettersAndDigits) {
    EXPECT_TRUE(RequestHash::IsValidKey(Key));
    EXPECT_FALSE(RequestHash::IsValidKey("short"));
    // This key has the right length of 32 and fails on its last character alone; the next one has
    // only letters and fails on length alone.
    EXPECT_FALSE(RequestHash::IsValidKey(std::string(31, 'a') + "-"));
    EXPECT_FALSE(RequestHash::IsValidKey(std::string(33, 'a')));
}

}  // namespace
}  // namespace quorbit::Network
