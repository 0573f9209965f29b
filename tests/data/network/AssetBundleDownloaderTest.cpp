// The bundle download against a real quorbit-server on a loopback port: bundles land
// whole and verified before they are recorded, a broken download resumes from its .part,
// and every failure (wrong bytes, a dropped connection, a full disk) records nothing.
#include "data/assets/AssetBundleDownloader.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "data/LocalSaveData.h"
#include "data/assets/AssetArchive.h"
#include "data/assets/AssetNames.h"
#include "data/assets/UserAssetBundleData.h"
#include "data/save/PosixFileSystem.h"
#include "engine/core/Log.h"
#include "support/TestServer.h"

namespace quorbit {
namespace {

namespace fs = std::filesystem;
using server::testing::TestServer;
using Clock = std::chrono::steady_clock;

// Replaces the file's whole content. The stream's destructor flushes and closes it, so the bytes
// can be read as soon as this returns.
void WriteAll(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened gives empty bytes, so a missing bundle shows up as a failed
// comparison and not as an exception.
Bytes ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Fails every write after `capacity` bytes, as a full disk does.
class FullDiskSink final : public engine::HttpFileSink {
public:
    explicit FullDiskSink(std::size_t capacity) : _capacity(capacity) {}
    bool Write(const char*, std::size_t bytes) override {
        // Refused bytes are counted too, so once over the limit the sink stays over it. With a
        // capacity of 50000 and writes of 20000, the first two pass and the third, at 60000, fails
        // like those after it.
        _written += bytes;
        return _written <= _capacity;
    }
    bool Truncate() override { return true; }
    bool Finish() override { return true; }

private:
    std::size_t _capacity;
    std::size_t _written = 0;
};

// Writes the real file, slowly, so a test can act while a transfer runs.
class SlowFileSink final : public engine::HttpFileSink {
public:
    // With bytes to keep, the file is opened for appending, so a resumed part grows at its end;
    // without any, opening it empties it.
    SlowFileSink(const std::string& path, std::uint64_t keep)
        : _out(path, keep > 0 ? std::ios::binary | std::ios::app : std::ios::binary) {}
    bool Write(const char* data, std::size_t bytes) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        _out.write(data, static_cast<std::streamsize>(bytes));
        // Without the flush the bytes could sit in the stream's buffer, and a test that watches
        // the file's size would not see the transfer start.
        _out.flush();
        return static_cast<bool>(_out);
    }
    // This sink cannot start its file over and says so. Its test begins without a part, so there
    // is nothing to throw away.
    bool Truncate() override { return false; }
    bool Finish() override { return true; }

private:
    std::ofstream _out;
};

// The plain files, counting how often a saved file is put in place.
class CountingFileSystem final : public IFileSystem {
public:
    explicit CountingFileSystem(int& renames) : _renames(renames) {}
    bool Exists(const std::string& path) override { return _files.Exists(path); }
    std::optional<std::uint64_t> FileSize(const std::string& path) override {
        return _files.FileSize(path);
    }
    Bytes ReadAll(const std::string& path) override { return _files.ReadAll(path); }
    Handle OpenForWrite(const std::string& path) override { return _files.OpenForWrite(path); }
    void Write(Handle handle, const Bytes& bytes) override { _files.Write(handle, bytes); }
    void Sync(Handle handle) override { _files.Sync(handle); }
    void Close(Handle handle) override { _files.Close(handle); }
    // Counts on the save putting its finished file in place by a rename. The other calls pass
    // straight through, so the files on disk are real.
    void Rename(const std::string& from, const std::string& to) override {
        ++_renames;
        _files.Rename(from, to);
    }
    void Link(const std::string& from, const std::string& to) override { _files.Link(from, to); }
    void Remove(const std::string& path) override { _files.Remove(path); }
    bool CreateDirectories(const std::string& path) override {
        return _files.CreateDirectories(path);
    }
    void SyncDirectory(const std::string& path) override { _files.SyncDirectory(path); }

private:
    PosixFileSystem _files;
    // The counter lives in the test because the file system object itself is handed over to
    // LocalSaveData. No save may go through this object once that variable is gone.
    int& _renames;
};

class AssetBundleDownloaderTest : public ::testing::Test {
protected:
    AssetBundleDownloaderTest() {
        // mkdtemp writes the unique name over the X characters in place, so it needs a string it
        // may change.
        std::string pattern = (fs::temp_directory_path() / "quorbit-download-XXXXXX").string();
        data = mkdtemp(pattern.data());
        LocalSaveData::Configure(data.string());
        // The record is a process-wide instance. It is dropped after the data folder is set, so
        // its next use starts from this test's empty folder and not from an earlier test's
        // bundles.
        UserAssetBundleData::ResetInstance();
        engine::Log::SetEchoToStderr(false);
    }
    ~AssetBundleDownloaderTest() override {
        engine::Log::SetEchoToStderr(true);
        // Forgets the record along with the folder it describes, so no later test meets bundles
        // that are no longer on disk.
        UserAssetBundleData::ResetInstance();
        fs::remove_all(data);
    }

    // A bundle of about `bytes` bytes on the server; returns its list entry.
    DownloadAssetBundleInfo Publish(const std::string& name, std::size_t bytes) {
        AssetArchive inner(name);
        Bytes payload(bytes);
        // A repeatable pattern cut to one byte. For a name of 7 characters it starts 7, 38, 69,
        // and at i = 9 the sum 286 wraps to 30.
        for (std::size_t i = 0; i < bytes; ++i)
            payload[i] = static_cast<std::uint8_t>((i * 31 + name.size()) & 0xff);
        inner.Add(name + ".wav", payload);
        const Bytes file = AssetBundleFile::Build(inner);
        // The hash and the size are taken from the finished bundle file and not from the payload,
        // because the finished file is what the server sends.
        const std::string hash = AssetNames::Sha256Hex(file);
        // The server stores a bundle as its name, a dash and its hash. A test that alters or
        // removes the server's copy has to use the same name.
        WriteAll(server.Assets() / (name + "-" + hash), file);
        // The expected bytes stay here, apart from the server's copy, so a test can spoil that
        // copy and still compare with the right content. Publishing a name again replaces its
        // entry.
        files[name] = file;
        return {AssetNames::MakeListKey(name, hash), static_cast<std::int64_t>(file.size()), name,
                hash};
    }

    // With "slow-body" the bundles come from /_fault/slow-body/quorbit-assets/, and without a
    // fault from /quorbit-assets/ directly.
    std::string Base(const std::string& fault = {}) const {
        return server.BaseUrl() + (fault.empty() ? "" : "/_fault/" + fault) + "/quorbit-assets/";
    }

    // Plays the game's frame loop until done() holds, for at most 30 seconds. The downloader is
    // polled after the client's dispatch, as in a frame; the size fetch needs no poll, so callers
    // leave the downloader out there.
    void Pump(const std::function<bool()>& done, AssetBundleDownloader* downloader = nullptr) {
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        while (!done() && Clock::now() < deadline) {
            client.DispatchCompleted();
            if (downloader)
                downloader->Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // A failed ASSERT leaves this function but not the test that called it, so callers go on
        // after a timeout and must cope with that.
        ASSERT_TRUE(done()) << "timed out";
    }

    // None means the step has not ended or was not started. When the measurement fails, Run
    // returns Failed with None, since the download is then not begun.
    enum class End { None, Completed, Failed };
    // Runs the size fetch and the download; the end of each.
    std::pair<End, End> Run(AssetBundleDownloader& downloader,
                            const std::vector<DownloadAssetBundleInfo>& list) {
        End sizes = End::None;
        End download = End::None;
        downloader.FetchDownloadTotalSize(
            list, [&](std::uint64_t) { sizes = End::Completed; }, [&] { sizes = End::Failed; });
        Pump([&] { return sizes != End::None; });
        if (sizes != End::Completed)
            return {sizes, download};
        // Takes no list: it downloads what the size fetch before it was given, so that fetch has
        // to complete first. The 7 is the update time the record is to hold afterwards.
        downloader.DownloadRequiredAssetBundle(
            7, [&] { download = End::Completed; }, [&] { download = End::Failed; },
            [&](std::uint64_t bytes) { progress.push_back(bytes); });
        Pump([&] { return download != End::None; }, &downloader);
        return {sizes, download};
    }

    // For voice_a this is EXSBNA/voice_a/ and then the hash as the file name, so two versions of a
    // bundle can lie side by side.
    fs::path BundlePath(const DownloadAssetBundleInfo& info) const {
        return data / "EXSBNA" / info.AssetBundleName / info.AssetHash;
    }
    fs::path PartPath(const DownloadAssetBundleInfo& info) const {
        return fs::path(BundlePath(info).string() + ".part");
    }
    // What a later run reads from the record file.
    std::map<std::string, std::string> SavedRecord() const {
        // Parses the saved text anew and leaves the live instance alone, so a record changed in
        // memory but not saved does not pass for a saved one.
        return UserAssetBundleData::FromText(LocalSaveData::Load(UserAssetBundleData::SaveKey))
            .DownloadedAssetBundles();
    }

    // Every bundle the saved record names lies whole under its own name.
    void ExpectSavedBundlesWhole(const std::string& when) const {
        for (const auto& [name, hash] : SavedRecord()) {
            // The bundle must have been published by this test, or at() throws. The hash is
            // checked first, since it also names the file compared below.
            EXPECT_EQ(hash, AssetNames::Sha256Hex(files.at(name))) << when << ": " << name;
            EXPECT_TRUE(ReadAll(data / "EXSBNA" / name / hash) == files.at(name))
                << when << ": " << name << " is on the record but not whole on the disk";
        }
    }

    fs::path data;
    TestServer server;
    // Downloaders get this client by reference. They are locals of the tests, so they are gone
    // before it is.
    engine::HttpClient client;
    std::map<std::string, Bytes> files;
    std::vector<std::uint64_t> progress;
};

TEST_F(AssetBundleDownloaderTest, EveryBundleLandsVerifiedAndRecorded) {
    std::vector<DownloadAssetBundleInfo> list;
    std::uint64_t total = 0;
    for (int i = 0; i < 20; ++i) {
        // The payloads grow from 20000 to 77000 bytes, so the transfers differ in length.
        list.push_back(Publish("voice_" + std::to_string(i), 20000 + 3000 * i));
        total += static_cast<std::uint64_t>(list.back().Size);
    }
    AssetBundleDownloader downloader(client, Base());
    std::uint64_t measured = 0;
    downloader.FetchDownloadTotalSize(
        list, [&](std::uint64_t bytes) { measured = bytes; }, [] {});
    Pump([&] { return measured != 0; });
    EXPECT_EQ(measured, total);
    EXPECT_TRUE(downloader.HasSpaceForDownload());
    // Nothing is on disk yet, so the remaining bytes equal the full total.
    EXPECT_EQ(downloader.RemainingBytes(), total);

    bool completed = false;
    downloader.DownloadRequiredAssetBundle(
        7, [&] { completed = true; }, [] { ADD_FAILURE() << "failed"; },
        [&](std::uint64_t bytes) { progress.push_back(bytes); });
    Pump([&] { return completed; }, &downloader);
    const auto saved = SavedRecord();
    ASSERT_EQ(saved.size(), list.size());
    for (const auto& info : list) {
        EXPECT_EQ(saved.at(info.AssetBundleName), info.AssetHash);
        EXPECT_EQ(ReadAll(BundlePath(info)), files[info.AssetBundleName]);
        EXPECT_FALSE(fs::exists(PartPath(info)));
    }
    EXPECT_EQ(UserAssetBundleData::Instance().AssetUpdatedAt(), 7);
    ASSERT_FALSE(progress.empty());
    // Progress reports are running totals and not the size of each chunk: they may repeat but not
    // fall, and the last equals the measured size.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.back(), total);
}

TEST_F(AssetBundleDownloaderTest, AnEmptyListCompletesAtOnce) {
    AssetBundleDownloader downloader(client, Base());
    // With nothing to fetch, both completion callbacks must still run, or a caller would wait for
    // them without end.
    EXPECT_EQ(Run(downloader, {}), std::make_pair(End::Completed, End::Completed));
}

TEST_F(AssetBundleDownloaderTest, ASizeOtherThanTheListsOrAMissingFileFailsTheMeasurement) {
    auto wrongSize = Publish("voice_a", 1000);
    // The list now claims one byte more than the server's file has. The other entry gets a hash
    // for which the server holds no file.
    wrongSize.Size += 1;
    auto missing = Publish("voice_b", 1000);
    missing.AssetHash = std::string(64, 'c');
    for (const auto& info : {wrongSize, missing}) {
        AssetBundleDownloader downloader(client, Base());
        EXPECT_EQ(Run(downloader, {info}).first, End::Failed) << info.AssetBundleName;
    }
}

TEST_F(AssetBundleDownloaderTest, BytesThatDoNotMatchTheHashAreNeverRecorded) {
    const auto info = Publish("story_bg_1", 50000);
    // The server's copy altered after the list was made: same size, other bytes.
    Bytes altered = files["story_bg_1"];
    // Flipping one bit keeps the size, so the measurement passes and the hash check alone can
    // catch the change.
    altered[altered.size() / 2] ^= 1;
    WriteAll(server.Assets() / (info.AssetBundleName + "-" + info.AssetHash), altered);
    AssetBundleDownloader downloader(client, Base());
    EXPECT_EQ(Run(downloader, {info}).second, End::Failed);
    EXPECT_TRUE(SavedRecord().empty());
    EXPECT_FALSE(fs::exists(BundlePath(info)));
    // The part has to go as well. If it stayed, a later run would build on bytes already known to
    // be wrong.
    EXPECT_FALSE(fs::exists(PartPath(info)));
}

TEST_F(AssetBundleDownloaderTest, ADroppedConnectionKeepsThePartAndTheNextRunResumesIt) {
    const auto first = Publish("voice_a", 40000);
    const auto second = Publish("voice_b", 60000);
    {
        AssetBundleDownloader downloader(client, Base("drop-mid-body"));
        // The inner block ends this downloader before the second run, so what carries over is what
        // lies on the disk.
        EXPECT_EQ(Run(downloader, {first, second}).second, End::Failed);
    }
    EXPECT_TRUE(SavedRecord().empty());
    // Whatever arrived of a dropped bundle is kept; a cancelled one may have kept less.
    bool partKept = false;
    for (const auto& info : {first, second}) {
        if (fs::exists(PartPath(info))) {
            const auto size = fs::file_size(PartPath(info));
            // A part as large as the whole bundle would mean the connection had not been cut in
            // the middle.
            EXPECT_LT(size, static_cast<std::uint64_t>(info.Size));
            partKept |= size > 0;
        }
    }
    EXPECT_TRUE(partKept);

    // Drops the record held in memory, so the resumed run starts from the saved files as a
    // restarted game does.
    UserAssetBundleData::ResetInstance();  // a new run
    AssetBundleDownloader downloader(client, Base());
    EXPECT_LT(downloader.RemainingBytes(),
              0u + static_cast<std::uint64_t>(first.Size + second.Size));
    EXPECT_EQ(Run(downloader, {first, second}), std::make_pair(End::Completed, End::Completed));
    EXPECT_EQ(SavedRecord().size(), 2u);
    // Comparing the whole file shows that the kept bytes and the resumed ones join without a gap
    // or an overlap.
    EXPECT_EQ(ReadAll(BundlePath(first)), files["voice_a"]);
    EXPECT_EQ(ReadAll(BundlePath(second)), files["voice_b"]);
}

TEST_F(AssetBundleDownloaderTest, APartWithWrongBytesIsFetchedAgainFromTheStartOnce) {
    const auto info = Publish("voice_a", 40000);
    fs::create_directories(PartPath(info).parent_path());
    // A thousand bytes that do not belong to the bundle. Resuming behind them gives a file of the
    // right length with the wrong hash, and the downloader must then start again from zero instead
    // of failing.
    WriteAll(PartPath(info), Bytes(1000, 0x55));
    AssetBundleDownloader downloader(client, Base());
    EXPECT_EQ(Run(downloader, {info}), std::make_pair(End::Completed, End::Completed));
    EXPECT_EQ(ReadAll(BundlePath(info)), files["voice_a"]);
}

TEST_F(AssetBundleDownloaderTest, AFullDiskFailsTheDownloadAndRecordsNothing) {
    const auto info = Publish("voice_a", 200000);
    AssetBundleDownloader downloader(client, Base());
    // The opener is given the path and the number of bytes already kept. Both are ignored here,
    // because the sink writes nothing and just counts up to 50000 of the more than 200000 bytes.
    downloader.SetSinkOpener(
        [](const std::string&, std::uint64_t) { return std::make_unique<FullDiskSink>(50000); });
    EXPECT_EQ(Run(downloader, {info}).second, End::Failed);
    EXPECT_TRUE(SavedRecord().empty());
    EXPECT_FALSE(fs::exists(BundlePath(info)));
}

TEST_F(AssetBundleDownloaderTest, ANewVersionReplacesTheOldOneOnlyOnceVerified) {
    auto& record = UserAssetBundleData::Instance();
    // Stands for an installed older version. Its ten bytes do not match the made-up hash; what
    // matters is that the record names a hash other than the published one.
    const fs::path old = data / "EXSBNA" / "voice_a" / std::string(64, 'd');
    fs::create_directories(old.parent_path());
    WriteAll(old, Bytes(10, 1));
    record.AddDownloadedAssetBundle("voice_a", std::string(64, 'd'));
    record.Save();
    const auto info = Publish("voice_a", 3000);
    AssetBundleDownloader downloader(client, Base());
    EXPECT_EQ(Run(downloader, {info}).second, End::Completed);
    // The old file must be gone by the end, and the record must name the new hash, so no bundle is
    // left on disk without a record.
    EXPECT_FALSE(fs::exists(old));
    EXPECT_EQ(SavedRecord().at("voice_a"), info.AssetHash);
}

TEST_F(AssetBundleDownloaderTest, CancellingRunsNoCallbackAndKeepsTheParts) {
    // Large enough to be still under way at the cancel: in writes of 16384 bytes it would take 184
    // of them, or about 550 ms at 3 ms each.
    const auto info = Publish("voice_a", 3000000);
    AssetBundleDownloader downloader(client, Base());
    bool measured = false;
    downloader.FetchDownloadTotalSize(
        {info}, [&](std::uint64_t) { measured = true; }, [] {});
    Pump([&] { return measured; });
    downloader.SetSinkOpener([](const std::string& path, std::uint64_t keep) {
        return std::make_unique<SlowFileSink>(path, keep);
    });
    bool called = false;
    downloader.DownloadRequiredAssetBundle(
        0, [&] { called = true; }, [&] { called = true; }, [](std::uint64_t) {});
    // Waits for real bytes in the part, so the cancel hits a running transfer and not one that has
    // yet to begin.
    Pump([&] { return fs::exists(PartPath(info)) && fs::file_size(PartPath(info)) > 0; });
    downloader.Cancel();
    // Keeps dispatching for a while after the cancel, to give a late completion the chance to run
    // a callback by mistake. Both callbacks set the same flag, so either would show.
    const auto deadline = Clock::now() + std::chrono::milliseconds(300);
    while (Clock::now() < deadline) {
        client.DispatchCompleted();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(called);
    EXPECT_FALSE(downloader.IsDownloading());
    EXPECT_TRUE(fs::exists(PartPath(info)));
    EXPECT_TRUE(SavedRecord().empty());
}

TEST_F(AssetBundleDownloaderTest, BundlesLandingInOneFrameSaveTheRecordOnce) {
    std::vector<DownloadAssetBundleInfo> list;
    for (int i = 0; i < 8; ++i)
        list.push_back(Publish("voice_" + std::to_string(i), 30000 + 1000 * i));
    AssetBundleDownloader downloader(client, Base());
    bool measured = false;
    downloader.FetchDownloadTotalSize(
        list, [&](std::uint64_t) { measured = true; }, [] {});
    Pump([&] { return measured; });

    int saves = 0;
    // Swapped in after the measurement and before the download, on the same folder, so the count
    // covers the saves of the download.
    LocalSaveData::Configure(data.string(), std::make_unique<CountingFileSystem>(saves));
    bool completed = false;
    downloader.DownloadRequiredAssetBundle(
        0, [&] { completed = true; }, [] { ADD_FAILURE() << "failed"; }, [](std::uint64_t) {});
    // Every file lands (checked, renamed, flushed) before the frame that sees them.
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    // Looks for the final names, which a file gets after its check; a .part does not count as
    // landed.
    const auto allLanded = [&] {
        return std::all_of(list.begin(), list.end(),
                           [&](const auto& info) { return fs::exists(BundlePath(info)); });
    };
    // Neither dispatches nor polls, so the files have to land without the frame loop's help, and
    // all eight completions wait for one frame.
    while (!allLanded() && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(allLanded());
    // The files are in place but no frame has run, so the record must not name them yet.
    EXPECT_TRUE(SavedRecord().empty());
    // A file can be visible a moment before its completion is queued. The pause lets the last one
    // arrive, so that the single frame below sees all eight.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    client.DispatchCompleted();
    downloader.Poll();
    ASSERT_TRUE(completed);
    // One rename for eight bundles: the record is saved once for the frame and not once for each
    // bundle.
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(SavedRecord().size(), list.size());
    ExpectSavedBundlesWhole("at the end");
}

// Bundles arriving slowly, at different times: after every frame the saved record holds
// every bundle landed so far, and at no moment does it name a bundle not whole on the disk.
TEST_F(AssetBundleDownloaderTest, TheSavedRecordTrailsTheLandedBundlesByAtMostAFrame) {
    std::vector<DownloadAssetBundleInfo> list;
    // Payloads from 8000 to 78000 bytes, sent slowly, finish at different times and so land in
    // different frames.
    for (int i = 0; i < 6; ++i)
        list.push_back(Publish("voice_" + std::to_string(i), 8000 + 14000 * i));
    AssetBundleDownloader downloader(client, Base("slow-body"));
    bool measured = false;
    downloader.FetchDownloadTotalSize(
        list, [&](std::uint64_t) { measured = true; }, [] {});
    Pump([&] { return measured; });
    bool completed = false;
    downloader.DownloadRequiredAssetBundle(
        0, [&] { completed = true; }, [] { ADD_FAILURE() << "failed"; }, [](std::uint64_t) {});
    std::size_t frames = 0;
    std::set<std::size_t> recordSizes;
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (!completed && Clock::now() < deadline) {
        client.DispatchCompleted();
        // Checked between dispatch and poll, when bundles may have landed that are not recorded
        // yet. The record may lag behind the disk here but must not run ahead of it.
        ExpectSavedBundlesWhole("mid-frame " + std::to_string(frames));
        downloader.Poll();
        const auto saved = SavedRecord();
        // After the poll the saved record must equal the one in memory, so no landed bundle waits
        // for a later frame to be saved.
        EXPECT_EQ(saved, UserAssetBundleData::Instance().DownloadedAssetBundles())
            << "frame " << frames;
        // Collects the different record sizes seen. Had all six bundles landed in one frame there
        // would be two at most, 0 and 6, so the three asked for below prove that they came apart.
        recordSizes.insert(saved.size());
        ++frames;
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    ASSERT_TRUE(completed);
    EXPECT_EQ(SavedRecord().size(), list.size());
    // The bundles did land apart, in several frames.
    EXPECT_GE(recordSizes.size(), 3u);
}

// The game killed at any moment of a download: the saved record names only whole, checked
// bundles, and the next run fetches the rest (and only the rest) and ends complete.
TEST_F(AssetBundleDownloaderTest, AKillAtAnyMomentLeavesTheRecordConsistentAndTheNextRunCompletes) {
    std::vector<DownloadAssetBundleInfo> list;
    // Payloads from 10000 to 150000 bytes over a slow connection, so the four kill times can fall
    // at different stages of the download.
    for (int i = 0; i < 8; ++i)
        list.push_back(Publish("voice_" + std::to_string(i), 10000 + 20000 * i));
    const std::string base = Base("slow-body");
    for (const int killAfterMs : {150, 400, 650, 900}) {
        // Each round starts without the bundles recorded by the round before, and the reset drops
        // the copy held in memory.
        UserAssetBundleData::Instance().ClearAllDownloadedAssetBundle();
        UserAssetBundleData::ResetInstance();
        // The child is a copy of this process, but of its threads just the calling one goes on in
        // it. It therefore builds a client of its own and leaves the fixture's alone.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The game: its own client, frames of 16 ms, until killed.
            UserAssetBundleData::ResetInstance();
            // Not freed, because the child ends by a kill or by _exit and does not return to the
            // test.
            auto* own = new engine::HttpClient();
            auto* downloader = new AssetBundleDownloader(*own, base);
            bool measured = false;
            // The child leaves through _exit, which runs no destructors, so the fixture's clean-up
            // cannot delete the data folder the parent is about to check. Code 2 means the
            // measurement failed.
            downloader->FetchDownloadTotalSize(
                list, [&](std::uint64_t) { measured = true; }, [] { ::_exit(2); });
            while (!measured) {
                own->DispatchCompleted();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            // Code 0 means the download finished before the kill, and 3 that it failed.
            downloader->DownloadRequiredAssetBundle(
                0, [] { ::_exit(0); }, [] { ::_exit(3); }, [](std::uint64_t) {});
            while (true) {
                own->DispatchCompleted();
                downloader->Poll();
                std::this_thread::sleep_for(std::chrono::milliseconds(16));
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(killAfterMs));
        ::kill(child, SIGKILL);
        // Waiting for the child makes sure it has ended before the parent reads the files, so
        // nothing changes under the checks.
        int status = 0;
        ::waitpid(child, &status, 0);
        const std::string when = "killed after " + std::to_string(killAfterMs) + " ms";
        // Both a killed child and one that had already finished are accepted, since the kill time
        // is not tied to the download's progress. Codes 2 and 3 fail the test.
        ASSERT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << when;
        ExpectSavedBundlesWhole(when);
        // Taken before the next run adds to the record, because the list of missing bundles is
        // worked out from it.
        const auto saved = SavedRecord();

        // The next run asks only for what the record lacks.
        UserAssetBundleData::ResetInstance();
        std::vector<DownloadAssetBundleInfo> rest;
        for (const auto& info : list) {
            if (!saved.contains(info.AssetBundleName))
                rest.push_back(info);
        }
        // This run uses the plain address without the slow fault, on the same data folder, so
        // parts left by the killed child are there for it.
        AssetBundleDownloader downloader(client, Base());
        // The rest is empty when the child had finished, and an empty list still has to complete
        // both steps.
        EXPECT_EQ(Run(downloader, rest), std::make_pair(End::Completed, End::Completed)) << when;
        EXPECT_EQ(SavedRecord().size(), list.size()) << when;
        ExpectSavedBundlesWhole(when + ", then run again");
    }
}

}  // namespace
}  // namespace quorbit
