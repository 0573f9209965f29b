// The background writer of saves: the order of the saves on disk, the latest of a key
// winning, a failure reaching the main thread, and every save handed over being on disk
// when the game flushes, pauses or ends.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "data/LocalSaveData.h"
#include "data/save/PosixFileSystem.h"
#include "data/save/SaveFileStore.h"
#include "data/save/SaveWriter.h"
#include "engine/core/AppLifecycle.h"
#include "support/FaultInjectingFileSystem.h"
#include "support/RecordingSaveStoreHost.h"

namespace quorbit {
namespace {

using Key = LocalSaveDataFileName::Key;
using namespace std::chrono_literals;

// Holds the writer inside its first write until opened.
class Gate {
public:
    // Called on the writer's thread. Marks the arrival first, so that the test wakes up, and then
    // sleeps until Open. Once the gate is open, later calls pass straight through.
    void Wait() {
        std::unique_lock lock(_mutex);
        _entered = true;
        _changed.notify_all();
        _changed.wait(lock, [this] { return _open; });
    }
    // Waits on the flag and not just on the notification, so it also returns when the writer
    // arrived before this call.
    void WaitUntilEntered() {
        std::unique_lock lock(_mutex);
        _changed.wait(lock, [this] { return _entered; });
    }
    void Open() {
        std::unique_lock lock(_mutex);
        _open = true;
        _changed.notify_all();
    }

private:
    std::mutex _mutex;
    std::condition_variable _changed;
    // Both flags are guarded by _mutex and never go back to false, so a gate serves for one hold.
    bool _entered = false;
    bool _open = false;
};

TEST(SaveWriterTest, SavesAreWrittenInOrderAndAWaitingSaveOfTheSameKeyIsReplaced) {
    Gate gate;
    std::mutex mutex;
    std::vector<std::string> written;
    SaveWriter writer([&](const std::string& text, Key) {
        // Only the first save is held, which keeps the later ones waiting in the queue while the
        // test fills it.
        if (text == "a1")
            gate.Wait();
        std::lock_guard lock(mutex);
        written.push_back(text);
    });
    writer.Submit("a1", Key::UserData);
    // Needed before a2 is handed over: if a1 were still waiting, a2 would replace it and a1 would
    // never be written.
    gate.WaitUntilEntered();
    // a2 waits behind a1 and is replaced by a3; b1 is of another key, so a4 comes after it
    // and a2/a3 are not moved past it.
    writer.Submit("a2", Key::UserData);
    writer.Submit("a3", Key::UserData);
    writer.Submit("b1", Key::UserAssetBundleData);
    writer.Submit("a4", Key::UserData);
    gate.Open();
    writer.Flush();
    EXPECT_EQ(written, (std::vector<std::string>{"a1", "a3", "b1", "a4"}));
    // Five saves were handed over and a2 was replaced, which leaves four writes.
    EXPECT_EQ(writer.Written(), 4u);
}

TEST(SaveWriterTest, FlushReturnsOnlyOnceTheWriteHasEnded) {
    std::atomic<bool> done{false};
    SaveWriter writer([&](const std::string&, Key) {
        // The pause leaves time for a Flush that watched only for an empty queue to return early,
        // with done still false.
        std::this_thread::sleep_for(30ms);
        done = true;
    });
    writer.Submit("x", Key::UserData);
    writer.Flush();
    EXPECT_TRUE(done);
}

TEST(SaveWriterTest, ReportsAndAFailureWaitForDeliverAndComeInTheirOrder) {
    std::vector<std::string> seen;  // touched on this thread only, by Deliver
    // The callback needs the writer it is being passed to, so it goes through a pointer. That
    // pointer is set before the first Submit, and so before the callback can run.
    SaveWriter* self = nullptr;
    SaveWriter writer([&](const std::string& text, Key) {
        // The text is copied into the report, because the report runs in Deliver, long after the
        // callback's reference has ended.
        self->Keep([&seen, text] { seen.push_back("report " + text); });
        if (text == "bad")
            throw SaveStoreException("Failed to Save file...");
    });
    self = &writer;
    writer.Submit("bad", Key::UserData);
    writer.Submit("good", Key::UserAssetBundleData);
    writer.Flush();
    EXPECT_TRUE(seen.empty()) << "nothing runs on the writer's thread";
    try {
        writer.Deliver();
        ADD_FAILURE() << "the failed save was not thrown";
    } catch (const SaveStoreException& e) {
        EXPECT_STREQ(e.what(), "Failed to Save file...");
    }
    // Both reports had run by the time the first Deliver threw, so the failure of one save does
    // not hold back the report of the next.
    EXPECT_EQ(seen, (std::vector<std::string>{"report bad", "report good"}));
    EXPECT_NO_THROW(writer.Deliver()) << "a failure is thrown once";
}

TEST(SaveWriterTest, DestroyingTheWriterWritesWhatStillWaits) {
    // Declared outside the block so that it outlives the writer, whose destructor still adds to
    // it. It needs no lock, as it is read only after the writer is gone.
    std::vector<std::string> written;
    {
        SaveWriter writer([&](const std::string& text, Key) {
            // Slows each write, so saves are still waiting when the block ends.
            std::this_thread::sleep_for(5ms);
            written.push_back(text);
        });
        writer.Submit("a", Key::UserData);
        writer.Submit("b", Key::UserAssetBundleData);
        writer.Submit("c", Key::UserData);
    }
    EXPECT_EQ(written.back(), "c");
    EXPECT_GE(written.size(), 2u);
}

// The store's own file layer, held in Sync until the test lets it go.
class HeldFileSystem final : public IFileSystem {
public:
    bool Exists(const std::string& p) override { return _inner.Exists(p); }
    std::optional<std::uint64_t> FileSize(const std::string& p) override {
        return _inner.FileSize(p);
    }
    Bytes ReadAll(const std::string& p) override { return _inner.ReadAll(p); }
    Handle OpenForWrite(const std::string& p) override { return _inner.OpenForWrite(p); }
    void Write(Handle h, const Bytes& b) override { _inner.Write(h, b); }
    void Sync(Handle h) override {
        // Stops before the real flush, when the content has been written to the temporary file but
        // not renamed. Until the gate opens, the save is therefore not visible under its own name.
        if (hold)
            gate.Wait();
        _inner.Sync(h);
    }
    void Close(Handle h) override { _inner.Close(h); }
    void Rename(const std::string& a, const std::string& b) override { _inner.Rename(a, b); }
    void Link(const std::string& a, const std::string& b) override { _inner.Link(a, b); }
    void Remove(const std::string& p) override { _inner.Remove(p); }
    bool CreateDirectories(const std::string& p) override { return _inner.CreateDirectories(p); }
    void SyncDirectory(const std::string& p) override { _inner.SyncDirectory(p); }

    // Atomic because the test sets it while the writer's thread may read it.
    std::atomic<bool> hold{false};
    Gate gate;

private:
    PosixFileSystem _inner;
};

class LocalSaveDataInBackgroundTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep runs at the same time out of each other's
        // folder.
        _folder = std::string(QUORBIT_TEST_OUTPUT) + "/save-writer-" + std::to_string(getpid()) +
                  "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(_folder);
        LocalSaveData::SetHost(&_host);
    }
    // LocalSaveData and AppLifecycle keep their state between tests, so whatever a test may have
    // changed is undone here.
    void TearDown() override {
        // Switching the writer off can throw the failure of a save. It is swallowed so that the
        // steps below still run.
        try {
            LocalSaveData::SetWritesInBackground(false);
        } catch (...) {
        }
        engine::AppLifecycle::NotifyPause(false);
        // The host is a member of the fixture, so the pointer to it must be cleared before the
        // fixture is destroyed.
        LocalSaveData::SetHost(nullptr);
        LocalSaveData::Configure(_folder + "-unused");
        std::filesystem::remove_all(_folder);
        std::filesystem::remove_all(_folder + "-unused");
    }
    // What a fresh store reads from the folder, as the next start of the game would.
    std::string OnDisk() {
        PosixFileSystem files;
        test::RecordingSaveStoreHost host;
        // Uses its own file layer and host, so it is not held by the gate and its reports do not
        // mix with those in _host. With no file on disk the result is empty.
        return SaveFileStore(_folder, files, host).Load(Key::UserData);
    }

    std::string _folder;
    test::RecordingSaveStoreHost _host;
};

TEST_F(LocalSaveDataInBackgroundTest, ASaveReturnsBeforeTheDiskAndALoadReadsTheLatest) {
    auto files = std::make_unique<HeldFileSystem>();
    // Taken before the pointer is moved. The move hands over ownership, and the object stays where
    // it is.
    HeldFileSystem& held = *files;
    LocalSaveData::Configure(_folder, std::move(files));
    LocalSaveData::SetWritesInBackground(true);
    held.hold = true;
    LocalSaveData::Save(R"({"n":1})", Key::UserData);  // would never return if it waited
    held.gate.WaitUntilEntered();
    // These 19 saves have the same key and wait behind the held one, so each replaces the one
    // before it and n 20 is left.
    for (int n = 2; n <= 20; ++n)
        LocalSaveData::Save("{\"n\":" + std::to_string(n) + "}", Key::UserData);
    EXPECT_EQ(OnDisk(), "") << "the first save is still held in its flush";
    held.gate.Open();
    // Load has to wait for the queued save, as the check of the disk right after it expects n 20
    // without a flush of its own.
    EXPECT_EQ(LocalSaveData::Load(Key::UserData), R"({"n":20})");
    EXPECT_EQ(OnDisk(), R"({"n":20})");
}

TEST_F(LocalSaveDataInBackgroundTest, AFailedSaveReachesTheMainThreadWithItsQuitPopup) {
    PosixFileSystem real;
    auto faults = std::make_unique<test::FaultInjectingFileSystem>(real);
    faults->FailEvery(test::FaultInjectingFileSystem::Call::Write, ENOSPC);
    LocalSaveData::Configure(_folder, std::move(faults));
    LocalSaveData::SetWritesInBackground(true);
    LocalSaveData::Save(R"({"n":1})", Key::UserData);
    LocalSaveData::SetContentCheck(Key::Debug, nullptr);  // waits for the write, delivers nothing
    EXPECT_TRUE(_host.popups.empty()) << "the popup waits for the main thread";
    // The popup and the exception both come out of this call, on the thread that makes it.
    EXPECT_THROW(LocalSaveData::DeliverReports(), SaveStoreException);
    EXPECT_EQ(_host.popups.size(), 1u);
    EXPECT_EQ(_host.lines.size(), 1u) << "the first failed try's crash line";
}

TEST_F(LocalSaveDataInBackgroundTest, ASaveWhileThePlayerLeavesTheAppIsOnDiskAtOnce) {
    LocalSaveData::Configure(_folder);
    LocalSaveData::SetWritesInBackground(true);
    engine::AppLifecycle::NotifyPause(true);
    LocalSaveData::Save(R"({"n":7})", Key::UserData);
    // Nothing flushes or loads between the save and this check, so Save itself must have waited
    // for the disk.
    EXPECT_EQ(OnDisk(), R"({"n":7})");
}

// The game's last saves, made as it ends (without switching the writer off first), are
// on disk before the process is gone.
TEST_F(LocalSaveDataInBackgroundTest, TheSavesHandedOverAreOnDiskWhenTheProcessExits) {
    // The writer is switched on in the child, because fork copies only the calling thread. The
    // parent saves nothing, so what it reads at the end was written by the child.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        LocalSaveData::Configure(_folder);
        LocalSaveData::SetWritesInBackground(true);
        for (int n = 1; n <= 30; ++n)
            LocalSaveData::Save("{\"n\":" + std::to_string(n) + "}", Key::UserData);
        // Runs the exit handlers and the destructors of static objects, which _exit would skip.
        // Waiting saves have their last chance to be written there.
        std::exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_EQ(OnDisk(), R"({"n":30})");
}

}  // namespace
}  // namespace quorbit
