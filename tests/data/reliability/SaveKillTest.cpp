// A child process saves in a loop on the real file system and is killed with SIGKILL at
// random moments. After every kill the store loads the last completed save or the one
// that was being written, never garbage and never an empty new player.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <thread>

#include "data/json/JsonConvert.h"
#include "data/save/PosixFileSystem.h"
#include "data/save/SaveFileStore.h"
#include "support/RecordingSaveStoreHost.h"

namespace quorbit {
namespace {

using Key = LocalSaveDataFileName::Key;

struct State {
    std::int64_t seq = 0;
    std::string filler;
    template <class V>
    void Fields(V& v) {
        v("seq", seq);
        v("filler", filler);
    }
};

[[noreturn]] void SaveForever(const std::string& folder, std::int64_t first, int reportFd) {
    PosixFileSystem files;
    test::RecordingSaveStoreHost host;
    SaveFileStore store(folder, files, host);
    State state;
    state.filler = std::string(20000, 'k');
    for (std::int64_t seq = first;; ++seq) {
        state.seq = seq;
        store.Save(JsonConvert::Serialize(state), Key::UserData);
        if (write(reportFd, &seq, sizeof(seq)) != sizeof(seq))
            _exit(3);
    }
}

TEST(SaveKillTest, KilledSavesLeaveTheLastOrTheNextState) {
    const std::string folder =
        std::string(QUORBIT_TEST_OUTPUT) + "/save-kill-" + std::to_string(getpid());
    std::filesystem::remove_all(folder);
    PosixFileSystem files;
    test::RecordingSaveStoreHost host;
    SaveFileStore store(folder, files, host);
    std::mt19937 random(20261226);
    std::int64_t completed = 0;
    int kills = 0;
    for (int round = 0; round < 220; ++round) {
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            SaveForever(folder, completed + 1, pipeFds[1]);
        }
        close(pipeFds[1]);
        // Every other round waits for one finished save before the random delay, so the
        // run makes progress however slow the machine (or a sanitizer build) is.
        std::int64_t seq = 0;
        if (round % 2 == 0 && read(pipeFds[0], &seq, sizeof(seq)) == sizeof(seq)) {
            completed = std::max(completed, seq);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 15000));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child failed on its own, status " << status;
        ++kills;
        while (read(pipeFds[0], &seq, sizeof(seq)) == sizeof(seq))
            completed = std::max(completed, seq);
        close(pipeFds[0]);

        const std::string text = store.Load(Key::UserData);
        if (completed == 0) {
            if (text.empty())
                continue;
        }
        ASSERT_FALSE(text.empty())
            << "round " << round << ": an empty new player after " << completed << " saves";
        const auto loaded = JsonConvert::Deserialize<State>(text);
        ASSERT_TRUE(loaded.seq == completed || loaded.seq == completed + 1)
            << "round " << round << ": loaded " << loaded.seq << ", last completed " << completed;
        completed = loaded.seq;
    }
    EXPECT_GE(kills, 200);
    EXPECT_GE(completed, 110) << "the child should have saved at least once every other round";
    EXPECT_TRUE(host.popups.empty());
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace quorbit
