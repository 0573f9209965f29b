/*
 * Controls the two inputs that pet tests depend on, random draws and table rows. Scripted draws
 * are queued as raw 64-bit values, worked out backwards from the result a test wants, and handed
 * out in the order they were pushed. The row helpers read a table through the overlay, edit the
 * parsed JSON and put the whole text back, so edits to one source build on each other; they have
 * to run before that source is given to MasterData. The fixture installs a seeded generator for
 * every test, which a script can then replace.
 */
#include "support/PetTestSupport.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>

#include "data/DataUtil.h"
#include "data/json/JsonConvert.h"
#include "data/random/SeededRandomGenerator.h"
#include "player/UserData.h"

namespace quorbit::test {

// The call is counted before the queue is checked, so draws made after the script has run dry
// still show in Calls. The 0 returned then lets the code under test carry on after the failure is
// recorded.
std::uint64_t ScriptedRandomGenerator::NextUInt64() {
    ++_calls;
    if (_values.empty()) {
        ADD_FAILURE() << "the draw script ran dry at call " << _calls;
        return 0;
    }
    const std::uint64_t value = _values.front();
    _values.pop_front();
    return value;
}

void ScriptedRandomGenerator::PushInt(std::int32_t value, std::int32_t minInclusive,
                                      std::int32_t maxInclusive) {
    // DataUtil takes the high 64 bits of raw x span; the middle of the value's interval
    // is never rejected.
    __extension__ typedef unsigned __int128 Wide;
    // Widening to 64 bits before subtracting keeps the span right even for the full int32 range,
    // where a 32-bit subtraction would overflow.
    const Wide span = static_cast<Wide>(static_cast<std::int64_t>(maxInclusive) - minInclusive) + 1;
    const Wide offset = static_cast<Wide>(static_cast<std::int64_t>(value) - minInclusive);
    // For 20 out of 15 to 49 the span is 35 and the offset 5, so raw is 5.5 / 35 of 2^64;
    // multiplied by 35 again, its high 64 bits are 5, and 15 + 5 gives 20. The value must lie
    // within the range, or the offset no longer fits the span.
    const Wide raw = ((offset << 64) + (static_cast<Wide>(1) << 63)) / span;
    _values.push_back(static_cast<std::uint64_t>(raw));
}

void ScriptedRandomGenerator::PushLot(bool win, std::int32_t percent) {
    // A draw of 0 wins at any percent above 0, and 99 loses at any percent up to 99. The percent
    // does not change the queued value; it only exposes impossible requests, such as a win at 0 or
    // a loss at 100.
    PushInt(win ? 0 : 99, 0, 99);
    EXPECT_TRUE(win ? 0 < percent : 99 >= percent) << "a lot of " << percent << " cannot go so";
}

void ScriptedRandomGenerator::PushFloatFraction(double u) {
    // The fraction becomes a 24-bit step, 0 to 16777215, placed in the top 24 bits of the raw
    // value: 0.0 gives step 0 and 1.0 gives all 24 bits set.
    const auto steps = static_cast<std::uint64_t>(std::llround(u * 16777215.0));
    _values.push_back(steps << 40);
}

void ScriptedRandomGenerator::PushAny(std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        _values.push_back(0x8000000000000000ULL);
}

namespace {

rapidjson::Document ParseFile(OverlayMasterDataSource& source, const std::string& file) {
    return JsonConvert::Parse(source.ReadText(file));
}

void Store(OverlayMasterDataSource& source, const std::string& file,
           const rapidjson::Document& rows) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    rows.Accept(writer);
    source.Replace(file, buffer.GetString());
}

}  // namespace

// Only the first row with the id is changed. A field is replaced as a whole, so a list in
// fieldsJson takes the place of the old list, and a field the row lacks is added.
void MergeRow(OverlayMasterDataSource& source, const std::string& file, std::int32_t id,
              const std::string& fieldsJson) {
    rapidjson::Document rows = ParseFile(source, file);
    const rapidjson::Document fields = JsonConvert::Parse(fieldsJson);
    for (auto& row : rows.GetArray()) {
        if (row["id"].GetInt() != id)
            continue;
        for (const auto& member : fields.GetObject()) {
            // The value is copied into the allocator of rows, because rapidjson values must not
            // outlive or mix with the memory of another document.
            rapidjson::Value value(member.value, rows.GetAllocator());
            if (row.HasMember(member.name)) {
                row[member.name] = value;
            } else {
                rapidjson::Value name(member.name, rows.GetAllocator());
                row.AddMember(name, value, rows.GetAllocator());
            }
        }
        Store(source, file, rows);
        return;
    }
    ADD_FAILURE() << file << " has no row " << id;
}

void CopyRow(OverlayMasterDataSource& source, const std::string& file, std::int32_t fromId,
             std::int32_t toId, const std::string& fieldsJson) {
    rapidjson::Document rows = ParseFile(source, file);
    for (const auto& row : rows.GetArray()) {
        if (row["id"].GetInt() != fromId)
            continue;
        rapidjson::Value copy(row, rows.GetAllocator());
        copy["id"].SetInt(toId);
        // PushBack may move the array's storage and so invalidate row; the loop is left right
        // after it for that reason.
        rows.PushBack(copy, rows.GetAllocator());
        Store(source, file, rows);
        // MergeRow reads the file again, so the copy has to be stored first. It changes the first
        // row with toId, which therefore should be an id not yet in use.
        MergeRow(source, file, toId, fieldsJson);
        return;
    }
    ADD_FAILURE() << file << " has no row " << fromId;
}

void DropRow(OverlayMasterDataSource& source, const std::string& file, std::int32_t id) {
    rapidjson::Document rows = ParseFile(source, file);
    auto array = rows.GetArray();
    for (auto it = array.begin(); it != array.end(); ++it) {
        if ((*it)["id"].GetInt() == id) {
            array.Erase(it);
            Store(source, file, rows);
            return;
        }
    }
    ADD_FAILURE() << file << " has no row " << id;
}

void PetTest::SetUp() {
    PlayerTest::SetUp();
    // The same seed for every test makes draws that are not scripted repeat from run to run.
    Seed(20240601);
}

void PetTest::TearDown() {
    DataUtil::SetRandomGenerator(nullptr);
    PlayerTest::TearDown();
}

void PetTest::Seed(std::uint64_t seed) {
    DataUtil::SetRandomGenerator(std::make_shared<SeededRandomGenerator>(seed));
}

// Each call starts an empty script with its call count at zero. References from an earlier call
// must not be used afterwards.
ScriptedRandomGenerator& PetTest::Script() {
    script = std::make_shared<ScriptedRandomGenerator>();
    DataUtil::SetRandomGenerator(script);
    return *script;
}

std::int32_t PetTest::AddHatchedPet(std::int32_t monsterId) {
    UserData& user = UserData::Instance();
    auto& pets = user.PetData();
    const std::size_t before = pets.Pets().size();
    pets.AddPet(monsterId);
    EXPECT_EQ(pets.Pets().size(), before + 1) << "no free slot";
    // The newest entry is the one just added.
    std::int32_t slot = 0;
    for (const auto& [index, pet] : pets.Pets())
        slot = index;
    pets.ForceIncubateEgg(slot);
    return *pets.GetPetBySlotIndex(slot)->PetId();
}

// This is the live pet inside UserData, so changes through the reference are real; copy it to keep
// an earlier state.
UserPetUnitData& PetTest::Pet(std::int32_t petId) {
    return UserData::Instance().PetData().GetPetByPetId(petId);
}

}  // namespace quorbit::test
