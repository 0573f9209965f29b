// The saved tree key for key against the fixture taken from the design's tables: every
// key read and written under its name and nesting, every integer of its width (a 64-bit
// value never passes through double), floats in their shortest form, nulls only where
// allowed; the defaults of a new player; an older save that lacks newer keys.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include "data/LocalSaveData.h"
#include "data/json/JsonConvert.h"
#include "support/PlayerTestSupport.h"

namespace quorbit::test {
namespace {

// One line of the key tree. A path joins member names with ".", writes "*" for the key of a map
// and puts "[]" after a list to mean its element. The type is held without its "?" mark, which
// becomes nullable.
struct Entry {
    std::string path;  // "pet_data.pet_map.*.monster_id", "stage_data.cleared_stage_id_list[]"
    std::string type;  // bool int32 int64 float string object map list
    bool nullable = false;
};

// A file that cannot be opened gives empty text here, not an error. For the key tree that means no
// entries, which the size check in the first test turns into a failure.
std::string ReadFixture(const std::string& name) {
    std::ifstream in(std::string(QUORBIT_PLAYER_FIXTURES) + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Entries keep the order of the file, and two rules rest on it: a container comes before the keys
// below it, because At() needs the parent to have its shape already, and members stand in the
// order in which the state writes them, because the width test compares whole texts.
std::vector<Entry> KeyTree() {
    std::vector<Entry> entries;
    std::istringstream lines(ReadFixture("user_data_key_tree.txt"));
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        Entry e;
        std::istringstream fields(line);
        fields >> e.path >> e.type;
        // "string?" becomes type "string" with nullable set, so SetSample() sees plain type names.
        if (!e.type.empty() && e.type.back() == '?') {
            e.nullable = true;
            e.type.pop_back();
        }
        entries.push_back(e);
    }
    return entries;
}

// "a.b[].*.c" -> members a, b, element 0, member "1", member c.
struct Step {
    bool element = false;
    std::string name;
};
std::vector<Step> Steps(const std::string& path) {
    std::vector<Step> steps;
    std::istringstream parts(path);
    std::string part;
    while (std::getline(parts, part, '.')) {
        // The size check asks for a name in front of the brackets: "list[]" gives the steps "list"
        // and element 0.
        const bool list = part.size() > 2 && part.compare(part.size() - 2, 2, "[]") == 0;
        const std::string name = list ? part.substr(0, part.size() - 2) : part;
        steps.push_back({false, name == "*" ? "1" : name});
        if (list)
            steps.push_back({true, ""});
    }
    return steps;
}

using Alloc = rapidjson::Document::AllocatorType;

// Walks the first count steps from root and returns the node there, adding what is missing as
// null. An existing node on the way must already be an object or an array to match the next step.
// The reference points into the container's storage, so a later addition to the same container can
// make it stale.
rapidjson::Value& At(rapidjson::Value& root, const std::vector<Step>& steps, std::size_t count,
                     Alloc& alloc) {
    rapidjson::Value* node = &root;
    for (std::size_t i = 0; i < count; ++i) {
        const Step& s = steps[i];
        if (s.element) {
            // An element is added to an empty list and reused afterwards, so "list[].a" and
            // "list[].b" end up in the same element.
            if (node->Empty())
                node->PushBack(rapidjson::Value(rapidjson::kNullType), alloc);
            node = &(*node)[0];
        } else {
            // The key is built with the allocator, which copies the characters. The name belongs
            // to the caller's steps, and those are gone before the document is.
            if (!node->HasMember(s.name.c_str()))
                node->AddMember(rapidjson::Value(s.name.c_str(), alloc),
                                rapidjson::Value(rapidjson::kNullType), alloc);
            node = &(*node)[s.name.c_str()];
        }
    }
    return *node;
}

rapidjson::Value& At(rapidjson::Document& doc, const std::string& path) {
    const auto steps = Steps(path);
    return At(doc, steps, steps.size(), doc.GetAllocator());
}

// A value of the type that no default has, so that a member that is not read shows.
void SetSample(rapidjson::Value& v, const std::string& type, Alloc& alloc) {
    // Containers start empty and get their content from the entries that follow them.
    if (type == "object" || type == "map") {
        v.SetObject();
    } else if (type == "list") {
        v.SetArray();
    } else if (type == "bool") {
        v.SetBool(true);
    } else if (type == "int32") {
        v.SetInt(7);
    } else if (type == "int64") {
        // Beyond the 32-bit maximum of 2147483647, so a 64-bit member that is handled as 32 bits
        // cannot bring it back.
        v.SetInt64(3000000000LL);
    } else if (type == "float") {
        // A quarter is exact in single and in double precision, so it survives the trip through a
        // float member and still compares equal.
        v.SetDouble(0.25);
    } else if (type == "string") {
        v.SetString("text", alloc);
    } else {
        ADD_FAILURE() << "unknown type " << type;
    }
}

// Every key of the fixture present with a sample value; maps hold one key "1", lists one
// element.
rapidjson::Document PopulatedDocument(const std::vector<Entry>& tree) {
    rapidjson::Document doc(rapidjson::kObjectType);
    for (const Entry& e : tree) {
        rapidjson::Value& v = At(doc, e.path);
        // A node that is a container already keeps its content; setting the sample again would
        // empty it and lose the keys added below it.
        if (!(v.IsObject() || v.IsArray()))
            SetSample(v, e.type, doc.GetAllocator());
    }
    return doc;
}

// Compact output without spaces or line breaks, which lets the tests look for fragments such as
// ":0.1," and compare texts directly.
std::string Write(const rapidjson::Value& v) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    v.Accept(writer);
    return buffer.GetString();
}

// One load and one save through UserData. A value the state refuses surfaces as the exception of
// the load.
std::string RoundTrip(const std::string& text) {
    return JsonConvert::Deserialize<UserData>(text).SerializedString();
}

// The key tree of a written document: map keys become "*", list elements "[]".
void Collect(const rapidjson::Value& v, const std::string& path,
             const std::map<std::string, Entry>& fixture, std::set<std::string>& out) {
    // The fixture decides whether an object is a map; the JSON alone cannot tell. The root has the
    // empty path, is not found and so counts as a plain object. With "pet_data.pet_map" listed as
    // a map, its key "1" is recorded as "pet_data.pet_map.*".
    const auto it = fixture.find(path);
    const bool isMap = it != fixture.end() && it->second.type == "map";
    if (v.IsObject()) {
        for (const auto& m : v.GetObject()) {
            const std::string key = m.name.GetString();
            if (isMap) {
                EXPECT_EQ(key.find_first_not_of("-0123456789"), std::string::npos)
                    << path << ": a map key must be a decimal number, not " << key;
            }
            const std::string child = (path.empty() ? "" : path + ".") + (isMap ? "*" : key);
            out.insert(child);
            Collect(m.value, child, fixture, out);
        }
    } else if (v.IsArray()) {
        for (const auto& element : v.GetArray()) {
            // The path comes from an element, so an empty list leaves no "[]" entry. That is why
            // the populated document needs an element in its lists.
            out.insert(path + "[]");
            Collect(element, path + "[]", fixture, out);
        }
    }
}

class GoldenTreeTest : public PlayerTest {
protected:
    std::vector<Entry> tree = KeyTree();
    // Must stay below tree: members are initialised in the order of declaration, and this lambda
    // reads tree.
    std::map<std::string, Entry> byPath = [this] {
        std::map<std::string, Entry> m;
        for (const auto& e : tree)
            m[e.path] = e;
        return m;
    }();
};

TEST_F(GoldenTreeTest, EveryKeyIsReadAndWrittenUnderItsNameAndNesting) {
    // With an empty or cut-off fixture the loops below would have little or nothing to compare and
    // would pass.
    ASSERT_GT(tree.size(), 250u);
    rapidjson::Document populated = PopulatedDocument(tree);
    const std::string text = Write(populated);
    const UserData state = JsonConvert::Deserialize<UserData>(text);
    const std::string written = state.SerializedString();

    rapidjson::Document back = JsonConvert::Parse(written);
    // Documents are compared rather than texts, since RapidJSON's equality ignores the order of
    // members. It covers values as well as names; the path sets below then name the single keys
    // that differ.
    EXPECT_TRUE(back == populated) << "written:\n" << written << "\nexpected:\n" << text;

    std::set<std::string> writtenPaths;
    Collect(back, "", byPath, writtenPaths);
    std::set<std::string> fixturePaths;
    for (const auto& e : tree)
        fixturePaths.insert(e.path);
    // Checked in both directions: first a key that the state drops, then a key that it writes
    // without the fixture knowing it.
    for (const auto& p : fixturePaths)
        EXPECT_TRUE(writtenPaths.count(p)) << "not written: " << p;
    for (const auto& p : writtenPaths)
        EXPECT_TRUE(fixturePaths.count(p)) << "written but not in the fixture: " << p;

    EXPECT_EQ(JsonConvert::Deserialize<UserData>(written), state) << "loads back equal";
}

TEST_F(GoldenTreeTest, EachValueHasItsWidthAndNullsOnlyWhereAllowed) {
    const rapidjson::Document populated = PopulatedDocument(tree);
    for (const Entry& e : tree) {
        SCOPED_TRACE(e.path);
        // Changes one value in a fresh deep copy, so a failure belongs to the traced path and the
        // next probe starts from the plain samples again.
        const auto probe = [&](const std::function<void(rapidjson::Value&, Alloc&)>& set) {
            rapidjson::Document doc;
            doc.CopyFrom(populated, doc.GetAllocator());
            set(At(doc, e.path), doc.GetAllocator());
            return Write(doc);
        };
        if (e.type == "int32") {
            // The smallest 32-bit value is spelled as a subtraction because 2147483648 itself does
            // not fit an int. The probe below uses exactly that number, one past the maximum, and
            // must be refused rather than wrapped.
            const std::string fits = probe([](auto& v, auto&) { v.SetInt(-2147483647 - 1); });
            EXPECT_EQ(RoundTrip(fits), fits);
            const std::string over = probe([](auto& v, auto&) { v.SetInt64(2147483648LL); });
            EXPECT_THROW(RoundTrip(over), JsonError) << "a 32-bit member";
        } else if (e.type == "int64") {
            // 2^53 + 1 has no double: only an integer path keeps it.
            const std::string big = probe([](auto& v, auto&) { v.SetInt64(9007199254740993LL); });
            EXPECT_EQ(RoundTrip(big), big);
            EXPECT_NE(RoundTrip(big).find("9007199254740993"), std::string::npos);
        } else if (e.type == "float") {
            const std::string tenth = probe([](auto& v, auto&) { v.SetDouble(0.1); });
            const std::string back = RoundTrip(tenth);
            // The comma marks the end of the number: a float widened to double before writing
            // would give 0.10000000149011612 instead. It also means that another member has to
            // follow the float in its object.
            EXPECT_NE(back.find(":0.1,"), std::string::npos)
                << "the shortest single-precision form";
            // The input carries more digits than single precision holds, so the text cannot come
            // back unchanged; 0.33333334 is the shortest form that reads back as the same float.
            const std::string exact = probe([](auto& v, auto&) { v.SetDouble(1.0 / 3.0); });
            EXPECT_NE(RoundTrip(exact).find(":0.33333334"), std::string::npos);
        }
        // Containers are probed too, so a null in place of an object, map or list falls under the
        // same rule. Where null is allowed it must be written again as null, neither left out nor
        // replaced by a default.
        const std::string null = probe([](auto& v, auto&) { v.SetNull(); });
        if (e.nullable) {
            EXPECT_EQ(RoundTrip(null), null);
        } else {
            EXPECT_THROW(RoundTrip(null), JsonError) << "null is not allowed";
        }
    }
}

TEST_F(GoldenTreeTest, ANewPlayerWritesTheDefaultsOfTheTables) {
    const rapidjson::Document expected = JsonConvert::Parse(ReadFixture("new_player.json"));
    const std::string written = UserData{}.SerializedString();
    const rapidjson::Document actual = JsonConvert::Parse(written);
    // Parsed before comparing, so layout and key order of the fixture do not matter, while a
    // missing or additional key does.
    EXPECT_TRUE(actual == expected) << written;
    EXPECT_EQ(JsonConvert::Deserialize<UserData>("{}"), UserData{})
        << "an empty object is a new player";
}

TEST_F(GoldenTreeTest, AnOlderSaveWithoutTheNewerKeysGetsTheirDefaults) {
    const UserData old = JsonConvert::Deserialize<UserData>(ReadFixture("older_save.json"));
    EXPECT_EQ(old.Coin(), 5200);
    EXPECT_EQ(old.BattleBaseData().Level(), 12);
    EXPECT_EQ(old.BgmVolumeRate(), 0.5f);
    EXPECT_TRUE(old.IsAutoModeOn());
    EXPECT_EQ(old.Personality(), 2);
    EXPECT_EQ(old.FireInvokeGuaranteedRemainCount(), 5);
    EXPECT_EQ(old.SeVolumeRate(), 1.0f);
    EXPECT_TRUE(old.Config().Notification().StaminaFullRecover());
    EXPECT_EQ(old.PersonalityData().PersonalityIdList(), (std::vector<std::int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(old.InteriorData().InteriorIdList(), (std::vector<std::int32_t>{0}));
    EXPECT_EQ(old.ExplorationData().SlotCount(), 3);
    EXPECT_EQ(old.ChallengeData(), UserChallengeData{});
    // The comparison above holds for whatever defaults the class has; this pins a real number
    // several levels down.
    EXPECT_EQ(old.ChallengeData().BattleData().PointInBattleData().ChallengeRushBasePoint(), 10);
    const auto& pet = old.PetData().Pets().At(0);
    // A missing nullable key must read as no value, which is different from 0.
    EXPECT_EQ(pet.PetId(), std::nullopt) << "the title repairs give it an id";
    EXPECT_EQ(pet.ExplorationRandomRewardCoin(), std::nullopt);
    EXPECT_EQ(pet.ChallengeDefaultParameter().DefaultHpMax(), std::nullopt);
    EXPECT_EQ(pet.EnhancedEquipmentPosition(), static_cast<EquipmentPosition>(0));
    EXPECT_EQ(old.PetData().PetSlotCount(), 4);
    const auto* weapon = old.EquipmentData().CurrentWeapon();
    ASSERT_NE(weapon, nullptr);
    EXPECT_EQ(weapon->ElementInfo().size(), 1u) << "the saved map replaces the default whole";
    EXPECT_EQ(old.MissionData().GetTotalMissionProgress(MissionType::ClearStageFlag, 1002), 1);
}

TEST_F(GoldenTreeTest, AwkwardValuesRoundTrip) {
    // The coin is 2^53 + 1, which a double would round, and the gem count is the smallest 64-bit
    // integer. The empty list replaces a default of four ids, and the empty map must not vanish.
    const std::string text =
        R"({"coin":9007199254740993,"gem":-9223372036854775808,)"
        R"("personality_data":{"personality_id_list":[]},)"
        R"("mission_data":{"total_progress":{"1002":{"1012":1}}},)"
        R"("challenge_data":{"battle_data":{"route_data":{"floor_node_list":{}}}},)"
        R"("se_volume_rate":0.3})";
    const UserData state = JsonConvert::Deserialize<UserData>(text);
    EXPECT_EQ(state.Coin(), 9007199254740993LL);
    EXPECT_TRUE(state.PersonalityData().PersonalityIdList().empty()) << "[] stays empty";
    const std::string written = state.SerializedString();
    // The fragments end in a comma where more digits could otherwise follow unnoticed. The last
    // one is not in the input: a list that was never given is written as [].
    for (const char* part : {R"("coin":9007199254740993,)", R"("gem":-9223372036854775808,)",
                             R"("personality_id_list":[])",
                             R"("total_progress":{"1002":{"1012":1}})", R"("floor_node_list":{})",
                             R"("se_volume_rate":0.3,)", R"("unconfirmed_equipment_id_list":[])"}) {
        EXPECT_NE(written.find(part), std::string::npos) << part << "\n" << written;
    }
}

// The game's own save file, printed by the support tool, reads back as the same state.
TEST_F(GoldenTreeTest, AGameSavePrintsWithTheToolAndLoadsBackEqual) {
    // mkdtemp() replaces the X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char folder[] = "/tmp/quorbit-player-save-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    LocalSaveData::Configure(folder);
    rapidjson::Document populated = PopulatedDocument(tree);
    WriteSave(Write(populated));
    UserData::ResetForTesting();
    UserData& user = UserData::Instance();
    user.SetHasFinishedInitialTutorial(true);
    platform->version = "1.0.0";
    user.Save();
    const std::string file = std::string(folder) + "/ppac_1";
    const std::string command = std::string(QUORBIT_DATA_TOOL) + " save show --reveal " + file;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string printed;
    char buffer[4096];
    // fread() returns 0 at the end of the output, which ends the loop. The buffer has no
    // terminating zero, hence the append with a length.
    while (const std::size_t n = fread(buffer, 1, sizeof(buffer), pipe))
        printed.append(buffer, n);
    // The status is that of the tool, taken after its output has been read to the end.
    EXPECT_EQ(pclose(pipe), 0);
    // The line break and two spaces show a top-level key of indented output; 3000000000 is the
    // 64-bit sample, so the state came from the populated save.
    EXPECT_NE(printed.find("\n  \"coin\": 3000000000"), std::string::npos) << "indented";
    EXPECT_EQ(JsonConvert::Deserialize<UserData>(printed), user);
    // rmdir() removes an empty folder only, so the save and its backup go first.
    std::remove(file.c_str());
    std::remove((file + LocalSaveDataFileName::BackupFileSuffix).c_str());
    rmdir(folder);
}

}  // namespace
}  // namespace quorbit::test
