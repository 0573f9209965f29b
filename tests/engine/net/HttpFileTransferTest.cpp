// GETs written straight into a file: the client's file thread writes, hashes (a kept
// prefix too), flushes and publishes, and the transfer stops at the expected size; a
// resume asks for the rest and starts again when the server sends the whole file.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/net/HttpClient.h"
#include "support/TestServer.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using quorbit::server::testing::TestServer;
using Clock = std::chrono::steady_clock;

// Works out the expected hash apart from the client, in lower-case hex, since the tests compare it
// with fileSha256 as text.
std::string Sha256Hex(const std::string& bytes) {
    // The buffer fits the longest digest the library knows; length then says how many bytes
    // SHA-256 filled, which is 32, or 64 hex digits.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    std::string hex;
    for (unsigned i = 0; i < length; ++i) {
        static constexpr char digits[] = "0123456789abcdef";
        // The high half of the byte comes first, so 0x4f becomes "4f".
        hex += digits[digest[i] >> 4];
        hex += digits[digest[i] & 15];
    }
    return hex;
}

// A file that cannot be opened reads as an empty string, which then fails the comparison with the
// content.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces whatever the file held. The temporary stream closes at the end of the statement, so the
// bytes are in the file before the next step reads or serves it.
void WriteAll(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A file sink that takes `capacity` bytes and then reports a full disk.
class FullDiskSink final : public HttpFileSink {
public:
    explicit FullDiskSink(std::size_t capacity) : _capacity(capacity) {}
    // Refuses a block as a whole if it would pass the capacity, and counts nothing for it. With a
    // capacity of 100000 and 99000 written, a block of 2000 is refused and the count stays at
    // 99000.
    bool Write(const char*, std::size_t bytes) override {
        if (_written + bytes > _capacity)
            return false;
        _written += bytes;
        return true;
    }
    // Starting again frees the full capacity.
    bool Truncate() override {
        _written = 0;
        return true;
    }
    bool Finish() override { return true; }

private:
    std::size_t _capacity;
    std::size_t _written = 0;
};

// The plain file, whose flush takes as long as a slow disk's; tells when the flush starts.
class SlowFlushSink final : public HttpFileSink {
public:
    // Opening the stream this way empties an existing file, so this sink suits downloads from the
    // start and not a resume. The flag stays with the test, which must keep it alive as long as
    // the sink.
    SlowFlushSink(const std::string& path, std::atomic<bool>& flushing)
        : _out(path, std::ios::binary), _flushing(flushing) {}
    bool Write(const char* data, std::size_t bytes) override {
        _out.write(data, static_cast<std::streamsize>(bytes));
        return static_cast<bool>(_out);
    }
    // This sink cannot start again; the tests that use it request the whole file from offset zero.
    bool Truncate() override { return false; }
    // The flag is raised before the sleep, which gives the test about 600 ms to act while the
    // flush is still going on. The stream is closed after that, so buffered bytes may reach the
    // file only at the end.
    bool Finish() override {
        _flushing = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        _out.close();
        return true;
    }

private:
    std::ofstream _out;
    // Atomic because the client's file thread sets it while the test's thread polls it.
    std::atomic<bool>& _flushing;
};

// The same bytes are served from two places: the assets path honours a range request, while the
// site path sends the whole file whatever was asked. A test picks the server's behaviour by the
// path it requests.
class HttpFileTransferTest : public ::testing::Test {
protected:
    HttpFileTransferTest() {
        // Bytes that differ at every position, so a prefix in the wrong place shows.
        for (int i = 0; i < 300000; ++i)
            content.push_back(static_cast<char>((i * 7 + i / 251) & 0xff));
        WriteAll(server.Assets() / "blob", content);
        WriteAll(server.Root() / "blob", content);
        // Only the path is set here. A test that resumes writes the prefix to it first.
        out = server.Folder() / "download.part";
    }

    // Pumps the fixture's client until the response is there or 20 seconds have passed. It takes
    // the request by value so that it can be moved on into Start.
    HttpResponse Await(HttpRequest request) {
        std::optional<HttpResponse> result;
        client.Start(std::move(request),
                     [&](HttpResponse response) { result = std::move(response); });
        const auto deadline = Clock::now() + std::chrono::seconds(20);
        while (!result && Clock::now() < deadline) {
            client.DispatchCompleted();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (!result)
            throw std::runtime_error("no completion");
        return std::move(*result);
    }

    // The expected size is that of the finished file, even for a resume: from offset 123457 it is
    // still 300000, not the 176543 bytes left to fetch. A non-zero offset needs that many bytes
    // already in the output file.
    HttpRequest FileGet(const std::string& path, std::uint64_t resumeFrom = 0) {
        HttpRequest request;
        request.url = server.BaseUrl() + path;
        request.outputFile = out.string();
        request.resumeFrom = resumeFrom;
        request.expectedSize = content.size();
        return request;
    }

    // The client is declared after the server and so is destroyed before it.
    TestServer server;
    HttpClient client;
    std::string content;
    fs::path out;
};

TEST_F(HttpFileTransferTest, TheBodyGoesToTheFileWithItsSizeAndHash) {
    const HttpResponse response = Await(FileGet("/quorbit-assets/blob"));
    ASSERT_EQ(response.result, HttpResult::Success) << response.error;
    EXPECT_EQ(response.statusCode, 200);
    // The bytes went to the file, so none are kept in memory as well.
    EXPECT_TRUE(response.body.empty());
    EXPECT_EQ(response.fileBytes, content.size());
    EXPECT_EQ(response.fileSha256, Sha256Hex(content));
    // Comparing inside EXPECT_TRUE keeps 300,000 bytes of binary data out of the failure message.
    EXPECT_TRUE(ReadAll(out) == content);
}

TEST_F(HttpFileTransferTest, AResumeKeepsThePrefixAndHashesAllOfIt) {
    // The first 123457 bytes are positions 0 to 123456, so the request goes on at 123457. The last
    // position in Content-Range is 299999 because it counts from zero and is inclusive.
    WriteAll(out, content.substr(0, 123457));
    const HttpResponse response = Await(FileGet("/quorbit-assets/blob", 123457));
    ASSERT_EQ(response.result, HttpResult::Success) << response.error;
    EXPECT_EQ(response.statusCode, 206);
    EXPECT_EQ(response.Header("Content-Range"), "bytes 123457-299999/300000");
    // Size and hash cover the kept prefix too, although only the remaining 176543 bytes came over
    // the network.
    EXPECT_EQ(response.fileBytes, content.size());
    EXPECT_EQ(response.fileSha256, Sha256Hex(content));
    EXPECT_TRUE(ReadAll(out) == content);
}

TEST_F(HttpFileTransferTest, AServerThatIgnoresTheRangeHasItsWholeBodyWrittenFromTheStart) {
    // The content root answers every GET with the whole file and 200.
    WriteAll(out, content.substr(0, 5000));
    // Status 200 instead of 206 tells the client that the body starts at byte zero. Appending it
    // to the prefix would give 305000 bytes, so the file has to be emptied first.
    const HttpResponse response = Await(FileGet("/quorbit-site/blob", 5000));
    ASSERT_EQ(response.result, HttpResult::Success) << response.error;
    EXPECT_EQ(response.statusCode, 200);
    EXPECT_EQ(response.fileBytes, content.size());
    EXPECT_EQ(response.fileSha256, Sha256Hex(content));
    EXPECT_TRUE(ReadAll(out) == content);
}

TEST_F(HttpFileTransferTest, ARangePastTheEndIsAProtocolErrorThatLeavesThePrefix) {
    // Shortens the served file to 1000 bytes, so a range that starts at 4000 lies past its end and
    // the server answers 416.
    WriteAll(server.Assets() / "blob", content.substr(0, 1000));
    WriteAll(out, content.substr(0, 4000));
    const HttpResponse response = Await(FileGet("/quorbit-assets/blob", 4000));
    EXPECT_EQ(response.result, HttpResult::ProtocolError);
    EXPECT_EQ(response.statusCode, 416);
    // The body of the error answer must not get into the file, or a later resume would build on
    // wrong bytes.
    EXPECT_TRUE(ReadAll(out) == content.substr(0, 4000));
}

TEST_F(HttpFileTransferTest, MoreBytesThanExpectedStopTheTransfer) {
    HttpRequest request = FileGet("/quorbit-assets/blob");
    // One byte less than the server sends, 299999 against 300000, is the smallest excess the
    // client has to notice.
    request.expectedSize = content.size() - 1;
    const HttpResponse response = Await(std::move(request));
    EXPECT_EQ(response.result, HttpResult::ConnectionError);
    EXPECT_NE(response.error.find("larger than expected"), std::string::npos) << response.error;
    // The block that passes the limit is not written in full, so the file stays shorter than what
    // the server offers.
    EXPECT_LT(fs::file_size(out), content.size());
}

TEST_F(HttpFileTransferTest, AFullDiskEndsTheTransferAsAConnectionError) {
    HttpRequest request = FileGet("/quorbit-assets/blob");
    // The sink stands in for the real file and accepts 100000 of the 300000 bytes, so the write
    // fails in the middle of the body and not at its start.
    request.openSink = [](const std::string&, std::uint64_t) {
        return std::make_unique<FullDiskSink>(100000);
    };
    const HttpResponse response = Await(std::move(request));
    EXPECT_EQ(response.result, HttpResult::ConnectionError);
    EXPECT_NE(response.error.find("cannot be written"), std::string::npos) << response.error;
}

TEST_F(HttpFileTransferTest, ADroppedBodyLeavesWhatArrivedForAResume) {
    const HttpResponse broken = Await(FileGet("/_fault/drop-mid-body/quorbit-assets/blob"));
    ASSERT_EQ(broken.result, HttpResult::ConnectionError);
    // How much arrives before the break is not fixed, so the size is read from the disk once the
    // completion has run and then serves as the offset of the resume.
    const auto kept = fs::file_size(out);
    EXPECT_GT(kept, 0u);
    EXPECT_LT(kept, content.size());
    // What is kept must be an exact prefix of the content; a gap or a stray byte would spoil the
    // file that the resume completes.
    EXPECT_TRUE(ReadAll(out) == content.substr(0, kept));

    const HttpResponse resumed = Await(FileGet("/quorbit-assets/blob", kept));
    ASSERT_EQ(resumed.result, HttpResult::Success) << resumed.error;
    EXPECT_EQ(resumed.fileSha256, Sha256Hex(content));
}

// The server's slow-body fault (the download screen's mid-progress look) sends the whole
// file, only slowly: 300,000 bytes in 147 pieces 10 ms apart, and progress is seen between.
TEST_F(HttpFileTransferTest, ASlowBodyArrivesWholeInPieces) {
    std::optional<HttpResponse> result;
    const auto started = Clock::now();
    const auto id = client.Start(FileGet("/_fault/slow-body/quorbit-assets/blob"),
                                 [&](HttpResponse response) { result = std::move(response); });
    bool seenInTheMiddle = false;
    const auto deadline = started + std::chrono::seconds(20);
    while (!result && Clock::now() < deadline) {
        // Read before the pump, because progress falls back to zero once the transfer has
        // finished. A value strictly between zero and the full size proves that the body came in
        // parts.
        const auto progress = client.Progress(id);
        seenInTheMiddle = seenInTheMiddle || (progress > 0 && progress < content.size());
        client.DispatchCompleted();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(result);
    ASSERT_EQ(result->result, HttpResult::Success) << result->error;
    EXPECT_EQ(result->fileSha256, Sha256Hex(content));
    // 147 pieces at 10 ms apart take more than 1.4 seconds, so half of that leaves a wide margin
    // and still rules out a body sent in one go.
    EXPECT_GE(Clock::now() - started, std::chrono::milliseconds(700));
    EXPECT_TRUE(seenInTheMiddle);
}

TEST_F(HttpFileTransferTest, ProgressCountsTheFileAndEndsAtZeroForAFinishedTransfer) {
    std::optional<HttpResponse> result;
    const auto id = client.Start(FileGet("/quorbit-assets/blob"),
                                 [&](HttpResponse response) { result = std::move(response); });
    // There is no lower bound on this value, since a fast transfer may be over before the first
    // look at it.
    std::uint64_t highest = 0;
    while (!result) {
        highest = std::max(highest, client.Progress(id));
        EXPECT_LE(client.Progress(id), content.size());
        client.DispatchCompleted();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_EQ(result->result, HttpResult::Success);
    // A finished transfer's id is no longer known to the client, and asking about it gives zero
    // rather than the last count.
    EXPECT_EQ(client.Progress(id), 0u);
    EXPECT_LE(highest, content.size());
}

TEST_F(HttpFileTransferTest, AWholeMatchingFileIsPublishedUnderItsNameAndNothingElseIs) {
    // Publishing moves the file: after a match it exists under this name and no longer under the
    // download name, and after a mismatch it is the other way round.
    const fs::path published = server.Folder() / "download";
    struct Case {
        const char* name;
        std::string sha256;
        bool published;
    };
    // The second row expects the hash of the content with one more byte, so it is well formed but
    // belongs to another file. A mismatch does not make the transfer fail: the result is Success,
    // with filePublished false.
    for (const Case& row : {Case{"matching", Sha256Hex(content), true},
                            Case{"another hash", Sha256Hex(content + "x"), false}}) {
        // Clears both names for each row. The first row leaves a published file behind, which
        // would otherwise make the second row's check for its absence fail.
        fs::remove(out);
        fs::remove(published);
        HttpRequest request = FileGet("/quorbit-assets/blob");
        request.publishAs = published.string();
        request.expectedSha256 = row.sha256;
        const HttpResponse response = Await(std::move(request));
        ASSERT_EQ(response.result, HttpResult::Success) << row.name << ": " << response.error;
        EXPECT_EQ(response.filePublished, row.published) << row.name;
        EXPECT_EQ(fs::exists(published), row.published) << row.name;
        EXPECT_EQ(fs::exists(out), !row.published) << row.name;
        EXPECT_TRUE(ReadAll(row.published ? published : out) == content) << row.name;
    }
}

TEST_F(HttpFileTransferTest, ABrokenBodyIsNeverPublished) {
    const fs::path published = server.Folder() / "download";
    HttpRequest request = FileGet("/_fault/drop-mid-body/quorbit-assets/blob");
    request.publishAs = published.string();
    // This is the hash of the complete file, as a real caller would give it, and the part that
    // arrived before the break cannot match it.
    request.expectedSha256 = Sha256Hex(content);
    const HttpResponse response = Await(std::move(request));
    EXPECT_EQ(response.result, HttpResult::ConnectionError);
    EXPECT_FALSE(response.filePublished);
    EXPECT_FALSE(fs::exists(published));
    // The partial file stays under its download name, ready for a resume.
    EXPECT_TRUE(fs::exists(out));
}

// The flush of a finished file happens off the transfers' thread: a plain GET started
// while a file waits for a slow disk completes first, and the file's completion comes
// only after its flush.
TEST_F(HttpFileTransferTest, ASlowFlushHoldsUpNoOtherTransfer) {
    std::atomic<bool> flushing = false;
    HttpRequest request = FileGet("/quorbit-assets/blob");
    request.openSink = [&](const std::string& path, std::uint64_t) {
        return std::make_unique<SlowFlushSink>(path, flushing);
    };
    std::optional<HttpResponse> file;
    client.Start(std::move(request), [&](HttpResponse response) { file = std::move(response); });
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    // Waits without pumping: the sink is written and flushed on the client's side, whether or not
    // the caller dispatches completions.
    while (!flushing && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(flushing);

    // Has no output file, so its body is kept in memory and needs nothing from the file thread,
    // which is busy with the flush.
    HttpRequest plain;
    plain.url = server.BaseUrl() + "/quorbit-site/blob";
    const HttpResponse other = Await(std::move(plain));
    EXPECT_EQ(other.result, HttpResult::Success) << other.error;
    // Await pumps the same client, so the file's completion would have run by now if it had been
    // queued before the flush ended. The 600 ms flush has to outlast the plain GET for this to
    // hold.
    EXPECT_FALSE(file) << "the file's completion ran before its flush ended";
    // Goes on with the deadline set before the first wait, so both waits together stay within 20
    // seconds.
    while (!file && Clock::now() < deadline) {
        client.DispatchCompleted();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(file);
    EXPECT_EQ(file->result, HttpResult::Success) << file->error;
    EXPECT_EQ(file->fileSha256, Sha256Hex(content));
}

TEST(HttpFileTransferLifetime, DestroyingTheClientMidFlushRunsNoCompletion) {
    TestServer server;
    const std::string content(200000, 'q');
    WriteAll(server.Assets() / "blob", content);
    std::atomic<bool> flushing = false;
    bool completed = false;
    {
        // The client lives only in this inner block, while the server and both flags outside it
        // stay valid until its destructor has returned.
        HttpClient client;
        HttpRequest request;
        request.url = server.BaseUrl() + "/quorbit-assets/blob";
        request.outputFile = (server.Folder() / "download.part").string();
        request.openSink = [&](const std::string& path, std::uint64_t) {
            return std::make_unique<SlowFlushSink>(path, flushing);
        };
        client.Start(std::move(request), [&](HttpResponse) { completed = true; });
        const auto deadline = Clock::now() + std::chrono::seconds(20);
        while (!flushing && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // The flush has begun and still sleeps for most of its 600 ms, so leaving the block
        // destroys the client in the middle of it.
        ASSERT_TRUE(flushing);
    }
    // This test never dispatches anything, so it shows that the destructor does not run waiting
    // completions itself.
    EXPECT_FALSE(completed);
}

TEST_F(HttpFileTransferTest, AHeadTellsTheSizeWithoutABody) {
    HttpRequest request;
    request.method = HttpMethod::Head;
    request.url = server.BaseUrl() + "/quorbit-assets/blob";
    const HttpResponse response = Await(std::move(request));
    ASSERT_EQ(response.result, HttpResult::Success) << response.error;
    // The length describes the body a GET would bring, 300000 bytes, although nothing follows the
    // headers here.
    EXPECT_EQ(response.Header("Content-Length"), std::to_string(content.size()));
    EXPECT_TRUE(response.body.empty());
}

}  // namespace
}  // namespace engine
