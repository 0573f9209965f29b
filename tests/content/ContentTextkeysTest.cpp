// The key scan: every text key the game can look up has a Japanese and an English text.
// The keys come from three places: the key literals in src/ (and the screens' own list,
// RequiredTextKeys.txt, for screens still to be written), the keys the code builds from a
// prefix and an id or an enumeration value (expanded over the table ids and the values),
// and the numbered series that a screen reads until the first missing number.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "data/master/MasterData.h"
#include "data/master/SettingDataUtil.h"
#include "support/ShippedContentCopy.h"

namespace quorbit {
namespace {

namespace fs = std::filesystem;
using test::ShippedContentCopy;

struct Text {
    std::string ja;
    std::string en;
    std::string file;
};

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The text table as the game builds it: files in manifest order, the earlier file wins.
std::map<std::string, Text> LoadTexts() {
    const fs::path root = ShippedContentCopy::ShippedRoot();
    rapidjson::Document manifest;
    const std::string manifestText = ReadFile(root / "manifest.json");
    manifest.Parse(manifestText.c_str());
    std::map<std::string, Text> texts;
    for (const auto& file : manifest["texts"].GetArray()) {
        const std::string name = file.GetString();
        rapidjson::Document rows;
        const std::string text = ReadFile(root / "text" / name);
        rows.Parse(text.c_str());
        for (const auto& row : rows.GetArray()) {
            const std::string key = row["key"].GetString();
            auto get = [&](const char* language) {
                return row.HasMember(language) && row[language].IsString()
                           ? std::string(row[language].GetString())
                           : std::string();
            };
            texts.emplace(key, Text{get("ja"), get("en"), name});
        }
    }
    return texts;
}

// The first segment of the keys of the game's text table; a literal of that shape in the
// code is a text key. Literals that name asset bundles, sounds or saved fields use other
// words, and field names of saved records (v("...", member)) are skipped.
const std::set<std::string> kTextKeyWords = {
    "ad",   "api", "battle", "bau", "bb",  "cas", "cb", "cbr", "cbs", "ce", "ch",
    "chip", "co",  "csr",    "ct",  "cts", "ec",  "eh", "ep",  "epn", "eq", "er",
    "gc",   "gca", "grd",    "gts", "ho",  "hr",  "im", "li",  "ln",  "ls", "md",
    "mi",   "pet", "rcd",    "sh",  "ss",  "st",  "ti", "tu",  "we"};
const std::set<std::string> kTextKeyPrefixes = {
    "item_desc_",          "monster_desc_",  "interior_name",  "interior_motif_",
    "personality_detail_", "story_speaker_", "stage_cleared_", "title_tap_"};
// Names that look like text keys but are not looked up in the text table.
const std::set<std::string> kNotTextKeys = {"battle_data", "battle_base_data", "pet_data",
                                            "pet_map",     "pet_id",           "pet_slot_count"};

// The column names of the master-data and story files: the validator names them in its
// messages, and they are never text keys.
const std::set<std::string>& ColumnNames() {
    static const std::set<std::string> names = [] {
        std::set<std::string> found;
        const fs::path root = ShippedContentCopy::ShippedRoot();
        for (const auto* folder : {"master", "story"}) {
            for (const auto& entry : fs::directory_iterator(root / folder)) {
                rapidjson::Document rows;
                const std::string text = ReadFile(entry.path());
                rows.Parse(text.c_str());
                if (!rows.IsArray() || rows.Empty() || !rows[0].IsObject())
                    continue;
                for (const auto& member : rows[0].GetObject())
                    found.insert(member.name.GetString());
            }
        }
        return found;
    }();
    return names;
}

bool LooksLikeTextKey(const std::string& literal) {
    if (kNotTextKeys.count(literal) || ColumnNames().count(literal))
        return false;
    const auto word = literal.substr(0, literal.find('_'));
    if (kTextKeyWords.count(word))
        return true;
    for (const auto& prefix : kTextKeyPrefixes) {
        if (literal.rfind(prefix, 0) == 0)
            return true;
    }
    return false;
}

struct Literal {
    std::string text;
    std::string where;
};

// Every string literal of src/ shaped like a key or a key pattern ("item_{0}").
std::vector<Literal> ScanSources() {
    static const std::regex literal(R"re("([a-z][a-z0-9]*(?:_[a-z0-9{}]+)+)")re");
    std::vector<Literal> found;
    const fs::path src = fs::path(QUORBIT_SOURCE_DIR) / "src";
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp"))
            continue;
        const std::string text = ReadFile(entry.path());
        for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it) {
            const auto at = static_cast<std::size_t>(it->position(0));
            // Field declarations of saved records: v("pet_id", PetId).
            std::size_t before = at;
            while (before > 0 && text[before - 1] == ' ')
                --before;
            if (before >= 2 && text.compare(before - 2, 2, "v(") == 0)
                continue;
            found.push_back({(*it)[1].str(), fs::relative(entry.path(), src).string()});
        }
    }
    return found;
}

std::vector<std::string> RequiredKeys() {
    std::vector<std::string> keys;
    std::ifstream in(fs::path(QUORBIT_SOURCE_DIR) / "tests/content/RequiredTextKeys.txt");
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] != '#')
            keys.push_back(line);
    }
    return keys;
}

// The error codes of quorbit-server and the ones it answers without a text on purpose.
struct ServerCodes {
    std::vector<std::int32_t> withText;
    std::vector<std::int32_t> withoutText;
};

ServerCodes ReadServerCodes() {
    const std::string header = ReadFile(fs::path(QUORBIT_SOURCE_DIR) / "server/src/ApiError.h");
    const auto begin = header.find("enum class ApiErrorCode");
    const auto end = header.find("};", begin);
    const std::string body = header.substr(begin, end - begin);
    static const std::regex code(R"(=\s*(\d+))");
    ServerCodes codes;
    std::size_t lineStart = 0;
    bool nextWithoutText = false;
    while (lineStart < body.size()) {
        const auto lineEnd = body.find('\n', lineStart);
        const std::string line = body.substr(lineStart, lineEnd - lineStart);
        std::smatch match;
        if (line.find("without a text") != std::string::npos) {
            nextWithoutText = true;
        } else if (std::regex_search(line, match, code)) {
            (nextWithoutText ? codes.withoutText : codes.withText).push_back(std::stoi(match[1]));
            nextWithoutText = false;
        }
        if (lineEnd == std::string::npos)
            break;
        lineStart = lineEnd + 1;
    }
    return codes;
}

class ContentTextkeys : public ::testing::Test {
protected:
    void SetUp() override {
        texts = LoadTexts();
        const auto report = content.Validate();
        ASSERT_TRUE(report.Ok()) << report.Summary();
    }
    const MasterData& m() const { return content.Data(); }

    // Records the key as needed by `why`; reports it when a language lacks its text.
    void Need(const std::string& key, const std::string& why) {
        needed.insert(key);
        const auto it = texts.find(key);
        if (it == texts.end())
            ADD_FAILURE() << "no text for " << key << " (" << why << ")";
        else if (it->second.ja.empty() || it->second.en.empty())
            ADD_FAILURE() << key << " lacks its "
                          << (it->second.ja.empty() ? "Japanese" : "English") << " text (" << why
                          << ")";
    }
    bool Has(const std::string& key) const { return texts.count(key) != 0; }

    ShippedContentCopy content;
    std::map<std::string, Text> texts;
    std::set<std::string> needed;
};

template <class Table>
std::vector<std::int32_t> IdsOf(const Table& table) {
    return table.Ids();
}

std::vector<std::int32_t> Range(std::int32_t from, std::int32_t to) {
    std::vector<std::int32_t> values;
    for (std::int32_t v = from; v <= to; ++v)
        values.push_back(v);
    return values;
}

std::string Format(std::string pattern, std::int32_t value) {
    return pattern.replace(pattern.find("{0}"), 3, std::to_string(value));
}

TEST_F(ContentTextkeys, EveryKeyTheCodeBuildsHasJapaneseAndEnglish) {
    std::vector<std::int32_t> chips;
    for (const auto& [id, item] : m().Item()) {
        if (id / 10000 == static_cast<std::int32_t>(ItemType::Microchip))
            chips.push_back(id);
    }
    std::set<std::int32_t> effectTypes;
    for (const auto id : m().ChallengeContinuousEffectType().Ids())
        effectTypes.insert(id);
    for (const auto& [id, row] : m().ChallengeAbility())
        effectTypes.insert(row.effect_type);
    for (const auto& [id, row] : m().ChallengeBonus())
        effectTypes.insert(row.effect_type);
    std::set<std::int32_t> speakers;
    for (const auto& [tag, story] : m().StoryDic()) {
        for (const auto& [id, line] : story) {
            if (line.speaker_name_id != 999)
                speakers.insert(line.speaker_name_id);
        }
    }
    const std::vector<std::int32_t> missionTypes = {
        1, 2, 3, 4, 5, 6, 7, 8, 9, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009};
    const std::map<std::string, std::vector<std::int32_t>> patterns = {
        {"item_{0}", IdsOf(m().Item())},
        {"item_desc_{0}", IdsOf(m().Item())},
        {"chip_detail_{0}", chips},
        {"monster_{0}", IdsOf(m().Monster())},
        {"monster_desc_{0}", IdsOf(m().Monster())},
        {"stage_{0}", IdsOf(m().Stage())},
        {"equipment_{0}", IdsOf(m().Equipment())},
        {"personality_{0}", IdsOf(m().Personality())},
        {"personality_detail_{0}", IdsOf(m().Personality())},
        {"interior_motif_{0}", IdsOf(m().Interior())},
        {"ch_ab_{0}", IdsOf(m().ChallengeAbility())},
        {"ch_cont_effect_{0}", std::vector<std::int32_t>(effectTypes.begin(), effectTypes.end())},
        {"story_speaker_{0}", std::vector<std::int32_t>(speakers.begin(), speakers.end())},
        {"ls_item_desc_{0}", IdsOf(m().LabShopItem())},
        {"gc_title_{0}", IdsOf(m().GachaEvent())},
        {"grd_title_{0}", IdsOf(m().GachaEvent())},
        {"gts_title_{0}", IdsOf(m().GachaEvent())},
        {"mi_desc_{0}", missionTypes},
        {"mi_reward_{0}", Range(1, 7)},
        {"co_reward_{0}", Range(1, 7)},
        {"co_reward_desc_{0}", {1, 3, 4, 5, 6}},
        {"co_reward_desc_{0}_with_target", {7}},
        {"co_reward_desc_{0}_without_target", {7}},
        {"co_element_{0}", Range(0, 6)},
        {"co_tips_weapon_element_{0}", Range(1, 6)},
        {"ch_node_type_{0}", Range(1, 5)},
        {"bb_box_{0}", Range(1, 5)},
        {"pet_personality_{0}", Range(1, 4)},
        {"pet_detail_{0}", Range(1, 4)},
        {"pet_egg_detail_{0}", Range(1, 4)},
        {"pet_phase_{0}", Range(0, 3)},
    };
    for (const auto& [pattern, values] : patterns) {
        for (const auto value : values)
            Need(Format(pattern, value), pattern);
    }
    // A text for a row that no longer exists is left over from an edit.
    std::vector<std::pair<std::regex, const std::vector<std::int32_t>*>> shapes;
    for (const auto& [pattern, values] : patterns) {
        const auto at = pattern.find("{0}");
        shapes.emplace_back(
            std::regex("^" + pattern.substr(0, at) + "(\\d+)" + pattern.substr(at + 3) + "$"),
            &values);
    }
    for (const auto& [key, text] : texts) {
        for (const auto& [shape, values] : shapes) {
            std::smatch match;
            if (std::regex_match(key, match, shape)) {
                const auto value = std::stoi(match[1]);
                EXPECT_NE(std::find(values->begin(), values->end(), value), values->end())
                    << key << " (" << text.file << ") has no row or value behind it";
            }
        }
    }
    // The code must not build a key pattern this scan does not expand.
    static const std::set<std::string> kNotTextPatterns = {
        "battle_bg_{0}",           "battle_bg_common_{0}", "stage_banner_{0}",
        "stage_banner_common_{0}", "stage_common_{0}",     "ad_error_{0}_{1}",
        "stage_cleared_{0}_{1}",   "api_error_{0}"};
    for (const auto& literal : ScanSources()) {
        if (literal.text.find('{') == std::string::npos || !LooksLikeTextKey(literal.text) ||
            kNotTextPatterns.count(literal.text)) {
            continue;
        }
        EXPECT_TRUE(patterns.count(literal.text))
            << literal.where << " builds the key pattern \"" << literal.text
            << "\", which this scan does not expand; add it with its ids or values";
    }
}

TEST_F(ContentTextkeys, EveryKeyLiteralOfTheCodeHasJapaneseAndEnglish) {
    for (const auto& key : RequiredKeys())
        Need(key, "RequiredTextKeys.txt");
    for (const auto& literal : ScanSources()) {
        if (literal.text.find('{') != std::string::npos || !LooksLikeTextKey(literal.text))
            continue;
        // A tips prefix names the series prefix_1, prefix_2, ...
        if (!Has(literal.text) && Has(literal.text + "_1"))
            Need(literal.text + "_1", literal.where);
        else
            Need(literal.text, literal.where);
    }
}

TEST_F(ContentTextkeys, NumberedSeriesRunFromOneWithoutGaps) {
    struct Series {
        std::string prefix;
        std::int32_t least;  // lines the screen needs at least
        std::int32_t exact;  // the screen reads exactly this many; 0 = until the first gap
    };
    for (const auto& s : std::vector<Series>{
             {"ls_message_", 2, 0},
             {"sh_chara_", 4, 4},
             {"sh_buy_message_", 3, 3},
             {"sh_sell_message_", 1, 1},
             {"li_chara_", 4, 4},
             {"battle_voice_", 3, 3},
             {"ct_scene_tips_", 1, 0},
             {"cas_scene_tips_", 1, 0},
             {"cbs_scene_tips_", 1, 0},
             {"cb_tips_default_", 1, 0},
             {"cb_tips_battle_", 1, 0},
             {"cb_tips_rush_", 1, 0},
             {"pet_scene_tips_", 1, 0},
             {"eq_scene_tips_", 1, 0},
             {"sh_scene_tips_", 1, 0},
             {"ls_scene_tips_", 1, 0},
             {"gc_scene_tips_", 1, 0},
             {"ep_scene_tips_", 1, 0},
         }) {
        std::int32_t count = 0;
        while (Has(s.prefix + std::to_string(count + 1)))
            ++count;
        EXPECT_GE(count, s.least) << s.prefix;
        if (s.exact) {
            EXPECT_EQ(count, s.exact) << s.prefix;
        }
        for (std::int32_t n = 1; n <= count; ++n)
            Need(s.prefix + std::to_string(n), s.prefix + "series");
        for (const auto& [key, text] : texts) {
            if (key.rfind(s.prefix, 0) == 0 && key.size() > s.prefix.size() &&
                std::isdigit(static_cast<unsigned char>(key[s.prefix.size()]))) {
                EXPECT_LE(std::stoi(key.substr(s.prefix.size())), count)
                    << key << " follows a gap and is never shown";
            }
        }
    }
}

TEST_F(ContentTextkeys, ClearedStageGuidesRunFromOneAndTheLastNormalStageOpensTheRift) {
    static const std::regex guide(R"(^stage_cleared_(\d+)_(\d+)$)");
    std::map<std::int32_t, std::set<std::int32_t>> guides;
    for (const auto& [key, text] : texts) {
        std::smatch match;
        if (std::regex_match(key, match, guide))
            guides[std::stoi(match[1])].insert(std::stoi(match[2]));
    }
    for (const auto& [stage, numbers] : guides) {
        EXPECT_TRUE(m().Stage().Exist(stage))
            << "guides for stage " << stage << ", which has no row";
        std::int32_t n = 1;
        for (const auto number : numbers) {
            EXPECT_EQ(number, n) << "stage_cleared_" << stage << "_" << number << " follows a gap";
            Need("stage_cleared_" + std::to_string(stage) + "_" + std::to_string(number),
                 "cleared-stage guide");
            ++n;
        }
    }
    const auto last = SettingDataUtil::GetLastNormalStageId(m());
    EXPECT_GE(guides[last].size(), 3u) << "the third guide of the last normal stage switches "
                                          "stage select to the rift";
}

TEST_F(ContentTextkeys, EveryServerErrorCodeHasATextButTheOneLeftOutOnPurpose) {
    const auto codes = ReadServerCodes();
    EXPECT_GE(codes.withText.size(), 10u);
    for (const auto code : codes.withText)
        Need("api_error_" + std::to_string(code), "server/src/ApiError.h");
    ASSERT_EQ(codes.withoutText.size(), 1u);
    EXPECT_FALSE(Has("api_error_" + std::to_string(codes.withoutText[0])))
        << "this code must fall back to api_error_default";
}

// Both languages fill the same placeholders; a misspelt one stays in the text unchanged.
TEST_F(ContentTextkeys, BothLanguagesUseTheSamePlaceholders) {
    static const std::regex placeholder(R"(\$\{([a-z_]+)\})");
    auto names = [](const std::string& text) {
        std::set<std::string> found;
        for (std::sregex_iterator it(text.begin(), text.end(), placeholder), end; it != end; ++it)
            found.insert((*it)[1].str());
        return found;
    };
    for (const auto& [key, text] : texts) {
        EXPECT_EQ(names(text.ja), names(text.en)) << key << " (" << text.file << ")";
        for (const auto* t : {&text.ja, &text.en}) {
            EXPECT_EQ(t->find("{0}"), std::string::npos) << key << ": a raw format in a text";
            EXPECT_EQ(std::count(t->begin(), t->end(), '$'),
                      static_cast<std::ptrdiff_t>(
                          std::distance(std::sregex_iterator(t->begin(), t->end(), placeholder),
                                        std::sregex_iterator())))
                << key << ": a dollar sign that is not a ${placeholder}";
        }
    }
}

}  // namespace
}  // namespace quorbit
