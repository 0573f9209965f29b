/*
 * Checks raw DEFLATE compression, strict Base64 and the transfer blob, which carries a JSON text
 * as one line. The first two are tested alone and then through the blob, where a failure in a step
 * has to surface as DataException. The blob tests also need the crypto settings that the shared
 * test environment loads before the first test runs.
 */
#include "data/CompressionUtil.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include "data/Base64.h"
#include "data/DataException.h"
#include "data/LocalSaveData.h"
#include "data/TransferBlob.h"

namespace quorbit {
namespace {

TEST(CompressionUtilTest, RoundTripsTextIncludingJapanese) {
    for (const std::string& text : {std::string(), std::string("{\"name\":\"ぽち\",\"coin\":12}"),
                                    std::string(100000, 'x')}) {
        EXPECT_EQ(
            CompressionUtil::ToDecompressedString(CompressionUtil::ToCompressedByteArray(text)),
            text);
    }
}

TEST(CompressionUtilTest, RejectsDamagedTruncatedAndTrailingStreams) {
    const Bytes good = CompressionUtil::ToCompressedByteArray(std::string(5000, 'q') + "tail");
    Bytes truncated(good.begin(), good.end() - 3);
    Bytes trailing = good;
    // Inflating ends at the stream's own end mark, so a leftover byte goes unnoticed unless the
    // input is checked for being used up.
    trailing.push_back(0);
    Bytes garbage{0xff, 0xff, 0xff, 0xff};
    // A zlib-framed stream is not raw DEFLATE.
    uLongf size = compressBound(10);
    Bytes zlibFramed(size);
    // The size goes in as the buffer's capacity and comes back as the bytes written, hence the
    // resize.
    compress(zlibFramed.data(), &size, reinterpret_cast<const Bytef*>("0123456789"), 10);
    zlibFramed.resize(size);
    for (const Bytes* input : {&truncated, &trailing, &garbage, &zlibFramed}) {
        EXPECT_THROW(CompressionUtil::Decompress(*input), DataException);
    }
}

// The cap is inclusive: 4 MiB of zeros pass at a limit of exactly 4 MiB.
TEST(CompressionUtilTest, InflationIsCapped) {
    const Bytes bomb = CompressionUtil::Compress(Bytes(4 * 1024 * 1024, 0));
    EXPECT_LT(bomb.size(), 10000u);
    EXPECT_THROW(CompressionUtil::Decompress(bomb, 1024 * 1024), DataException);
    EXPECT_EQ(CompressionUtil::Decompress(bomb, 4 * 1024 * 1024).size(), 4u * 1024 * 1024);
}

TEST(Base64Test, EncodesWithPaddingAndDecodesStrictly) {
    EXPECT_EQ(Base64::Encode(ToBytes("a")), "YQ==");
    EXPECT_EQ(Base64::Encode(ToBytes("ab")), "YWI=");
    EXPECT_EQ(Base64::Encode(ToBytes("abc")), "YWJj");
    EXPECT_EQ(ToText(Base64::Decode("YWI=")), "ab");
    EXPECT_TRUE(Base64::Decode("").empty());
    // "YR==" and "YWJ=" are well padded, but their last letter carries non-zero bits that no
    // output byte uses.
    for (const char* bad :
         {"YQ", "YQ=", "Y===", "YR==", "YWJ=", "YW=j", "YQ==YQ==", "YW\nI=", "YW I", "YW*I"}) {
        EXPECT_THROW(Base64::Decode(bad), DataException) << bad;
    }
}

TEST(TransferBlobTest, RoundTripsWithoutLineBreaks) {
    // The coin figure is 2^53 + 1, which a double cannot hold.
    const std::string text =
        "{\"user_name\":\"たろう\",\"coin\":9007199254740993}" + std::string(3000, ' ');
    const std::string blob = TransferBlob::Build(text);
    EXPECT_EQ(blob.find('\n'), std::string::npos);
    EXPECT_EQ(blob.find('\r'), std::string::npos);
    EXPECT_EQ(TransferBlob::Read(blob), text);
    EXPECT_EQ(TransferBlob::Read(TransferBlob::Build("")), "");
}

TEST(TransferBlobTest, RefusesASaveFileAndBrokenBlobs) {
    // A save file holds the same JSON encrypted but not compressed.
    const std::string saveFile =
        Base64::Encode(LocalSaveData::Encrypt(std::string_view("{\"a\":1}")));
    EXPECT_THROW(TransferBlob::Read(saveFile), DataException);
    EXPECT_THROW(TransferBlob::Read("not base64"), DataException);
    // Valid Base64 for three zero bytes, so a later step has to refuse it.
    EXPECT_THROW(TransferBlob::Read("AAAA"), DataException);
}

}  // namespace
}  // namespace quorbit
