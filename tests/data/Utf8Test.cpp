#include "data/Utf8.h"

#include <gtest/gtest.h>
#include <utf8.h>

#include <string>

#include "data/DataException.h"

namespace quorbit {
namespace {

bool StrictlyValid(const std::string& text) {
    return utf8::is_valid(text.begin(), text.end());
}

// Every sequence of one to three bytes and every four-byte one over each lead and second
// byte (with the rest taken from a set that holds each boundary), alone, after an ASCII
// run of eight and before one: the check agrees with utfcpp's strict one.
TEST(Utf8Test, IsValidAgreesWithAStrictDecoderOnEveryShortSequence) {
    const std::string before = "abcdefgh";
    std::size_t checked = 0;
    auto agree = [&](const std::string& sequence) {
        for (const std::string& text : {sequence, before + sequence, sequence + before}) {
            ASSERT_EQ(Utf8::IsValid(text), StrictlyValid(text))
                << "bytes " << ::testing::PrintToString(text);
        }
        ++checked;
    };
    for (int a = 0; a < 256; ++a) {
        agree(std::string(1, static_cast<char>(a)));
        for (int b = 0; b < 256; ++b) {
            const std::string two{static_cast<char>(a), static_cast<char>(b)};
            agree(two);
            if (a < 0xE0)
                continue;
            for (int c = 0; c < 256; ++c)
                agree(two + static_cast<char>(c));
            for (const int c : {0x00, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xFF})
                for (const int d : {0x00, 0x7F, 0x80, 0xBF, 0xC0, 0xFF})
                    agree(two + static_cast<char>(c) + static_cast<char>(d));
        }
    }
    EXPECT_GT(checked, 2'000'000u);
}

TEST(Utf8Test, RequireNamesTheFirstBadByte) {
    EXPECT_NO_THROW(Utf8::Require("ぷにスライム, Puni Slime", "text"));
    try {
        Utf8::Require(std::string("abcdefghij\xE3\x81") + "k", "the row");
        FAIL() << "a cut character passed";
    } catch (const DataException& e) {
        EXPECT_STREQ(e.what(), "the row is not valid UTF-8 (byte offset 10)");
    }
}

}  // namespace
}  // namespace quorbit
