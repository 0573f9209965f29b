// Every file call of a save fails, or the device loses power before it, in turn: the
// store then loads the old state or the new one, never garbage and never a new player.
#include <gtest/gtest.h>

#include <functional>

#include "data/Info.h"
#include "data/LocalSaveData.h"
#include "data/save/SaveFileStore.h"
#include "support/FaultInjectingFileSystem.h"
#include "support/MemoryFileSystem.h"
#include "support/RecordingSaveStoreHost.h"

namespace quorbit {
namespace {

using Key = LocalSaveDataFileName::Key;
using Call = test::FaultInjectingFileSystem::Call;
const std::string kFolder = "/data";
// The save and its backup by full path, because the last start below puts bytes there directly
// instead of going through the store. Both must equal the paths the store derives from the folder
// and the key, or that start would prepare files no load looks at.
const std::string kFile = "/data/ppac_1";
const std::string kBackup = "/data/ppac_1_dFbbMYKH";
const std::string kOld = R"({"state":"old"})";
const std::string kNew = R"({"state":"new"})";

// The files present before the save under test.
struct Start {
    const char* name;
    std::function<void(SaveFileStore&, test::MemoryFileSystem&)> prepare;
    // What a load may give when the new save did not take.
    std::string old;
};

// Each start pairs a way to prepare the files with the state a load must still give if the new
// save does not land.
const Start kStarts[] = {
    {"first save", [](SaveFileStore&, test::MemoryFileSystem&) {}, ""},
    {"one earlier save",
     [](SaveFileStore& s, test::MemoryFileSystem&) { s.Save(kOld, Key::UserData); }, kOld},
    {"save and backup",
     [](SaveFileStore& s, test::MemoryFileSystem&) {
         // Two saves, so that an earlier state exists beside the current one. The expected old
         // state is the second, so falling back to the first counts as a loss.
         s.Save(R"({"state":"older"})", Key::UserData);
         s.Save(kOld, Key::UserData);
     },
     kOld},
    {"unreadable save, good backup",
     [](SaveFileStore&, test::MemoryFileSystem& f) {
         // Eighty bytes of value 7 play the unreadable save, which leaves the backup as the only
         // source of the old state. Put makes both files durable at once, so they outlast a power
         // cut.
         f.Put(kFile, Bytes(80, 7));
         f.Put(kBackup, LocalSaveData::Encrypt(std::string_view(kOld)));
     },
     kOld},
};

// Does one save without faults to learn how many file calls it makes, which bounds the loops over
// k. The preparation goes through the plain store on the bare files, so its calls are not counted.
// This relies on a save making the same calls each time it begins from the same start.
int CallsOfOneSave(const Start& start) {
    test::MemoryFileSystem files;
    test::RecordingSaveStoreHost host;
    test::FaultInjectingFileSystem counting(files);
    SaveFileStore plain(kFolder, files, host);
    start.prepare(plain, files);
    SaveFileStore store(kFolder, counting, host);
    store.Save(kNew, Key::UserData);
    return counting.CallCount();
}

// Loads through a new store on the bare files, so neither state held by the saving store nor an
// injected fault can affect the answer.
std::string LoadAfter(test::MemoryFileSystem& files) {
    test::RecordingSaveStoreHost host;
    SaveFileStore fresh(kFolder, files, host);
    return fresh.Load(Key::UserData);
}

TEST(SaveStoreFaultTest, EachFailingCallIsRetriedAndTheNewStateLands) {
    for (const auto& start : kStarts) {
        const int calls = CallsOfOneSave(start);
        for (int k = 1; k <= calls; ++k) {
            test::MemoryFileSystem files;
            test::RecordingSaveStoreHost host;
            SaveFileStore plain(kFolder, files, host);
            start.prepare(plain, files);
            test::FaultInjectingFileSystem faulty(files);
            SaveFileStore store(kFolder, faulty, host);
            // Armed on a wrapper that has seen no calls yet, so k is also the position in its call
            // list: the failing call is entry k - 1.
            faulty.FailCallNumber(k);
            ASSERT_NO_THROW(store.Save(kNew, Key::UserData)) << start.name << " call " << k;
            // A failed link falls back to a copy within the same try.
            const bool link = faulty.Calls().at(static_cast<std::size_t>(k - 1)) == Call::Link;
            EXPECT_EQ(host.lines.size(), link ? 0u : 1u) << start.name << " call " << k;
            // Anything the save left unflushed is dropped before the load, so a save that returned
            // too early would show the old state here.
            files.PowerCut();
            EXPECT_EQ(LoadAfter(files), kNew)
                << start.name << ": a finished save is durable, call " << k;
        }
    }
}

// Unlike a single failure, this one outlasts every retry: the save must either do without the call
// or give up with a SaveStoreException and one popup. An exception of another type is not caught
// and fails the test.
TEST(SaveStoreFaultTest, ACallThatAlwaysFailsNeverReportsSuccessAndLosesNothing) {
    for (const auto& start : kStarts) {
        for (const Call kind :
             {Call::Open, Call::Write, Call::Sync, Call::Close, Call::ReadAll, Call::Rename,
              Call::CreateDirectories, Call::SyncDirectory, Call::Link, Call::Remove}) {
            test::MemoryFileSystem files;
            test::RecordingSaveStoreHost host;
            SaveFileStore plain(kFolder, files, host);
            start.prepare(plain, files);
            test::FaultInjectingFileSystem faulty(files);
            SaveFileStore store(kFolder, faulty, host);
            faulty.FailEvery(kind);
            bool saved = true;
            try {
                store.Save(kNew, Key::UserData);
            } catch (const SaveStoreException&) {
                saved = false;
                EXPECT_EQ(host.popups.size(), 1u);
            }
            const std::string label =
                std::string(start.name) + " / " + test::FaultInjectingFileSystem::Name(kind);
            if (kind == Call::Link) {
                EXPECT_TRUE(saved) << label << ": without links the backup is copied";
            }
            // These four kinds must make the save fail. For the kinds not asserted here or above,
            // either outcome passes, but the load below must agree with it.
            if (kind == Call::Write || kind == Call::Sync || kind == Call::Rename ||
                kind == Call::SyncDirectory) {
                EXPECT_FALSE(saved) << label;
            }
            const std::string now = LoadAfter(files);
            // The extra case covers a folder sync that fails after the new file already has its
            // final name: the save reports failure, yet the new state is visible until power is
            // lost.
            EXPECT_TRUE(now == (saved ? kNew : start.old) ||
                        (!saved && now == kNew && kind == Call::SyncDirectory))
                << label << " loaded " << now;
            files.PowerCut();
            const std::string afterCut = LoadAfter(files);
            EXPECT_TRUE(afterCut == start.old || afterCut == kNew)
                << label << " after power cut: " << afterCut;
        }
    }
}

// Stops the save before each of its calls in turn. With k = 1 nothing has been touched and the old
// state loads; later the new file may already be in place, so both states are accepted.
TEST(SaveStoreFaultTest, CrashOrPowerCutBeforeAnyCallLeavesOldOrNew) {
    for (const auto& start : kStarts) {
        const int calls = CallsOfOneSave(start);
        for (const bool powerCut : {false, true}) {
            for (int k = 1; k <= calls; ++k) {
                test::MemoryFileSystem files;
                test::RecordingSaveStoreHost host;
                SaveFileStore plain(kFolder, files, host);
                start.prepare(plain, files);
                test::FaultInjectingFileSystem faulty(files);
                SaveFileStore store(kFolder, faulty, host);
                faulty.CrashBeforeCallNumber(k);
                EXPECT_THROW(store.Save(kNew, Key::UserData), test::SimulatedCrash);
                // A crash of the process alone keeps unflushed writes and names, while a power cut
                // drops them, so each stopping point is tried both ways.
                if (powerCut)
                    files.PowerCut();
                const std::string loaded = LoadAfter(files);
                EXPECT_TRUE(loaded == start.old || loaded == kNew)
                    << start.name << (powerCut ? " power cut" : " crash") << " before call " << k
                    << " (" << test::FaultInjectingFileSystem::Name(faulty.Calls().back())
                    << ") loaded '" << loaded << "'";
            }
        }
    }
}

}  // namespace
}  // namespace quorbit
