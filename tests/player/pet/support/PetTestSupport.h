// What the pet, exploration and challenge tests share: a fixture with a seeded draw, the
// General row merged with test values, pets made in one call, and a generator that
// returns a script of draws so that a test fixes each lot and counts the calls.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "data/random/IRandomGenerator.h"
#include "player/pet/UserPetUnitData.h"
#include "support/PlayerTestSupport.h"

namespace quorbit::test {

// Answers NextUInt64 from a queue of scripted values; running dry fails the test.
class ScriptedRandomGenerator final : public IRandomGenerator {
public:
    std::uint64_t NextUInt64() override;

    // The raw value that DataUtil turns into `value` for a draw from minInclusive to
    // maxInclusive.
    void PushInt(std::int32_t value, std::int32_t minInclusive, std::int32_t maxInclusive);
    // A percent lot that wins or loses (DataUtil::DrawLotByPercent).
    void PushLot(bool win, std::int32_t percent);
    // A float draw at the fraction u (0 .. 1) of its range.
    void PushFloatFraction(double u);
    // Any value (the draw's result is not looked at).
    void PushAny(std::size_t count = 1);

    std::size_t Calls() const { return _calls; }
    std::size_t Remaining() const { return _values.size(); }

private:
    std::deque<std::uint64_t> _values;
    std::size_t _calls = 0;
};

// Fields of one row of a table file replaced, the others kept.
void MergeRow(OverlayMasterDataSource& source, const std::string& file, std::int32_t id,
              const std::string& fieldsJson);
// A copy of a row under a new id, with some fields replaced.
void CopyRow(OverlayMasterDataSource& source, const std::string& file, std::int32_t fromId,
             std::int32_t toId, const std::string& fieldsJson = "{}");
// A row removed from a table file.
void DropRow(OverlayMasterDataSource& source, const std::string& file, std::int32_t id);

class PetTest : public PlayerTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A fixed seed for the draws of one test.
    void Seed(std::uint64_t seed);
    // Draws from a script from now on.
    ScriptedRandomGenerator& Script();

    // A pet of that monster in the lowest free slot, hatched at once (the login must come
    // first, for the hatching mission); returns its pet id.
    std::int32_t AddHatchedPet(std::int32_t monsterId = 1001001);
    UserPetUnitData& Pet(std::int32_t petId);

    std::shared_ptr<ScriptedRandomGenerator> script;
};

}  // namespace quorbit::test
