// A child process saves in a loop on the real file system and is killed with SIGKILL at
// random moments. After every kill the store loads the last completed save or the one
// that was being written, never garbage and never an empty new player.
// QUORBIT_SAVE_KILL_SEED and QUORBIT_SAVE_KILL_ROUNDS choose the kill timings and their
// number (20261226 and 220 by default); the seed is printed so that a failure can be
// replayed.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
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

// A positive number from the environment, or the fallback.
std::uint64_t FromEnvironment(const char* name, std::uint64_t fallback) {
    const char* text = std::getenv(name);
    if (!text || !*text)
        return fallback;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    if (*end != '\0' || value == 0) {
        ADD_FAILURE() << name << "='" << text << "' is not a positive number";
        return fallback;
    }
    return value;
}

TEST(SaveKillTest, KilledSavesLeaveTheLastOrTheNextState) {
    const std::uint64_t seed = FromEnvironment("QUORBIT_SAVE_KILL_SEED", 20261226);
    const int rounds = static_cast<int>(FromEnvironment("QUORBIT_SAVE_KILL_ROUNDS", 220));
    std::printf("SaveKillTest: seed %llu, %d rounds (replay with QUORBIT_SAVE_KILL_SEED=%llu)\n",
                static_cast<unsigned long long>(seed), rounds,
                static_cast<unsigned long long>(seed));
    std::fflush(stdout);
    SCOPED_TRACE("QUORBIT_SAVE_KILL_SEED=" + std::to_string(seed));
    const std::string folder =
        std::string(QUORBIT_TEST_OUTPUT) + "/save-kill-" + std::to_string(getpid());
    std::filesystem::remove_all(folder);
    PosixFileSystem files;
    test::RecordingSaveStoreHost host;
    SaveFileStore store(folder, files, host);
    std::mt19937 random(static_cast<std::mt19937::result_type>(seed));
    std::int64_t completed = 0;
    int kills = 0;
    for (int round = 0; round < rounds; ++round) {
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
    EXPECT_GE(kills, rounds * 10 / 11);
    EXPECT_GE(completed, rounds / 2)
        << "the child should have saved at least once every other round";
    EXPECT_TRUE(host.popups.empty());
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace quorbit
