// Damaged save files: each gets its tries, the backup or the quit popup, and a good
// backup survives two further saves.
#include <gtest/gtest.h>

#include <algorithm>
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
// The tests damage and read these files behind the store's back, so the paths must equal the ones
// the store uses for Key::UserData.
const std::string kFolder = "/data";
const std::string kFile = "/data/ppac_1";
const std::string kBackup = "/data/ppac_1_dFbbMYKH";

// The version tells the saved states apart when a test asks which one came back. The filler makes
// the text more than 2000 bytes long, and the Japanese name takes non-ASCII text through the round
// trip.
std::string StateText(int version) {
    return R"({"version":)" + std::to_string(version) + R"(,"user_name":"たろう","filler":")" +
           std::string(2000, 'x') + "\"}";
}

// A named way to spoil a file: apply receives the bytes of a good file and returns what is to be
// put in its place.
struct Damage {
    const char* name;
    std::function<Bytes(Bytes)> apply;
};

const Damage kDamages[] = {
    {"one byte flipped in a middle block",
     [](Bytes b) {
         // The index is 675, so the file must be longer than that. One bit changes and the size
         // stays the same, so the length cannot give this damage away.
         b[32 + 16 * 40 + 3] ^= 0x20;
         return b;
     }},
    {"truncated",
     [](Bytes b) { return Bytes(b.begin(), b.begin() + static_cast<long>(b.size() / 2) + 5); }},
    {"truncated at a block edge", [](Bytes b) { return Bytes(b.begin(), b.end() - 32); }},
    {"zero length", [](Bytes) { return Bytes{}; }},
    {"the other container", [](Bytes) { return Info::MasterData::Encrypt(ToBytes(StateText(2))); }},
};

int Count(const std::vector<Call>& calls, Call kind) {
    return static_cast<int>(std::count(calls.begin(), calls.end(), kind));
}

// After two saves the main file holds version 2 and the backup version 1. With the main file
// damaged, Load must return version 1, and the saves that follow must not overwrite that backup
// with the damaged file.
TEST(SaveStoreBadFileTest, DamagedSaveFileLoadsTheBackupAndTheBackupSurvives) {
    for (const auto& damage : kDamages) {
        test::MemoryFileSystem files;
        test::RecordingSaveStoreHost host;
        test::FaultInjectingFileSystem counting(files);
        SaveFileStore store(kFolder, counting, host);
        store.Save(StateText(1), Key::UserData);
        store.Save(StateText(2), Key::UserData);
        // Goes to the memory files directly, not through the counting wrapper, so the test's own
        // reads are not recorded as calls of the store.
        files.Put(kFile, damage.apply(files.ReadAll(kFile)));

        // Marks where the two saves end, so that the slice below holds only the calls made by
        // Load.
        const int before = counting.CallCount();
        EXPECT_EQ(store.Load(Key::UserData), StateText(1)) << damage.name;
        const std::vector<Call> calls(counting.Calls().begin() + before, counting.Calls().end());
        // Each damage, even an empty file, uses up all tries on the main file; the good backup
        // then needs a single read.
        EXPECT_EQ(Count(calls, Call::ReadAll), SaveFileStore::MaxTries + 1)
            << damage.name << ": ten tries, then the backup";
        EXPECT_EQ(host.lines.size(), 2u) << damage.name;
        EXPECT_TRUE(host.popups.empty()) << damage.name;

        // Save 3 finds a damaged main file and must leave version 1 in the backup. Save 4 finds
        // the good version 3 and moves it there. Version 2 was lost with the damage and never
        // shows up again.
        for (int version = 3; version <= 4; ++version) {
            store.Save(StateText(version), Key::UserData);
            const std::string backup = LocalSaveData::DecryptToString(files.ReadAll(kBackup));
            EXPECT_EQ(backup, StateText(version == 3 ? 1 : 3))
                << damage.name << " after save " << version;
        }
        EXPECT_EQ(store.Load(Key::UserData), StateText(4));
    }
}

// Load is satisfied with the good main file and reports nothing about the backup. The next save
// then writes version 2, the state it replaces, over the damaged backup.
TEST(SaveStoreBadFileTest, DamagedBackupIsNotNeededAndIsReplacedByTheNextSave) {
    for (const auto& damage : kDamages) {
        test::MemoryFileSystem files;
        test::RecordingSaveStoreHost host;
        SaveFileStore store(kFolder, files, host);
        store.Save(StateText(1), Key::UserData);
        store.Save(StateText(2), Key::UserData);
        files.Put(kBackup, damage.apply(files.ReadAll(kBackup)));
        EXPECT_EQ(store.Load(Key::UserData), StateText(2)) << damage.name;
        EXPECT_TRUE(host.lines.empty());
        store.Save(StateText(3), Key::UserData);
        EXPECT_EQ(LocalSaveData::DecryptToString(files.ReadAll(kBackup)), StateText(2))
            << damage.name;
    }
}

TEST(SaveStoreBadFileTest, BothFilesDamagedEndInTheQuitPopup) {
    for (const auto& damage : kDamages) {
        test::MemoryFileSystem files;
        test::RecordingSaveStoreHost host;
        test::FaultInjectingFileSystem counting(files);
        SaveFileStore store(kFolder, counting, host);
        store.Save(StateText(1), Key::UserData);
        store.Save(StateText(2), Key::UserData);
        files.Put(kFile, damage.apply(files.ReadAll(kFile)));
        files.Put(kBackup, damage.apply(files.ReadAll(kBackup)));
        const int before = counting.CallCount();
        try {
            // Load has to throw, so the line after it is reached only when it wrongly returns.
            store.Load(Key::UserData);
            ADD_FAILURE() << damage.name;
        } catch (const SaveStoreException& e) {
            // The error names the backup because that is the last file tried.
            EXPECT_EQ(std::string(e.what()), "Failed to Load file... path:" + kBackup)
                << damage.name;
        }
        const std::vector<Call> calls(counting.Calls().begin() + before, counting.Calls().end());
        // The backup gets the full number of tries too when it cannot be read, unlike the single
        // read of a good one.
        EXPECT_EQ(Count(calls, Call::ReadAll), 2 * SaveFileStore::MaxTries) << damage.name;
        // Two files fail, but the player sees one popup for the whole load.
        EXPECT_EQ(host.popups, (std::vector<std::string>{"Error/The file is corrupt."}))
            << damage.name;
    }
}

}  // namespace
}  // namespace quorbit
