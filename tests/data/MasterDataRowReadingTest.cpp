// The rows made straight from the parse's events are the rows the document reading makes:
// every table of the build's packed content, the row origins and the texts in both
// languages, and the report of broken content.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/json/JsonConvert.h"
#include "data/master/MasterData.h"
#include "data/master/MasterDataFileSource.h"
#include "data/text/LocalizedString.h"
#include "data/text/LocalizedStringData.h"

namespace quorbit {
namespace {

// Each row as id, origin and its JSON form.
template <class T>
void Dump(const MasterData& m, const std::string& table, const Datatable<T>& rows,
          std::vector<std::string>& out) {
    // The count goes into a line of its own, so a table that lost rows differs at its heading.
    out.push_back("table " + table + " " + std::to_string(rows.Count()));
    for (const auto& [id, row] : rows) {
        // Origins are looked up by table name and id, so the name passed in must be the one the
        // loader gave the table.
        const auto origin = m.OriginOf(table, id);
        out.push_back(std::to_string(id) + " " + origin.file + ":" + std::to_string(origin.row) +
                      " " + JsonConvert::Serialize(row));
    }
}

// The order of the tables is fixed, which lets two dumps be compared line by line.
std::vector<std::string> DumpAll(const MasterData& m) {
    std::vector<std::string> out;
    out.push_back("general " + JsonConvert::Serialize(m.General()));
    Dump(m, "Item", m.Item(), out);
    Dump(m, "Monster", m.Monster(), out);
    Dump(m, "Equipment", m.Equipment(), out);
    Dump(m, "Personality", m.Personality(), out);
    Dump(m, "Stage", m.Stage(), out);
    Dump(m, "Mission", m.Mission(), out);
    Dump(m, "ExplorationRarity", m.ExplorationRarity(), out);
    Dump(m, "LabShopItem", m.LabShopItem(), out);
    Dump(m, "GachaEvent", m.GachaEvent(), out);
    Dump(m, "GachaReward", m.GachaReward(), out);
    Dump(m, "ChallengeMonster", m.ChallengeMonster(), out);
    Dump(m, "ChallengeFloor", m.ChallengeFloor(), out);
    Dump(m, "ChallengeTradeShopItem", m.ChallengeTradeShopItem(), out);
    Dump(m, "ChallengeAbility", m.ChallengeAbility(), out);
    Dump(m, "ChallengeBonus", m.ChallengeBonus(), out);
    Dump(m, "Interior", m.Interior(), out);
    Dump(m, "ChallengePointRushLevel", m.ChallengePointRushLevel(), out);
    Dump(m, "ChallengeContinuousEffectType", m.ChallengeContinuousEffectType(), out);
    // Each story is a table of its own, known to the origins as "story_" plus its tag. The tags
    // come from the loaded dictionary, so GetStory finds every one.
    for (const auto& tag : m.StoryDic().Keys())
        Dump(m, "story_" + tag, *m.GetStory(tag), out);
    return out;
}

// Every key of the shipped text files, from the readable content.
std::vector<std::string> TextKeys(const MasterData& m) {
    std::vector<std::string> keys;
    // The keys come from the plain content and not from the loaded table, so a text missing after
    // a packed load still has its key asked for.
    MasterDataFileSource plain(std::string(QUORBIT_SOURCE_DIR) + "/content",
                               MasterDataFileSource::Form::Plain);
    for (const auto& name : m.Manifest().texts) {
        for (const auto& row : JsonConvert::Deserialize<std::vector<LocalizedStringData>>(
                 plain.ReadText("text/" + name))) {
            if (row.key)
                keys.push_back(*row.key);
        }
    }
    return keys;
}

// What one way of reading gives over the loads in both languages. The count is summed over them,
// so zero means that neither load fell back to a document.
struct Loaded {
    std::vector<std::string> tables;
    std::vector<std::string> texts;  // key = text, in each language
    std::size_t throughDocument = 0;
};

Loaded LoadPacked(MasterData::RowReading reading) {
    Loaded out;
    for (const char* language : {"ja", "en"}) {
        // Set before the load, because loading the texts asks for the language.
        LocalizedString::SetLanguageProvider([language] { return std::string(language); });
        MasterDataFileSource source(QUORBIT_DATA_OUT, MasterDataFileSource::Form::Packed);
        ValidationReport report;
        const auto m = MasterData::Load(source, report, reading);
        EXPECT_TRUE(report.Ok()) << report.Summary();
        // The tables of the first load are kept and the second must match them: the language may
        // change the texts but not the rows.
        if (out.tables.empty())
            out.tables = DumpAll(*m);
        else
            EXPECT_EQ(DumpAll(*m), out.tables);
        // The load has put its texts into the shared table, and the next pass overwrites them, so
        // they are collected here.
        for (const auto& key : TextKeys(*m))
            out.texts.push_back(std::string(language) + " " + key + " = " +
                                LocalizedString::Instance().Get(key));
        out.throughDocument += m->FilesReadThroughDocument();
    }
    LocalizedString::SetLanguageProvider(nullptr);
    return out;
}

TEST(MasterDataRowReadingTest, EveryTableOfThePackedContentReadsAsThroughADocument) {
    const Loaded events = LoadPacked(MasterData::RowReading::ParseEvents);
    const Loaded document = LoadPacked(MasterData::RowReading::Document);
    EXPECT_EQ(events.throughDocument, 0u) << "every shipped file reads straight from its events";
    // The sizes must agree before the loop indexes both lists. The loop asserts too, so it stops
    // at the first differing line and doesn't print hundreds.
    ASSERT_EQ(events.tables.size(), document.tables.size());
    for (std::size_t i = 0; i < events.tables.size(); ++i)
        ASSERT_EQ(events.tables[i], document.tables[i]) << "line " << i;
    // Two empty results would also be equal; the lower bounds here and below make sure that there
    // was something to compare.
    EXPECT_GT(events.tables.size(), 900u);
    EXPECT_EQ(events.texts, document.texts);
    EXPECT_GT(events.texts.size(), 1000u);
}

}  // namespace
}  // namespace quorbit
