// The rules of the game without a window, set up for one simulated player: the settings,
// a clock that stands still, a save folder of its own, the content loaded and checked as
// start-up checks it, the game clock set as after login, and a seeded generator behind
// every draw. Everything it installs is taken down again when it goes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace quorbit {
class PlayingTimeRecorder;
}

namespace quorbit::balance {

class BalanceWorld {
public:
    struct Options {
        std::string settingsPath;
        std::string contentRoot;  // readable content (content/)
        std::uint64_t seed = 1;
    };

    // Throws MasterDataException with every problem of the content.
    explicit BalanceWorld(const Options& options);
    ~BalanceWorld();
    BalanceWorld(const BalanceWorld&) = delete;
    BalanceWorld& operator=(const BalanceWorld&) = delete;

    // A new player who has finished the first-run tutorial, with the starting equipment.
    void StartNewPlayer();

private:
    void SetUp(const Options& options);
    // Takes down whatever SetUp installed, also after it failed half-way.
    void TearDown();

    std::filesystem::path _saveFolder;
    std::unique_ptr<PlayingTimeRecorder> _recorder;
};

}  // namespace quorbit::balance
