/*
 * Checks the loading of the master data: the row container, the order in which files are joined,
 * and the report on broken content. Broken files are made by editing a private copy of the fixture
 * content and loading that copy. MasterData::Load returns data along with a ValidationReport even
 * when there are issues, while MasterData::Init throws on them and leaves the installed instance
 * alone. Several tests load the same content in two ways, by parse events or a document, side by
 * side or one by one, and require the same report from both.
 */
#include "data/master/MasterData.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "data/master/MasterDataFileSource.h"
#include "data/master/MasterDataValidator.h"
#include "data/text/LocalizedString.h"
#include "support/ContentCopy.h"

namespace quorbit {
namespace {

// The smallest row a Datatable takes here: the table finds the id through Key().
struct Row {
    std::int32_t id = 0;
    std::int32_t value = 0;
    std::int32_t Key() const { return id; }
};

TEST(DatatableTest, KeepsFileOrderAndNeverInventsRows) {
    // The ids are deliberately unsorted, so a table that sorted them would fail the checks on Ids
    // and First.
    const Datatable<Row> table({{5, 50}, {2, 20}, {9, 90}});
    EXPECT_EQ(table.Ids(), (std::vector<std::int32_t>{5, 2, 9}));
    EXPECT_EQ(table.First().id, 5);
    EXPECT_EQ(table.Count(), 3);
    // An id without a row has three answers: ByID gives null, Exist gives false and Get throws. A
    // caller of ByID has to test the result.
    EXPECT_EQ(table.ByID(7), nullptr);
    EXPECT_FALSE(table.Exist(7));
    EXPECT_THROW(table.Get(7), engine::NotFoundException);
    EXPECT_EQ(table.Get(2).value, 20);
    const auto a = table.Array();
    const auto b = table.Array();
    EXPECT_NE(&a, &b);
    // Array gives pointers to rows, so equality means that both lists point at the same row
    // objects in the same order.
    EXPECT_EQ(a, b);
    // Two rows with key 1 are refused when the table is built, so a lookup by id can't be
    // ambiguous.
    EXPECT_THROW(Datatable<Row>({{1, 0}, {1, 1}}), engine::InvalidOperationException);
    EXPECT_THROW(Datatable<Row>().First(), engine::InvalidOperationException);
}

TEST(MasterDataTest, TheBuildsPackedDataLoadsCompletely) {
    MasterData::Init(std::make_unique<MasterDataFileSource>(QUORBIT_DATA_OUT,
                                                            MasterDataFileSource::Form::Packed));
    const auto& m = MasterData::Instance();
    EXPECT_EQ(m.General().id, 1);
    // The expected tags are derived from the manifest's file names, so a story added to the
    // content needs no change here.
    std::vector<std::string> tags;
    for (const auto& file : m.Manifest().stories)
        tags.push_back(ContentManifest::StoryTag(file));
    EXPECT_EQ(m.StoryDic().Keys(), tags) << "every story, in manifest order";
    EXPECT_EQ(m.GetStory("nothing"), nullptr);
    // Only asks that each table has a row, so the test holds whatever the size of the content.
    for (const auto count :
         {m.Item().Count(), m.Monster().Count(), m.Equipment().Count(), m.Personality().Count(),
          m.Stage().Count(), m.Mission().Count(), m.ExplorationRarity().Count(),
          m.LabShopItem().Count(), m.GachaEvent().Count(), m.GachaReward().Count(),
          m.ChallengeMonster().Count(), m.ChallengeFloor().Count(),
          m.ChallengeTradeShopItem().Count(), m.ChallengeAbility().Count(),
          m.ChallengeBonus().Count(), m.Interior().Count(), m.ChallengePointRushLevel().Count(),
          m.ChallengeContinuousEffectType().Count()}) {
        EXPECT_GT(count, 0);
    }
    // Get returns the key itself for a missing text, so any other answer shows that the texts are
    // loaded.
    EXPECT_NE(LocalizedString::Instance().Get("co_ok"), "co_ok") << "the texts load first";
}

TEST(MasterDataTest, TheFixtureLoadsFileListsInManifestOrder) {
    MasterData::Init(std::make_unique<MasterDataFileSource>(test::ContentCopy::FixtureRoot(),
                                                            MasterDataFileSource::Form::Plain));
    const auto& m = MasterData::Instance();
    // Both files feed one table. Ids 1 to 8 in sequence show that the second file's rows follow
    // the first's.
    EXPECT_EQ(m.GachaReward().Ids(), (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7, 8}))
        << "two files, in manifest order";
    ASSERT_NE(m.GetStory("intro"), nullptr);
    EXPECT_EQ(m.GetStory("intro")->Count(), 3);
    EXPECT_EQ(m.StoryDic().Keys(),
              (std::vector<std::string>{"intro", "ending", "challenge_begin"}));
    EXPECT_EQ(m.Monster().Get(1001001).appear_wave_index_list,
              (std::vector<std::int32_t>{0, 1, 2}));
}

TEST(MasterDataTest, BrokenDataNeverInstallsAndNamesFileRowAndColumn) {
    // Installs good data first, so that there is something for the failed Init below to leave in
    // place.
    MasterData::Init(std::make_unique<MasterDataFileSource>(test::ContentCopy::FixtureRoot(),
                                                            MasterDataFileSource::Form::Plain));
    test::ContentCopy content;
    content.Replace("master/Stage.json", R"("wave_count": 4)", R"("wave_count": 0)");
    try {
        MasterData::Init(std::make_unique<MasterDataFileSource>(content.Root(),
                                                                MasterDataFileSource::Form::Plain));
        // Reached only if Init accepts the broken copy. An exception of another type isn't caught
        // here and fails the test as well.
        FAIL();
    } catch (const MasterDataException& e) {
        // Rows are counted from 1 in messages, so id 1002, the second row of the file, is "row 2".
        const std::string what = e.what();
        EXPECT_NE(what.find("master/Stage.json row 2 (id 1002) column wave_count"),
                  std::string::npos)
            << what;
    }
    // Checks that the data is replaced only after validation has passed. An Init that installed
    // first would leave 0 here.
    EXPECT_EQ(MasterData::Instance().Stage().Get(1002).wave_count, 4) << "the good data stays";
}

// Files are named in normal form whatever the root and the relative path look like (the
// quick join of plain names among them).
TEST(MasterDataTest, FilesAreDescribedInNormalForm) {
    // Every root is paired with every relative path. The standard library gives the expected form:
    // "content" with "text/../x.json" becomes "content/x.json", and "/abs" drops the root because
    // it is absolute. "..." is an ordinary name and must not be folded like "..".
    for (const char* root : {"/tmp/content", "content", "/tmp/content/", "./content",
                             "/tmp//content", ".", "/", "../x", "a/./b", "/a/b/../c", ""}) {
        MasterDataFileSource source(root, MasterDataFileSource::Form::Plain);
        for (const char* relative : {"master/Item.json", "manifest.json", "text/../x.json", "./a",
                                     "a//b", "/abs", "a/", "", "...", "a/.../b", "a/."}) {
            EXPECT_EQ(source.Describe(relative),
                      (std::filesystem::path(root) / relative).lexically_normal().string())
                << root << " + " << relative;
        }
    }
}

// One broken file per case: the report must name the file, the row and the column.
struct BrokenCase {
    // Shown when the case fails, to tell which edit the report belongs to.
    const char* name;
    // Path within the content folder, in the form that ContentCopy::Replace takes.
    const char* file;
    // Exact text, spaces included. A change to the fixture's layout can therefore require a change
    // here.
    const char* from;
    const char* to;
    const char* expected;  // a part of one issue line
};

// Rows in the messages count from 1, entries of a list from 0: in [0, "1"] the faulty text is
// entry 1. The value 2147483648 is one more than a 32-bit integer holds, and the weights
// 2147483647, 30, 9 and 1 each fit but their sum doesn't. A monster belongs to the stage given by
// its id without the last three digits, so 1003001 asks for stage 1003. In the last case "[]" is
// followed by a second array, which makes the file invalid JSON and not an empty table.
const BrokenCase kBrokenCases[] = {
    {"misspelt column", "master/Item.json", R"("price_buy")", R"("price_bye")",
     "master/Item.json row 1 (id 10001) column price_bye: unknown column"},
    {"missing column", "master/Item.json", R"("price_buy": 50, )", "",
     "master/Item.json row 1 (id 10001) column price_buy: missing column"},
    {"fraction in an integer", "master/Monster.json", R"("hp_max": 30,)", R"("hp_max": 30.5,)",
     "row 1 (id 1001001) column hp_max: expected an integer"},
    {"32-bit overflow", "master/Monster.json", R"("hp_max": 30,)", R"("hp_max": 2147483648,)",
     "column hp_max: 2147483648 does not fit"},
    {"text in a list of integers", "master/Monster.json", R"("appear_wave_index_list": [0, 1, 2])",
     R"("appear_wave_index_list": [0, "1"])",
     "column appear_wave_index_list: entry 1: expected an integer"},
    {"null in a column", "master/Item.json", R"("display_order": 10001)",
     R"("display_order": null)", "column display_order: null is not allowed"},
    {"duplicate id across gacha files", "master/GachaReward_2.json", R"("id": 3)", R"("id": 1)",
     "GachaReward_2.json row 1 (id 1) column id: id already used by row 1"},
    {"zero wave count", "master/Stage.json", R"("wave_count": 3)", R"("wave_count": 0)",
     "master/Stage.json row 1 (id 1001) column wave_count: must be greater than 0"},
    {"zero agility divisor", "master/General.json", R"("wind_level_unit_for_weapon_agi_up": 3)",
     R"("wind_level_unit_for_weapon_agi_up": 0)",
     "column wind_level_unit_for_weapon_agi_up: must be greater than 0"},
    {"all weights zero", "master/ChallengeFloor.json", "[50, 25, 15, 7, 3]", "[0, 0, 0, 0, 0]",
     "ChallengeFloor.json row 1 (id 1) column point_rush_level_weight_list: weights must have a "
     "positive sum"},
    {"negative weight", "master/GachaEvent.json", "[60, 30, 9, 1]", "[60, -30, 9, 1]",
     "column rarity_weight_list: weights must not be negative"},
    {"weight sum overflow", "master/GachaEvent.json", "[60, 30, 9, 1]", "[2147483647, 30, 9, 1]",
     "weights must sum to less than 2147483647"},
    {"paired lists of unequal length", "master/General.json", "[40, 30, 20, 10]", "[40, 30, 20]",
     "column exploration_random_reward_percent_weight_list: must have 4 entries"},
    {"range min above max", "master/Personality.json", R"("hp_grow_min": 5)",
     R"("hp_grow_min": 11)",
     "master/Personality.json row 1 (id 1) column hp_grow_min: must not exceed hp_grow_max"},
    {"missing reward row", "master/Mission.json", R"("reward_id": 40001)", R"("reward_id": 40009)",
     "master/Mission.json row 3 (id 3) column reward_id: 40009 is not a row of Item"},
    {"unknown reward type", "master/LabShopItem.json", R"("reward_type": 3)", R"("reward_type": 8)",
     "column reward_type: 8 is not a reward type"},
    {"monster without a collection number", "master/Monster.json",
     R"("id": 1001002, "library_number": "002")", R"("id": 1001002, "library_number": "")",
     "master/Monster.json row 2 (id 1001002) column library_number: must not be empty"},
    {"negative collection count", "master/General.json",
     R"("required_defeated_count_for_monster_agi": 10)",
     R"("required_defeated_count_for_monster_agi": -1)",
     "column required_defeated_count_for_monster_agi: must not be negative"},
    {"monster of no stage", "master/Monster.json", R"("id": 1002001)", R"("id": 1003001)",
     "master/Monster.json row 5 (id 1003001) column id: 1003 is not a row of Stage"},
    {"unlocking stage missing", "master/Stage.json",
     R"("required_cleared_stage_id_to_unlock": 1001)",
     R"("required_cleared_stage_id_to_unlock": 1005)",
     "column required_cleared_stage_id_to_unlock: 1005 is not a row of Stage"},
    {"floor without boss", "master/ChallengeMonster.json",
     R"({"id": 204, "visual_monster_id": 2001002, "floor": 2, "type": 4})",
     R"({"id": 204, "visual_monster_id": 2001002, "floor": 2, "type": 3})",
     "ChallengeFloor.json row 2 (id 2) column id: the floor has no Boss"},
    {"story line gap", "story/story_ending.json", R"("id": 2)", R"("id": 3)",
     "story/story_ending.json row 2 (id 3) column id: story lines must run 1, 2, 3"},
    {"command lists of unequal length", "story/story_intro.json",
     R"("pre_command_duration_millisec_list": [500])",
     R"("pre_command_duration_millisec_list": [])",
     "story_intro.json row 1 (id 1) column pre_command_duration_millisec_list: must have 1 "
     "entries"},
    {"text in one language", "text/common.json", R"("en": "Cancel")", R"("en": "")",
     "text/common.json row 2 column en: key 'co_cancel' has a text in only one language"},
    {"duplicate text key", "text/common.json", R"("key": "co_cancel")", R"("key": "co_ok")",
     "text/common.json row 2 column key: key 'co_ok' appears twice"},
    {"story file not named story_", "manifest.json", R"("story_ending.json")", R"("ending.json")",
     "ストーリーのファイル名の形式が不正です。 fileName:ending.json"},
    {"manifest path outside its folder", "manifest.json", R"("names.json")", R"("../names.json")",
     "is not a plain file name"},
    {"two General rows", "master/General.json", "[\n  {\"id\": 1,",
     "[\n  {\"id\": 2, \"default_equipment_id_list\": []},\n  {\"id\": 1,",
     "master/General.json row 1 (id 2) column"},
    {"empty General table", "master/General.json", "[\n", "[]\n[",
     "master/General.json: invalid JSON"},
};

TEST(MasterDataValidatorTest, EachBrokenFileIsNamedWithRowAndColumn) {
    for (const auto& c : kBrokenCases) {
        // Each case gets a fresh copy, so the edits don't add up and the report shows the effect
        // of one.
        test::ContentCopy content;
        content.Replace(c.file, c.from, c.to);
        MasterDataFileSource source(content.Root(), MasterDataFileSource::Form::Plain);
        ValidationReport report;
        // Load collects the issues in the report and doesn't throw, so the text can be searched
        // afterwards.
        MasterData::Load(source, report);
        const std::string summary = report.Summary(100);
        EXPECT_NE(summary.find(c.expected), std::string::npos) << c.name << ":\n" << summary;
    }
}

// Rows made straight from the parse's events give the report of rows read through a
// document, for every broken file above and for files the tools would not write (columns
// out of order, a row that is no object, nesting too deep for the one pass, a text that is
// not UTF-8): a file whose rows do not read straight is read through a document.
TEST(MasterDataValidatorTest, RowsFromTheParseEventsGiveTheDocumentReadingsReport) {
    // A copy, because the extra cases below are appended to it.
    std::vector<BrokenCase> cases(std::begin(kBrokenCases), std::end(kBrokenCases));
    // Three hundred arrays inside one another: valid JSON, but too deep for the one pass.
    const std::string deep = std::string(300, '[') + std::string(300, ']');
    // In order: two columns swapped, a bare number among the rows, the deep nesting, a UTF-8
    // character cut after two of its three bytes, and a column given twice. The cases store only
    // pointers into these strings, so this array must outlive them.
    const std::pair<std::string, std::string> more[] = {
        {R"("id": 10001, "display_order": 10001)", R"("display_order": 10001, "id": 10001)"},
        {R"({"id": 10001, "display_order")", R"(7, {"id": 10001, "display_order")"},
        {R"("price_sell": 25)", R"("price_sell": 25, "deep": )" + deep},
        {R"("price_sell": 25)", "\"price_sell\": 25, \"bad\": \"\xE3\x81\""},
        {R"("price_sell": 25)", R"("price_sell": 25, "price_sell": 26)"},
    };
    // Bound by reference on purpose: with copies, c_str() would point into strings that end with
    // each turn of the loop.
    for (const auto& [from, to] : more)
        cases.push_back(
            {"a row the tools would not write", "master/Item.json", from.c_str(), to.c_str(), ""});
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.to);
        test::ContentCopy content;
        content.Replace(c.file, c.from, c.to);
        MasterDataFileSource events(content.Root(), MasterDataFileSource::Form::Plain);
        ValidationReport fromEvents;
        // The loaded data is kept because it knows how many files fell back to the document.
        const auto straight =
            MasterData::Load(events, fromEvents, MasterData::RowReading::ParseEvents);
        // A second source over the same copy, so both loads see the same files and name them by
        // the same paths.
        MasterDataFileSource document(content.Root(), MasterDataFileSource::Form::Plain);
        ValidationReport fromDocument;
        MasterData::Load(document, fromDocument, MasterData::RowReading::Document);
        EXPECT_EQ(fromEvents.Summary(1000), fromDocument.Summary(1000));
        EXPECT_EQ(fromEvents.Ok(), fromDocument.Ok());
        // These extra cases need not be errors, so only the fallback is required: at least one
        // file went through a document. A case with an expected message must fail validation.
        if (std::string(c.expected).empty()) {
            EXPECT_GE(straight->FilesReadThroughDocument(), 1u);
        } else {
            EXPECT_FALSE(fromEvents.Ok());
        }
    }
}

// The same files read one after the other: the loader then reads and parses each file
// itself when it comes to it.
class OneAtATimeSource final : public IMasterDataSource {
public:
    // Keeps a reference and doesn't own the source, so the wrapped source must outlive this
    // object.
    explicit OneAtATimeSource(IMasterDataSource& inner) : _inner(inner) {}
    std::string ReadText(const std::string& path) override { return _inner.ReadText(path); }
    bool Exists(const std::string& path) override { return _inner.Exists(path); }
    // Passed through like the reads, so that issues name the same paths as a load from the wrapped
    // source and the two reports can be compared as text.
    std::string Describe(const std::string& path) const override { return _inner.Describe(path); }

private:
    IMasterDataSource& _inner;
};

// Files read and parsed side by side give the report of a load that reads them one by one:
// every issue, in the same order, with several files broken at once (a missing one, one
// that is no JSON, bad rows in a table and a story, a text key twice), and the same tables.
TEST(MasterDataValidatorTest, FilesReadSideBySideGiveTheSameReportAsOneByOne) {
    test::ContentCopy content;
    // Each edit breaks a different file in a different way, so the order of the issues in the
    // report is tested along with their wording.
    std::filesystem::remove(std::filesystem::path(content.Root()) / "master/Item.json");
    // Leaves a second array after a complete empty one, so the parse itself fails and no row is
    // ever looked at.
    content.Replace("master/General.json", "[\n", "[]\n[");
    content.Replace("master/Stage.json", R"("wave_count": 4)", R"("wave_count": "four")");
    content.Replace("story/story_ending.json", R"("id": 2)", R"("id": "two")");
    content.Replace("text/common.json", R"("key": "co_cancel")", R"("key": "co_ok")");
    // The second turn loads good content, to show that the two ways also agree when there is
    // nothing to report.
    for (const bool broken : {true, false}) {
        SCOPED_TRACE(broken);
        const test::ContentCopy good;
        MasterDataFileSource side(broken ? content.Root() : good.Root(),
                                  MasterDataFileSource::Form::Plain);
        ValidationReport together;
        const auto loaded = MasterData::Load(side, together);
        // The same root as for the first source; with another one the paths in the two reports
        // would differ.
        MasterDataFileSource plain(broken ? content.Root() : good.Root(),
                                   MasterDataFileSource::Form::Plain);
        OneAtATimeSource single(plain);
        ValidationReport alone;
        const auto expected = MasterData::Load(single, alone);
        EXPECT_EQ(together.Summary(1000), alone.Summary(1000));
        EXPECT_EQ(together.Ok(), !broken);
        // Load returns data for the broken content too, so the table sizes can be compared in both
        // turns. Stage has a bad row in the broken turn, while Monster's own file is untouched.
        EXPECT_EQ(loaded->Stage().Count(), expected->Stage().Count());
        EXPECT_EQ(loaded->Monster().Count(), expected->Monster().Count());
        // Two equal reports could both lack an issue, so each kind of breakage is looked for by
        // name.
        if (broken) {
            const std::string summary = together.Summary(1000);
            for (const char* part :
                 {"master/Item.json", "master/General.json: invalid JSON", "column wave_count",
                  "story_ending.json row 2", "key 'co_ok' appears twice"})
                EXPECT_NE(summary.find(part), std::string::npos) << part << "\n" << summary;
        }
    }
}

// A file the manifest lists twice is read twice whether the files are read side by side or
// one by one: its rows' ids are then used twice, in the same report.
TEST(MasterDataValidatorTest, AFileListedTwiceIsReadTwiceEitherWay) {
    test::ContentCopy content;
    // Adds the first gacha file again after the second. Its row with id 1 then meets the id 1 from
    // its first reading.
    content.Replace("manifest.json", R"("GachaReward_2.json")",
                    R"("GachaReward_2.json", "GachaReward_1.json")");
    MasterDataFileSource side(content.Root(), MasterDataFileSource::Form::Plain);
    ValidationReport together;
    MasterData::Load(side, together);
    MasterDataFileSource plain(content.Root(), MasterDataFileSource::Form::Plain);
    OneAtATimeSource single(plain);
    ValidationReport alone;
    MasterData::Load(single, alone);
    EXPECT_EQ(together.Summary(1000), alone.Summary(1000));
    // The issue is reported against the later reading and refers back to the row that took the id
    // first. A loader that read a repeated file only once would give no such issue.
    EXPECT_NE(together.Summary(1000).find("GachaReward_1.json row 1 (id 1) column id: id already "
                                          "used by row 1 of"),
              std::string::npos)
        << together.Summary(1000);
}

TEST(MasterDataValidatorTest, TheShippedContentIsValidAndUnreadColumnsNeedNoRow) {
    test::ContentCopy content;
    // 99999 takes the place of the ticket's id and the report still has to be Ok: the validator
    // doesn't require this column to name a row.
    content.Replace("master/GachaEvent.json", R"("ticket_id": 40003)", R"("ticket_id": 99999)");
    MasterDataFileSource source(content.Root(), MasterDataFileSource::Form::Plain);
    ValidationReport report;
    MasterData::Load(source, report);
    EXPECT_TRUE(report.Ok()) << report.Summary();
}

TEST(MasterDataValidatorTest, EmptyGeneralTableIsReported) {
    test::ContentCopy content;
    // An empty array is valid JSON, so this reaches the check on the number of rows and not the
    // parse error of the broken case above.
    content.Write("master/General.json", "[]");
    MasterDataFileSource source(content.Root(), MasterDataFileSource::Form::Plain);
    ValidationReport report;
    const auto data = MasterData::Load(source, report);
    EXPECT_NE(report.Summary().find("master/General.json: must hold exactly one row, not 0"),
              std::string::npos)
        << report.Summary();
    // The returned data is usable as far as it goes; asking for the one General row throws because
    // there is none.
    EXPECT_THROW(data->General(), engine::InvalidOperationException);
}

TEST(MasterDataValidatorTest, LaterFeaturesAddTheirOwnChecks) {
    // Checks are registered under a name, and Load runs them on the loaded rows with the report to
    // add to.
    MasterDataValidator::Register(
        "test: no monster above 500 HP", [](const MasterData& m, ValidationReport& r) {
            for (const auto& [id, row] : m.Monster()) {
                // RowIssue takes the table, id and column and works out the file and the row
                // number itself, so a check need not know where a row came from.
                if (row.hp_max > 500)
                    r.Add(m.RowIssue("Monster", id, "hp_max", "too strong for the test"));
            }
        });
    test::ContentCopy content;
    MasterDataFileSource source(content.Root(), MasterDataFileSource::Form::Plain);
    ValidationReport report;
    MasterData::Load(source, report);
    // The registration outlasts this test, so the name is registered again with a check that
    // reports nothing. This has to come after the Load above, which needs the real check.
    MasterDataValidator::Register("test: no monster above 500 HP",
                                  [](const MasterData&, ValidationReport&) {});
    // The report is a local object that was filled by the load, so it can still be read after the
    // check has been exchanged.
    EXPECT_NE(
        report.Summary().find("master/Monster.json row 8 (id 2001002) column hp_max: too strong"),
        std::string::npos)
        << report.Summary();
}

}  // namespace
}  // namespace quorbit
