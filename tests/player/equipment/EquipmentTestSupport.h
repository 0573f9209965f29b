// The equipment tests' world: the player tests' fixture with field patches of single
// master-data rows, a random source that plays back chosen draws, and short-hands for
// pieces, plans and the player's items.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "data/random/IRandomGenerator.h"
#include "player/equipment/EnhancementInfo.h"
#include "support/PlayerTestSupport.h"

namespace quorbit::test {

// Replaces some fields of the row with that id, keeping the others.
void PatchFields(OverlayMasterDataSource& source, const std::string& relativePath, std::int32_t id,
                 const std::string& fieldsJson);

// Appends armour rows that appear in no stage until the rows beyond the default pieces
// are a multiple of `multiple` and at least `atLeast` rows were added; returns the new
// ids. (The possessed rate's examples need a table of a chosen size.)
std::vector<std::int32_t> PadEquipmentTable(OverlayMasterDataSource& source, std::int32_t multiple,
                                            std::int32_t atLeast);

// Plays back the draws a test chose, in order; a draw nobody scripted fails the test.
class ScriptedRandom final : public IRandomGenerator {
public:
    // The next DataUtil::GetRandomNumber(min, max) gives value.
    ScriptedRandom& Int(std::int32_t value, std::int32_t min, std::int32_t max);
    // The next DataUtil::DrawLotByPercent(p) is won (a draw of 0) or lost (a draw of 99).
    ScriptedRandom& Lot(bool won) { return Int(won ? 0 : 99, 0, 99); }
    // The next float draw gives its lower or its upper end.
    ScriptedRandom& FloatEnd(bool upper);
    // Fisher-Yates over six elements giving this order of Fire..Dark (as values 1..6).
    ScriptedRandom& ShuffleOfSix(const std::vector<std::int32_t>& order);
    bool Done() const { return _values.empty(); }
    std::uint64_t NextUInt64() override;

private:
    std::deque<std::uint64_t> _values;
};

class EquipmentTest : public PlayerTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Reloads the master data from the content with the patches applied.
    void Reload(const std::function<void(OverlayMasterDataSource&)>& patch) {
        LoadMasterData(patch);
    }
    // Installs a scripted random source for the rest of the test.
    ScriptedRandom& Script();
    // A seeded source, for tests that only look at the range of many draws.
    void Seed(std::uint64_t seed);

    // The player's count of an item, and a change of it.
    std::int64_t Items(std::int32_t itemId);
    void GiveItems(std::int32_t itemId, std::int64_t count);

    static std::shared_ptr<const EnhancementTargetData> BaseTarget(std::int32_t equipmentId);
    static std::shared_ptr<const EnhancementTargetData> ElementTarget(std::int32_t equipmentId,
                                                                      ElementType element);
    // A plan of the given step from the piece's current level, costed as the screens do.
    EnhancementInfo Plan(const UserEquipmentBaseData& piece,
                         std::shared_ptr<const EnhancementTargetData> target, std::int64_t step);

    std::shared_ptr<ScriptedRandom> _script;
};

}  // namespace quorbit::test
