// The five expected rewards of a pet's exploration: the fixed gem reward, then the coin,
// cube, crystal and gem expectations. A pet may lack any of the random ones.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "player/reward/ExpectedRewardData.h"

namespace quorbit {

class ExpectedExplorationRewardData {
public:
    using Entry = std::optional<ExpectedRewardData>;

    ExpectedExplorationRewardData(Entry fixedReward, Entry randomCoin, Entry randomCube,
                                  Entry randomCrystal, Entry randomGem)
        : _fixed(std::move(fixedReward)),
          _coin(std::move(randomCoin)),
          _cube(std::move(randomCube)),
          _crystal(std::move(randomCrystal)),
          _gem(std::move(randomGem)) {}

    const Entry& FixedRewardData() const { return _fixed; }
    const Entry& RandomCoinRewardData() const { return _coin; }
    const Entry& RandomCubeRewardData() const { return _cube; }
    const Entry& RandomCrystalRewardData() const { return _crystal; }
    const Entry& RandomGemRewardData() const { return _gem; }

    // A new list of the five in the order fixed, coin, cube, crystal, gem; absent ones
    // stay in the list as empty entries.
    std::vector<Entry> AllExpectedRewardData() const {
        return {_fixed, _coin, _cube, _crystal, _gem};
    }

private:
    Entry _fixed;
    Entry _coin;
    Entry _cube;
    Entry _crystal;
    Entry _gem;
};

}  // namespace quorbit
