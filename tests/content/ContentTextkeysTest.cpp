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

// An empty ja or en stands for a text the row leaves out, gives as something other than a string,
// or gives as an empty string; Need treats the three alike. The file name is kept so that a
// failure message can point to the place to edit.
struct Text {
    std::string ja;
    std::string en;
    std::string file;
};

// Binary mode hands the bytes over as they are on disk, with no line-end conversion. A file that
// cannot be opened yields an empty string rather than an error.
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
            // A missing or non-string language becomes an empty string here, so a half-translated
            // row still enters the table and Need can say which language it lacks.
            auto get = [&](const char* language) {
                return row.HasMember(language) && row[language].IsString()
                           ? std::string(row[language].GetString())
                           : std::string();
            };
            // emplace leaves a key alone when it is already there, which is what lets the earlier
            // file win. Assigning through texts[key] would turn that order round.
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
// These are compared with the start of the whole literal, for first words that are not in
// kTextKeyWords. "item_desc_{0}" counts as a text key through this list, while "item_{0}" does
// not, although "item" is the first word of both.
const std::set<std::string> kTextKeyPrefixes = {
    "item_desc_",          "monster_desc_",  "interior_name",  "interior_motif_",
    "personality_detail_", "story_speaker_", "stage_cleared_", "title_tap_"};
// Names that look like text keys but are not looked up in the text table.
const std::set<std::string> kNotTextKeys = {"battle_data", "battle_base_data", "pet_data",
                                            "pet_map",     "pet_id",           "pet_slot_count"};

// The column names of the master-data and story files: the validator names them in its
// messages, and they are never text keys.
const std::set<std::string>& ColumnNames() {
    // The lambda runs once, on the first call, and later calls reuse the set. LooksLikeTextKey
    // asks for it for nearly each literal of src/, so the folders must not be read again every
    // time.
    static const std::set<std::string> names = [] {
        std::set<std::string> found;
        const fs::path root = ShippedContentCopy::ShippedRoot();
        for (const auto* folder : {"master", "story"}) {
            for (const auto& entry : fs::directory_iterator(root / folder)) {
                rapidjson::Document rows;
                const std::string text = ReadFile(entry.path());
                rows.Parse(text.c_str());
                // The emptiness test has to come before rows[0], which must not be read on an
                // empty array. The names are taken from the first row, and a file that is not a
                // list of objects adds none.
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

// The exclusions are tested first and so beat the word list: "pet_id" starts with the listed word
// "pet" but is turned down by kNotTextKeys. A new literal with a listed first word that is no text
// key belongs in that set, or the tests will demand a text for it.
bool LooksLikeTextKey(const std::string& literal) {
    if (kNotTextKeys.count(literal) || ColumnNames().count(literal))
        return false;
    // For "ch_ab_{0}" the word is "ch". Without an underscore find returns npos and the whole
    // literal is the word.
    const auto word = literal.substr(0, literal.find('_'));
    if (kTextKeyWords.count(word))
        return true;
    for (const auto& prefix : kTextKeyPrefixes) {
        if (literal.rfind(prefix, 0) == 0)
            return true;
    }
    return false;
}

// `where` is the path relative to src/, used to tell the reader of a failure which source file
// holds the literal.
struct Literal {
    std::string text;
    std::string where;
};

// Every string literal of src/ shaped like a key or a key pattern ("item_{0}").
std::vector<Literal> ScanSources() {
    // A match needs a lowercase first letter and at least one underscore with something after it:
    // "ch_ab_{0}" matches, while "battle" and a bare prefix such as "api_error_" do not. Group 1
    // is the literal without its quotes. The raw string has the delimiter `re` because the pattern
    // itself contains a parenthesis followed by a quote, which would end a plain raw string.
    static const std::regex literal(R"re("([a-z][a-z0-9]*(?:_[a-z0-9{}]+)+)")re");
    std::vector<Literal> found;
    const fs::path src = fs::path(QUORBIT_SOURCE_DIR) / "src";
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp"))
            continue;
        const std::string text = ReadFile(entry.path());
        // The iterator keeps positions inside `text`, so the file's content must stay in a named
        // variable for the whole loop.
        for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it) {
            const auto at = static_cast<std::size_t>(it->position(0));
            // Field declarations of saved records: v("pet_id", PetId).
            std::size_t before = at;
            // `at` is the opening quote. Stepping back over spaces lets v( "pet_id", ...) be
            // recognised as well as v("pet_id", ...); a line break between the two is not stepped
            // over.
            while (before > 0 && text[before - 1] == ' ')
                --before;
            if (before >= 2 && text.compare(before - 2, 2, "v(") == 0)
                continue;
            found.push_back({(*it)[1].str(), fs::relative(entry.path(), src).string()});
        }
    }
    return found;
}

// Blank lines and lines starting with '#' are skipped. Any other line is the key exactly as
// written, so a trailing space would become part of the key and fail the lookup.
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

// Goes through the enum line by line. A line containing "without a text" sets a flag, and the next
// line with "= number" goes to withoutText and clears it; lines in between without a number leave
// it set. The marker must stand on its own line above the code, because a number on the marker
// line itself is not read.
ServerCodes ReadServerCodes() {
    const std::string header = ReadFile(fs::path(QUORBIT_SOURCE_DIR) / "server/src/ApiError.h");
    const auto begin = header.find("enum class ApiErrorCode");
    // The search starts at the enum, so the "};" of an earlier type in the header cannot be taken
    // for its end.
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
        // The last line of the body may have no line break. Without this exit, npos + 1 would wrap
        // to 0 and the loop would start over for ever.
        if (lineEnd == std::string::npos)
            break;
        lineStart = lineEnd + 1;
    }
    return codes;
}

// GoogleTest builds a new fixture for each test, so the text table is loaded and the content
// validated afresh every time, and no test sees what another one recorded.
class ContentTextkeys : public ::testing::Test {
protected:
    void SetUp() override {
        texts = LoadTexts();
        const auto report = content.Validate();
        // A fatal failure in SetUp keeps the test body from running, so the ids are never expanded
        // from master data that failed its validation.
        ASSERT_TRUE(report.Ok()) << report.Summary();
    }
    const MasterData& m() const { return content.Data(); }

    // Records the key as needed by `why`; reports it when a language lacks its text.
    void Need(const std::string& key, const std::string& why) {
        needed.insert(key);
        // The failures below are non-fatal, so one run lists all the missing texts instead of
        // stopping at the first. When both languages are empty the message names Japanese.
        const auto it = texts.find(key);
        if (it == texts.end())
            ADD_FAILURE() << "no text for " << key << " (" << why << ")";
        else if (it->second.ja.empty() || it->second.en.empty())
            ADD_FAILURE() << key << " lacks its "
                          << (it->second.ja.empty() ? "Japanese" : "English") << " text (" << why
                          << ")";
    }
    // Tells only that the key exists, even if its texts are empty. Callers that also want both
    // languages filled follow up with Need.
    bool Has(const std::string& key) const { return texts.count(key) != 0; }

    ShippedContentCopy content;
    std::map<std::string, Text> texts;
    std::set<std::string> needed;
};

template <class Table>
std::vector<std::int32_t> IdsOf(const Table& table) {
    return table.Ids();
}

// Both ends are included: Range(0, 6) gives the seven values 0 to 6. If `from` is greater than
// `to` the list is empty.
std::vector<std::int32_t> Range(std::int32_t from, std::int32_t to) {
    std::vector<std::int32_t> values;
    for (std::int32_t v = from; v <= to; ++v)
        values.push_back(v);
    return values;
}

// `pattern` is a copy, edited in place. Format("co_reward_desc_{0}_with_target", 7) gives
// "co_reward_desc_7_with_target". The pattern must contain "{0}": otherwise find returns npos and
// replace throws std::out_of_range.
std::string Format(std::string pattern, std::int32_t value) {
    return pattern.replace(pattern.find("{0}"), 3, std::to_string(value));
}

TEST_F(ContentTextkeys, EveryKeyTheCodeBuildsHasJapaneseAndEnglish) {
    std::vector<std::int32_t> chips;
    for (const auto& [id, item] : m().Item()) {
        // The integer division drops the last four digits of the id and leaves the item type: an
        // id of 30012 would belong to type 3.
        if (id / 10000 == static_cast<std::int32_t>(ItemType::Microchip))
            chips.push_back(id);
    }
    // The same effect type can occur in several rows and in all three tables. The set merges them,
    // so a missing text is reported once per type.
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
            // An id of 999 asks for no speaker text. As it stays out of the list, a text named
            // story_speaker_999 would be reported as left over by the check further down.
            if (line.speaker_name_id != 999)
                speakers.insert(line.speaker_name_id);
        }
    }
    const std::vector<std::int32_t> missionTypes = {
        1, 2, 3, 4, 5, 6, 7, 8, 9, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009};
    // This map serves three checks: each pattern is expanded with its values to find missing
    // texts, turned round to find texts without a value, and compared with the patterns found in
    // src/. A new id-based key therefore needs one entry here, spelt exactly as the code spells
    // it.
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
    // The list stores pointers to the value lists inside `patterns`, which is const and outlives
    // it, so they stay valid.
    for (const auto& [pattern, values] : patterns) {
        // The parts before and after "{0}" are put around a number group:
        // "co_reward_desc_{0}_with_target" becomes ^co_reward_desc_(\d+)_with_target$. As digits
        // must follow the first part at once, "co_reward_{0}" does not claim co_reward_desc_1.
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
    // Literals without a brace are left to the next test. Two of the exempt patterns do name texts
    // but are covered elsewhere: stage_cleared_{0}_{1} by the cleared-stage guides and
    // api_error_{0} by the server error codes.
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
        // A brace marks a pattern, which has no text of its own; the test above expands those.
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
        // Counts the unbroken run from 1: with the numbers 1, 2 and 4 the count is 2.
        while (Has(s.prefix + std::to_string(count + 1)))
            ++count;
        EXPECT_GE(count, s.least) << s.prefix;
        // `least` alone sets a lower bound, so a screen that reads until the first gap can be
        // given more lines freely. A non-zero `exact` also turns down extra lines, which the
        // screen would not read.
        if (s.exact) {
            EXPECT_EQ(count, s.exact) << s.prefix;
        }
        // The count above rests on Has, which accepts a key with empty texts; Need checks that
        // both languages are filled.
        for (std::int32_t n = 1; n <= count; ++n)
            Need(s.prefix + std::to_string(n), s.prefix + "series");
        // Looks for numbers beyond the run. With 1, 2 and 4 the count is 2, so the key ending in 4
        // is reported.
        for (const auto& [key, text] : texts) {
            // The digit test leaves out keys that go on with a word after the prefix, on which
            // stoi would throw. The cast is needed because isdigit is undefined for negative char
            // values.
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
    // The inner set puts the numbers in numeric order. The text table is sorted as strings, where
    // "_10" comes before "_2", so walking it directly would show gaps that are not there.
    std::map<std::int32_t, std::set<std::int32_t>> guides;
    for (const auto& [key, text] : texts) {
        std::smatch match;
        if (std::regex_match(key, match, guide))
            guides[std::stoi(match[1])].insert(std::stoi(match[2]));
    }
    for (const auto& [stage, numbers] : guides) {
        EXPECT_TRUE(m().Stage().Exist(stage))
            << "guides for stage " << stage << ", which has no row";
        // The sorted numbers are compared with a running count from 1. For 1, 2, 4 the third
        // comparison is 4 against 3 and fails; the numbers after a gap are reported too, since `n`
        // does not catch up.
        std::int32_t n = 1;
        for (const auto number : numbers) {
            EXPECT_EQ(number, n) << "stage_cleared_" << stage << "_" << number << " follows a gap";
            Need("stage_cleared_" + std::to_string(stage) + "_" + std::to_string(number),
                 "cleared-stage guide");
            ++n;
        }
    }
    const auto last = SettingDataUtil::GetLastNormalStageId(m());
    // operator[] creates an empty set when the stage has no guides, so that case fails this check
    // with size 0 instead of throwing.
    EXPECT_GE(guides[last].size(), 3u) << "the third guide of the last normal stage switches "
                                          "stage select to the rift";
}

TEST_F(ContentTextkeys, EveryServerErrorCodeHasATextButTheOneLeftOutOnPurpose) {
    const auto codes = ReadServerCodes();
    // Guards the loop below: if the header's layout changed and few or no codes were read, the
    // loop would pass without having checked much.
    EXPECT_GE(codes.withText.size(), 10u);
    for (const auto code : codes.withText)
        Need("api_error_" + std::to_string(code), "server/src/ApiError.h");
    // Fatal, because the next line reads element 0. Marking a second code in the header as having
    // no text also stops here, so this test has to be changed along with it.
    ASSERT_EQ(codes.withoutText.size(), 1u);
    EXPECT_FALSE(Has("api_error_" + std::to_string(codes.withoutText[0])))
        << "this code must fall back to api_error_default";
}

// Both languages fill the same placeholders; a misspelt one stays in the text unchanged.
TEST_F(ContentTextkeys, BothLanguagesUseTheSamePlaceholders) {
    // Only lowercase letters and underscores count as a name. "${Name}" is not a match here, so
    // its dollar sign is caught by the count below.
    static const std::regex placeholder(R"(\$\{([a-z_]+)\})");
    auto names = [](const std::string& text) {
        std::set<std::string> found;
        for (std::sregex_iterator it(text.begin(), text.end(), placeholder), end; it != end; ++it)
            found.insert((*it)[1].str());
        return found;
    };
    for (const auto& [key, text] : texts) {
        // Sets are compared, so the languages may order the placeholders differently or repeat
        // one. Only a name that is missing on one side fails.
        EXPECT_EQ(names(text.ja), names(text.en)) << key << " (" << text.file << ")";
        for (const auto* t : {&text.ja, &text.en}) {
            EXPECT_EQ(t->find("{0}"), std::string::npos) << key << ": a raw format in a text";
            // Each well-formed placeholder accounts for one dollar sign. "$5 for ${coin}" has two
            // dollar signs and one placeholder, so it fails.
            EXPECT_EQ(std::count(t->begin(), t->end(), '$'),
                      static_cast<std::ptrdiff_t>(
                          std::distance(std::sregex_iterator(t->begin(), t->end(), placeholder),
                                        std::sregex_iterator())))
                << key << ": a dollar sign that is not a ${placeholder}";
        }
    }
}

// What the game fills into a text: the placeholders its builders and screens replace. A
// placeholder no code fills stays in the text as "${name}"; a value the screen exists to
// show must be in the text.
struct Fill {
    // The pattern is used with regex_match, which must cover the whole key, so it needs no ^ or $.
    std::string keys;             // a whole-key pattern
    std::set<std::string> fills;  // every placeholder the code replaces
    // Must be a subset of `fills`. A name listed here alone could never pass: a text with it would
    // be reported as unfilled, and a text without it as not showing it.
    std::set<std::string> needs;  // those the text must hold
};

// The parameters quorbit-server sends with each error code: ApiError(ApiErrorCode::X,
// {{"name", ...}}) anywhere in its sources, matched to the codes of ApiError.h.
std::map<std::int32_t, std::set<std::string>> ServerErrorParameters() {
    // Works in two steps, because the sources use the enumerator's name while the text keys use
    // its number: first the header gives name to number, then each use in a .cpp file is looked up
    // through it.
    const fs::path server = fs::path(QUORBIT_SOURCE_DIR) / "server/src";
    std::map<std::string, std::int32_t> codes;
    {
        const std::string header = ReadFile(server / "ApiError.h");
        static const std::regex entry(R"((\w+)\s*=\s*(\d+))");
        const auto begin = header.find("enum class ApiErrorCode");
        const std::string body = header.substr(begin, header.find("};", begin) - begin);
        for (std::sregex_iterator it(body.begin(), body.end(), entry), end; it != end; ++it)
            codes[(*it)[1].str()] = std::stoi((*it)[2].str());
    }
    std::map<std::int32_t, std::set<std::string>> parameters;
    // \s* also matches line breaks, so a call spread over several lines is found. Group 1 is the
    // enumerator, group 2 the parameter name.
    static const std::regex use(R"re(ApiErrorCode::(\w+)\s*,\s*\{\s*\{\s*"(\w+)")re");
    for (const auto& entry : fs::recursive_directory_iterator(server)) {
        if (entry.path().extension() != ".cpp")
            continue;
        const std::string text = ReadFile(entry.path());
        for (std::sregex_iterator it(text.begin(), text.end(), use), end; it != end; ++it) {
            const auto code = codes.find((*it)[1].str());
            // A name that is not in the enum is skipped. The same code used in several places
            // collects its names in one set.
            if (code != codes.end())
                parameters[code->second].insert((*it)[2].str());
        }
    }
    return parameters;
}

std::set<std::string> PlaceholdersOf(const std::string& text) {
    static const std::regex placeholder(R"(\$\{([a-z_]+)\})");
    std::set<std::string> found;
    for (std::sregex_iterator it(text.begin(), text.end(), placeholder), end; it != end; ++it)
        found.insert((*it)[1].str());
    return found;
}

TEST_F(ContentTextkeys, EveryPlaceholderIsOneTheGameFills) {
    using S = std::set<std::string>;
    const S coin = {"game_currency", "coin_count"};
    // Each row gives the key pattern, the names allowed and the names required. Where a key
    // matches two rows, the later one replaces the earlier one whole: mi_desc_1002 is judged by
    // its own row and not by mi_desc_\d+, so that row has to repeat target_progress. Put a special
    // case below its family.
    std::vector<Fill> table = {
        {"ad_failed", {"code", "plugin_message", "message"}, {"code"}},
        {"api_error_(code|default)", {"error_code"}, {"error_code"}},
        {"api_maintenance_(body|end)",
         {"month", "day", "hour", "min"},
         {"month", "day", "hour", "min"}},
        {"battle_drop_item(_overlimit)?", {"item_name"}, {"item_name"}},
        {"battle_holy_recover", {"value"}, {"value"}},
        {"battle_infinite_trial", {"score"}, {"score"}},
        {"battle_level_up", {"level", "atk", "def", "hp_max"}, {"level"}},
        {"battle_lose", coin, coin},
        {"battle_monster_appeared", {"monster_name"}, {"monster_name"}},
        {"battle_monster_attack_final_damage", {"damage", "monster_name"}, {"damage"}},
        {"battle_player_attack_base_damage", {"damage", "monster_name"}, {"damage"}},
        {"battle_player_attack_fire_damage", {"damage"}, {"damage"}},
        // The monster's name is replaced in the whole line after the dodge is appended.
        {"battle_player_dodge", {"monster_name"}, {}},
        {"battle_win",
         {"monster_name", "exp", "game_currency", "coin_count"},
         {"exp", "coin_count"}},
        {"bau_(enemy|player)_damage", {"damage"}, {"damage"}},
        {"bb_coin", coin, coin},
        {"bb_equipment", {"colored_name"}, {"colored_name"}},
        {"bb_equipment_bonus", {"diff_percent"}, {"diff_percent"}},
        {"bb_item_count", {"count"}, {"count"}},
        {"cas_withdraw_confirm_body", {"point"}, {"point"}},
        // Every fight message of a run has the monster's name replaced in the whole text.
        {"cb_(monster_appeared|player_dodge|monster_dodge|win_base)", {"monster_name"}, {}},
        {"cb_monster_attack", {"damage", "monster_name"}, {"damage"}},
        {"cb_player_(normal|hard)_attack", {"damage", "monster_name"}, {"damage"}},
        {"cb_player_attack_recover", {"recover", "monster_name"}, {"recover"}},
        {"cb_(route_recovery|select_recovery_node|select_recovery_node_enhanced|win_recover)",
         {"value", "monster_name"},
         {"value"}},
        {"cb_rush_result_body", {"count", "point"}, {"count", "point"}},
        {"cb_win_base_point", {"point", "monster_name"}, {"point"}},
        {"cb_win_coin", {"coin", "monster_name"}, {"coin"}},
        {"cbr_name", {"name"}, {"name"}},
        {"cbr_stage", {"stage"}, {"stage"}},
        {"ce_desc", {"colored_name"}, {"colored_name"}},
        {"ce_duplicated_equipment_price", {"coin"}, {"coin"}},
        {"ch_cont_effect_\\d+", {"effect_value"}, {"effect_value"}},
        {"chip_detail_\\d+", {"effect_per_one", "total_effect"}, {"total_effect"}},
        {"co_(gain_share_reward|share_reward)", {"coin"}, {"coin"}},
        {"co_reward_2", {"item_name"}, {"item_name"}},
        {"co_reward_5", {"personality"}, {"personality"}},
        {"co_reward_7", {"interior_name"}, {"interior_name"}},
        {"co_share_body", {"ios_store", "android_store"}, {"ios_store", "android_store"}},
        {"co_share_desktop_saved", {"path"}, {"path"}},
        {"ad_house_reward_in", {"seconds"}, {"seconds"}},
        {"co_stamina_next", {"time"}, {"time"}},
        {"co_ticket_notice", {"limit"}, {"limit"}},
        {"co_tips_weapon_element_\\d", {"wind_unit", "wind_fixed"}, {}},
        {"co_tips_weapon_element_3", {"wind_unit", "wind_fixed"}, {"wind_unit"}},
        {"cb_sandbox_end", {"count", "point"}, {"count", "point"}},
        {"csr_complete", {"value"}, {"value"}},
        {"csr_(item|video)_remain", {"remain"}, {"remain"}},
        {"csr_title", {"require_time"}, {"require_time"}},
        {"cts_notice", {"diff"}, {"diff"}},
        {"ec_title", {"name"}, {"name"}},
        {"eh_withdraw_refused", {"item_name"}, {"item_name"}},
        {"(ep_ticket|pet_incubate)_confirm", {"remaining", "item_name"}, {"remaining"}},
        {"epn_notice", {"max"}, {"max"}},
        {"(er|rcd|ho_auto|mi_daily)_remain", {"remain"}, {"remain"}},
        {"gca_convert_point", {"point"}, {"point"}},
        {"ho_auto_not_addable", {"item_name", "limit"}, {"limit"}},
        {"hr_(complete|desc)", {"item_name", "count"}, {"count"}},
        {"hr_notice_[12]", {"count"}, {"count"}},
        {"interior_name", {"motif"}, {"motif"}},
        {"item_desc_\\d+", {"effect_value"}, {}},
        {"ln_ep_complete_body", {"name"}, {"name"}},
        {"ls_item_desc_\\d+", {"remain"}, {"remain"}},
        {"md_agi", {"agi"}, {"agi"}},
        {"md_attack_element", {"element"}, {"element"}},
        {"md_defeated_count", {"count"}, {"count"}},
        {"md_drop_item", {"item_name", "percent"}, {"item_name", "percent"}},
        {"md_reward", {"exp", "game_currency", "coin_count"}, {"exp", "coin_count"}},
        {"mi_desc_\\d+", {"target_progress"}, {}},
        {"mi_desc_1002", {"target_progress", "target_stage_name"}, {"target_stage_name"}},
        {"mi_desc_1003", {"target_progress", "count"}, {"target_progress"}},
        {"mi_reward_\\d", {"count"}, {}},
        {"mi_reward_2", {"count", "item_name"}, {"item_name"}},
        {"mi_reward_5", {"count", "personality"}, {"personality"}},
        {"mi_reward_7", {"count", "interior_name"}, {"interior_name"}},
        {"mi_reward_over_limit", {"reward"}, {"reward"}},
        {"monster_desc_\\d+", {"level"}, {}},
        {"pet_incubate_complete", {"monster_name"}, {"monster_name"}},
        {"ss_resume", {"resume"}, {"resume"}},
        {"asset_download_(confirm|no_space)_body", {"size"}, {"size"}},
        {"save_error_(no_space|no_permission|read_only)", {"path"}, {"path"}},
        {"stage_cleared_\\d+_\\d+", {"next_stage_name"}, {}},
        {"we_open_failed", {"url"}, {"url"}},
    };
    // Every parameter found for a server code is both allowed and required in its text. A code
    // without parameters gets no row, so its text must hold no placeholder.
    for (const auto& [code, parameters] : ServerErrorParameters())
        table.push_back({"api_error_" + std::to_string(code), parameters, parameters});

    // Built after the last push_back, so that shapes[i] belongs to table[i] and the pointers taken
    // into the table below stay valid. Compiling once here also avoids doing it again for each
    // text.
    std::vector<std::regex> shapes;
    for (const auto& f : table)
        shapes.emplace_back(f.keys);
    for (const auto& [key, text] : texts) {
        // The last matching line holds: specific keys follow their family.
        const Fill* fill = nullptr;
        for (std::size_t i = 0; i < table.size(); ++i) {
            if (std::regex_match(key, shapes[i]))
                fill = &table[i];
        }
        const auto ja = PlaceholdersOf(text.ja);
        const auto en = PlaceholdersOf(text.en);
        // A key without a row is a text the game shows as it is. When the code starts to fill a
        // placeholder in such a text, the table needs a row for it.
        if (!fill) {
            EXPECT_TRUE(ja.empty() && en.empty())
                << key << " (" << text.file << ") holds a placeholder, but the game fills none";
            continue;
        }
        // Each language is checked on its own, so a name that is right in one cannot hide its
        // absence in the other.
        for (const auto* found : {&ja, &en}) {
            for (const auto& name : *found)
                EXPECT_TRUE(fill->fills.count(name))
                    << key << " (" << text.file << "): the game never fills ${" << name << "}";
            // For battle_win, a text without ${exp} or ${coin_count} fails, while one without
            // ${monster_name} passes, because that name is allowed but not required.
            for (const auto& name : fill->needs)
                EXPECT_TRUE(found->count(name))
                    << key << " (" << text.file << ") does not show ${" << name << "}";
        }
    }
}

}  // namespace
}  // namespace quorbit
