/*
 * Rewrites rows of the master tables as JSON text, turns the outcomes a test wants into the raw
 * 64-bit draws that produce them, and runs the equipment fixture around both. Table changes are
 * made on the overlay source while the master data is being loaded. A script is filled through
 * chained calls, handed to DataUtil and drained in the same order by the code under test. The
 * fixture shares ownership of the current script, so TearDown can tell whether draws were left
 * over. The plan helpers read the player's present coins and items, so a plan is a snapshot of the
 * moment it is made.
 */
#include "EquipmentTestSupport.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "data/DataUtil.h"
#include "data/json/JsonConvert.h"
#include "data/random/SeededRandomGenerator.h"
#include "player/equipment/EnhancementTargetBaseLevelData.h"
#include "player/equipment/EnhancementTargetElementLevelData.h"
#include "player/equipment/EquipmentUtil.h"

namespace quorbit::test {

void PatchFields(OverlayMasterDataSource& source, const std::string& relativePath, std::int32_t id,
                 const std::string& fieldsJson) {
    // Callers patch the same table several times in a row, so the text read here has to include
    // the earlier patches.
    rapidjson::Document rows = JsonConvert::Parse(source.ReadText(relativePath));
    const rapidjson::Document fields = JsonConvert::Parse(fieldsJson);
    bool found = false;
    for (auto& row : rows.GetArray()) {
        if (row["id"].GetInt() != id)
            continue;
        for (const auto& field : fields.GetObject()) {
            // RapidJSON values take their memory from a document's allocator. The deep copy moves
            // the field into the allocator of the table it will live in. Both the assignment and
            // AddMember below then move from it and leave it null, so each field needs a fresh
            // copy.
            rapidjson::Value value(field.value, rows.GetAllocator());
            if (row.HasMember(field.name)) {
                row[field.name] = value;
            } else {
                rapidjson::Value name(field.name, rows.GetAllocator());
                row.AddMember(name, value, rows.GetAllocator());
            }
        }
        found = true;
    }
    // An id that matches nothing is an error, since the test would otherwise run on the unpatched
    // content and fail somewhere far from the cause.
    if (!found)
        throw std::runtime_error(relativePath + " has no row " + std::to_string(id));
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    rows.Accept(writer);
    source.Replace(relativePath, buffer.GetString());
}

std::vector<std::int32_t> PadEquipmentTable(OverlayMasterDataSource& source, std::int32_t multiple,
                                            std::int32_t atLeast) {
    const rapidjson::Document general = JsonConvert::Parse(source.ReadText("master/General.json"));
    const auto defaults =
        static_cast<std::int32_t>(general[0]["default_equipment_id_list"].GetArray().Size());
    const rapidjson::Document rows = JsonConvert::Parse(source.ReadText("master/Equipment.json"));
    std::int32_t count = static_cast<std::int32_t>(rows.GetArray().Size());
    std::vector<std::int32_t> ids;
    std::string added = "[";
    // Both conditions must hold before it stops. With 47 rows, 4 defaults, a multiple of 10 and at
    // least 5 new rows, 43 rows lie beyond the defaults, so 7 are added to reach 50. If nothing is
    // needed, the added text is an empty array and no ids are returned.
    while (static_cast<std::int32_t>(ids.size()) < atLeast || (count - defaults) % multiple != 0) {
        // Ids from 49000 up give 4 when divided by 10000, which makes the rows armour.
        const std::int32_t id = 49000 + static_cast<std::int32_t>(ids.size());
        added += (ids.empty() ? "" : ",") + std::string(R"({"id": )") + std::to_string(id) +
                 R"(, "appeared_stage_number": [], "cube_color": 1, "atk_base": 0, "def_base": 1,
                     "agi_base": 0, "fire_element_rate": 0, "water_element_rate": 0,
                     "wind_element_rate": 0, "holy_element_rate": 0, "earth_element_rate": 0,
                     "dark_element_rate": 0})";
        ids.push_back(id);
        ++count;
    }
    source.PatchRows("master/Equipment.json", added + "]");
    return ids;
}

ScriptedRandom& ScriptedRandom::Int(std::int32_t value, std::int32_t min, std::int32_t max) {
    if (value < min || value > max)
        throw std::runtime_error("scripted draw outside its range");
    // The middle of the value's share of the 64-bit range: the multiply-shift reduction
    // maps it to the value, and its low part is far above the rejection threshold.
    __extension__ typedef unsigned __int128 Wide;
    // Widening before the subtraction keeps a range across the whole 32-bit span from overflowing,
    // and the shift by 63 needs the 128-bit type. For 27 in 0 to 99 the result is 55/200 of the
    // 64-bit range. Multiplied by 100 that is 27.5, whose whole part is the wanted 27.
    const Wide span = static_cast<Wide>(static_cast<std::int64_t>(max) - min + 1);
    const Wide offset = static_cast<Wide>(static_cast<std::int64_t>(value) - min);
    const Wide x = ((2 * offset + 1) << 63) / span;
    _values.push_back(static_cast<std::uint64_t>(x));
    return *this;
}

ScriptedRandom& ScriptedRandom::FloatEnd(bool upper) {
    _values.push_back(upper ? ~std::uint64_t{0} : 0);
    return *this;
}

ScriptedRandom& ScriptedRandom::ShuffleOfSix(const std::vector<std::int32_t>& order) {
    // Walks Fisher-Yates from the end: position i takes the element now at index j <= i.
    std::vector<std::int32_t> current{1, 2, 3, 4, 5, 6};
    // For the order 3, 2, 1, 4, 5, 6 the five draws are 5, 4, 3, 0 and 1. Places above i are
    // settled already, so a repeated value is found there and rejected by Int, or shows up in the
    // final comparison.
    for (std::int32_t i = 5; i >= 1; --i) {
        const auto wanted = order[static_cast<std::size_t>(i)];
        std::int32_t j = 0;
        while (current[static_cast<std::size_t>(j)] != wanted)
            ++j;
        Int(j, 0, i);
        std::swap(current[static_cast<std::size_t>(i)], current[static_cast<std::size_t>(j)]);
    }
    if (current != order)
        throw std::runtime_error("not an order of the six elements");
    return *this;
}

std::uint64_t ScriptedRandom::NextUInt64() {
    if (_values.empty()) {
        ADD_FAILURE() << "a random draw that the test did not script";
        return 0;
    }
    const std::uint64_t value = _values.front();
    _values.pop_front();
    return value;
}

void EquipmentTest::SetUp() {
    PlayerTest::SetUp();
    Seed(1);
}

void EquipmentTest::TearDown() {
    // Only the script still installed is checked. Seed drops it and a second Script call replaces
    // it, so a test that scripts in a loop has to check Done() itself.
    if (_script) {
        EXPECT_TRUE(_script->Done()) << "scripted draws left over";
    }
    DataUtil::SetRandomGenerator(nullptr);
    PlayerTest::TearDown();
}

ScriptedRandom& EquipmentTest::Script() {
    _script = std::make_shared<ScriptedRandom>();
    DataUtil::SetRandomGenerator(_script);
    return *_script;
}

void EquipmentTest::Seed(std::uint64_t seed) {
    _script.reset();
    DataUtil::SetRandomGenerator(std::make_shared<SeededRandomGenerator>(seed));
}

std::int64_t EquipmentTest::Items(std::int32_t itemId) {
    return UserData::Instance().ItemData().GetItemCount(itemId);
}

void EquipmentTest::GiveItems(std::int32_t itemId, std::int64_t count) {
    UserData::Instance().ItemData().ChangeCount(itemId, count);
}

std::shared_ptr<const EnhancementTargetData> EquipmentTest::BaseTarget(std::int32_t equipmentId) {
    return std::make_shared<EnhancementTargetBaseLevelData>(equipmentId);
}

std::shared_ptr<const EnhancementTargetData> EquipmentTest::ElementTarget(std::int32_t equipmentId,
                                                                          ElementType element) {
    return std::make_shared<EnhancementTargetElementLevelData>(equipmentId, element);
}

EnhancementInfo EquipmentTest::Plan(const UserEquipmentBaseData& piece,
                                    std::shared_ptr<const EnhancementTargetData> target,
                                    std::int64_t step) {
    const UserData& user = UserData::Instance();
    // Everything that needs the target is read before the call. Function arguments have no fixed
    // order of evaluation, so the move could otherwise empty the pointer first.
    const std::int64_t level = piece.GetCurrentLevel(target.get());
    const std::int64_t items = user.ItemData().GetItemCount(target->RequiredItemIdToEnhance());
    return EquipmentUtil::CreateEnhanceInfo(std::move(target), level, step, user.Coin(), items);
}

}  // namespace quorbit::test
