/*
 * Validates a content folder and writes its figures as JSON straight into one string buffer.
 * Nothing is rendered unless the load succeeds, so the caller tells failure by the report and an
 * empty string. The tables come first, then the text keys, the facts worked out from the loaded
 * data, and the equipment by position. The writer streams its output, so the order of calls is the
 * order in the result, and each StartObject needs its EndObject.
 */
#include "ContentStats.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <set>
#include <vector>

#include "data/json/JsonConvert.h"
#include "data/master/ContentFacts.h"
#include "data/master/MasterData.h"
#include "data/master/MasterDataFileSource.h"
#include "data/text/LocalizedStringData.h"

namespace quorbit::tools {
namespace {

using Writer = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

// Adds one member to whichever object is open at the time, so it must be called between a
// StartObject and its EndObject.
void Count(Writer& w, const char* name, std::int32_t count) {
    w.Key(name);
    w.Int(count);
}

}  // namespace

std::string ContentStats::Render(const std::string& contentRoot, ValidationReport& report) {
    MasterDataFileSource source(contentRoot, MasterDataFileSource::Form::Plain);
    const auto data = MasterData::Load(source, report);
    if (!report.Ok())
        return "";
    const auto& m = *data;

    rapidjson::StringBuffer buffer;
    Writer w(buffer);
    w.SetIndent(' ', 2);
    w.StartObject();

    w.Key("tables");
    w.StartObject();
    Count(w, "General", m.GeneralTable().Count());
    Count(w, "Item", m.Item().Count());
    Count(w, "Monster", m.Monster().Count());
    Count(w, "Equipment", m.Equipment().Count());
    Count(w, "Personality", m.Personality().Count());
    Count(w, "Stage", m.Stage().Count());
    Count(w, "Mission", m.Mission().Count());
    Count(w, "ExplorationRarity", m.ExplorationRarity().Count());
    Count(w, "LabShopItem", m.LabShopItem().Count());
    Count(w, "GachaEvent", m.GachaEvent().Count());
    Count(w, "GachaReward", m.GachaReward().Count());
    Count(w, "ChallengeMonster", m.ChallengeMonster().Count());
    Count(w, "ChallengeFloor", m.ChallengeFloor().Count());
    Count(w, "ChallengeTradeShopItem", m.ChallengeTradeShopItem().Count());
    Count(w, "ChallengeAbility", m.ChallengeAbility().Count());
    Count(w, "ChallengeBonus", m.ChallengeBonus().Count());
    Count(w, "Interior", m.Interior().Count());
    Count(w, "ChallengePointRushLevel", m.ChallengePointRushLevel().Count());
    Count(w, "ChallengeContinuousEffectType", m.ChallengeContinuousEffectType().Count());
    // Stories form a nested object with one count per tag. The first EndObject after the loop
    // closes it, the second closes the tables.
    w.Key("Story");
    w.StartObject();
    for (const auto& [tag, story] : m.StoryDic())
        Count(w, tag.c_str(), story.Count());
    w.EndObject();
    w.EndObject();

    // A key shared by two text files takes the earlier file's texts, as the game does.
    std::set<std::string> keys;
    std::int32_t ja = 0;
    std::int32_t en = 0;
    // The text files are read again through the source and walked in manifest order, which decides
    // whose row counts when a key repeats.
    for (const auto& file : m.Manifest().texts) {
        const auto rows = JsonConvert::Deserialize<std::vector<LocalizedStringData>>(
            source.ReadText("text/" + file));
        for (const auto& row : rows) {
            // The insert stands last in the condition, so missing and empty keys never enter the
            // set. A repeated key is skipped whole: if the first row has only ja, a later row with
            // en does not raise the en count.
            if (!row.key || row.key->empty() || !keys.insert(*row.key).second)
                continue;
            // The languages are counted apart. A row with a ja text and an empty en adds one to
            // the keys and to ja, which makes missing translations visible as a difference.
            if (row.ja && !row.ja->empty())
                ++ja;
            if (row.en && !row.en->empty())
                ++en;
        }
    }
    w.Key("texts");
    w.StartObject();
    Count(w, "keys", static_cast<std::int32_t>(keys.size()));
    Count(w, "ja", ja);
    Count(w, "en", en);
    w.EndObject();

    const ContentFacts facts(m);
    Count(w, "reachable_normal_stages", facts.ReachableNormalStageCount());
    Count(w, "hatchable_pets", static_cast<std::int32_t>(facts.HatchableMonsterIds().size()));

    // Indexed directly by position 1 to 4; slot 0 stays unused.
    std::int32_t byPosition[5] = {0, 0, 0, 0, 0};
    for (const auto& [id, row] : m.Equipment()) {
        // Integer division takes the position from the id: 20015 / 10000 is 2, a weapon. An id
        // such as 50001 gives 5 and is left out of the four counts, though it is still part of the
        // total. The test also keeps the index inside the array.
        if (id / 10000 >= 1 && id / 10000 <= 4)
            ++byPosition[id / 10000];
    }
    w.Key("equipment");
    w.StartObject();
    Count(w, "total", m.Equipment().Count());
    Count(w, "helm", byPosition[1]);
    Count(w, "weapon", byPosition[2]);
    Count(w, "shield", byPosition[3]);
    Count(w, "armor", byPosition[4]);
    w.EndObject();

    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

}  // namespace quorbit::tools
