// The content rules of the validator on the shipped content: it passes, and each broken
// copy is reported with the file, the row and the column at fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <vector>

#include <functional>

#include "support/ShippedContentCopy.h"

namespace quorbit {
namespace {

using test::ShippedContentCopy;

// The stage is taken from the monster's id, 9001001 / 1000 = 9001, so changing the id alone points
// the row at a stage that does not exist. Counting the lines that name the column proves that no
// second rule repeats the complaint.
TEST(ContentRulesTest, AMonsterOfAMissingStageIsReportedOnceInPlainWords) {
    ShippedContentCopy content;
    content.SetColumn("master/Monster.json", 1001001, "id", "9001001");
    const auto report = content.Validate();
    int naming = 0;
    for (const auto& issue : report.Issues()) {
        const std::string line = issue.ToString();
        EXPECT_EQ(line.find("Specified argument"), std::string::npos) << line;
        naming += line.find("(id 9001001) column id:") != std::string::npos;
    }
    EXPECT_EQ(naming, 1) << report.Summary(20);
    EXPECT_NE(report.Summary(20).find("(id 9001001) column id: 9001 is not a row of Stage"),
              std::string::npos);
}

// The baseline for the broken cases below: with no issue in the untouched content, an issue found
// there comes from the edit.
TEST(ContentRulesTest, TheShippedContentPassesEveryRule) {
    ShippedContentCopy content;
    const auto report = content.Validate();
    EXPECT_TRUE(report.Ok()) << report.Summary(50);
}

// One edit and the issue it must cause. The expected text usually includes the row's id and
// column, so the right complaint about the wrong row does not pass.
struct BrokenCase {
    const char* name;
    // Takes the copy as const because the edits change the files under its root, not the object.
    // It must return void, since one of the cases uses ASSERT_NE inside.
    std::function<void(const ShippedContentCopy&)> edit;
    const char* expected;  // a part of one issue line
};

// The values given to SetColumn are JSON source, not plain text: a number is "2", a list "[1003]",
// and a string brings its own quotes, which is why messages are written as R"("...")".
const BrokenCase kBrokenCases[] = {
    {"an item with a fixed role is missing",
     [](const ShippedContentCopy& c) { c.RemoveRow("master/Item.json", 40003); },
     "master/Item.json: item 40003 has no row"},
    {"the tutorial's stage drops only the starting weapon",
     [](const ShippedContentCopy& c) {
         // The new list leaves out 1001, so the first stage has no weapon but the starting one.
         // The issue lands on the stage's row, not on the edited piece.
         c.SetColumn("master/Equipment.json", 20011, "appeared_stage_number",
                     "[1002, 1003, 1004, 1005]");
     },
     "(id 1001) column id: the first stage needs a weapon other than the starting one"},
    {"the first normal cell of stage select needs an unlock",
     [](const ShippedContentCopy& c) {
         // Makes the first stage wait for the second, so the first normal stage open on stage
         // select is no longer 1001.
         c.SetColumn("master/Stage.json", 1001, "required_cleared_stage_id_to_unlock", "1002");
     },
     "(id 1001) column required_cleared_stage_id_to_unlock: the first normal stage on stage "
     "select must be the first stage"},
    {"a dream row comes before the first stage in the Normal list",
     [](const ShippedContentCopy& c) {
         // Rows are one a line: the first selectable dream row moves to the top.
         const std::string path = c.Root() + "/master/Stage.json";
         // This rule depends on the order of the rows, which SetColumn cannot change, so the file
         // is rewritten as text. The steps below rely on the opening and closing brackets having
         // lines of their own.
         std::ifstream in(path);
         std::vector<std::string> lines;
         for (std::string line; std::getline(in, line);)
             lines.push_back(line);
         // Closed before the same path is opened again for truncation below.
         in.close();
         // The pattern starts at the opening brace and ends with the comma, so it matches the
         // row's own id and neither another row that refers to 4002 nor a longer id.
         auto dream = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
             return l.find("{\"id\": 4002,") != std::string::npos;
         });
         // Stops before end() is dereferenced. ASSERT_NE leaves only this lambda, with the file
         // untouched; the loop then still validates the copy.
         ASSERT_NE(dream, lines.end());
         // Copied first, since erase invalidates the iterator.
         std::string row = *dream;
         lines.erase(dream);
         // As the last row it would carry no comma, but at the top another row follows it.
         if (row.back() != ',')
             row += ',';
         // The last line is the closing bracket, so size() - 2 is the last row. If the moved row
         // was the last one, its predecessor now ends the array and must lose its comma, or the
         // file would no longer be proper JSON.
         if (lines[lines.size() - 2].back() == ',')
             lines[lines.size() - 2].pop_back();
         // Index 0 is the opening bracket, so the row goes in at 1.
         lines.insert(lines.begin() + 1, row);
         std::ofstream out(path, std::ios::trunc);
         for (const auto& l : lines)
             out << l << "\n";
     },
     "(id 4002) column id: the first cell of stage select's Normal list must be the first stage"},
    {"a default piece appears in a stage",
     [](const ShippedContentCopy& c) {
         c.SetColumn("master/Equipment.json", 20001, "appeared_stage_number", "[1003]");
     },
     "(id 20001) column appeared_stage_number: a default piece is owned from the start and "
     "must appear in no stage"},
    {"a stage awards equipment but no helm lists it",
     [](const ShippedContentCopy& c) {
         // The same kind of edit as for weapon 20011, but 10011 is a helm (10011 / 10000 = 1), so
         // a different rule answers, and on the equipment weight of stage 1001.
         c.SetColumn("master/Equipment.json", 10011, "appeared_stage_number",
                     "[1002, 1003, 1004, 1005]");
     },
     "(id 1001) column bonus_equipment_weight: the stage can award equipment, but no Helm lists "
     "it"},
    {"a stage awards eggs but no mob can hatch",
     [](const ShippedContentCopy& c) {
         // Monster 1012001 belongs to stage 1012 (id / 1000). The issue names the stage that hands
         // out the egg, not the monster that was edited.
         c.SetColumn("master/Monster.json", 1012001, "is_pet_unavailable", "1");
     },
     "master/Stage.json row 12 (id 1012) column bonus_egg_weight: the stage can award an egg"},
    {"the pet collection lists a monster no egg holds",
     [](const ShippedContentCopy& c) {
         // The opposite of the case before: lifting the flag puts the monster in the collection
         // although no egg can give it.
         c.SetColumn("master/Monster.json", 2001001, "is_pet_unavailable", "0");
     },
     "(id 2001001) column is_pet_unavailable: the pet collection lists it, but no egg can ever "
     "hold it"},
    {"a stage needs the endless tower, which is never cleared",
     [](const ShippedContentCopy& c) {
         // 3001 is a continuous battle, which is never cleared, so a stage waiting for it stays
         // locked for good.
         c.SetColumn("master/Stage.json", 1005, "required_cleared_stage_id_to_unlock", "3001");
     },
     "(id 1005) column required_cleared_stage_id_to_unlock: the stage can never be started"},
    {"an interior icon without a frame",
     [](const ShippedContentCopy& c) { c.SetColumn("master/Interior.json", 4, "frame_type", "4"); },
     "(id 4) column frame_type: must be 1 (normal), 2 (rare) or 3 (super rare)"},
    {"a wave without a mob",
     [](const ShippedContentCopy& c) { c.SetColumn("master/Stage.json", 1001, "wave_count", "4"); },
     "(id 1001) column wave_count: wave 2 has no Mob"},
    {"the endless tower is not continuous",
     [](const ShippedContentCopy& c) {
         c.SetColumn("master/Stage.json", 3001, "is_continuous_battle", "0");
     },
     "(id 3001) column is_continuous_battle: the infinite trial (the first 3xxx row) must be "
     "continuous"},
    {"a cube with a possession limit",
     [](const ShippedContentCopy& c) {
         // This 20001 is a row of Item and has nothing to do with the default weapon 20001 of
         // Equipment. Any limit breaks the rule, however high.
         c.SetColumn("master/Item.json", 20001, "limit_of_possession", "99");
     },
     "(id 20001) column limit_of_possession: cubes and crystals must be unlimited"},
    {"a pet food without a possession limit",
     [](const ShippedContentCopy& c) {
         // Here 0 means no limit, which is right for cubes and crystals but not for pet food.
         c.SetColumn("master/Item.json", 10002, "limit_of_possession", "0");
     },
     "master/Item.json row 2 (id 10002) column limit_of_possession: a pet food needs a limit "
     "above 0"},
    {"a daily mission gives a limited item every day",
     [](const ShippedContentCopy& c) {
         // Both columns must change together: type 2 makes reward_id an item id, and 10006 is then
         // a limited item that a daily mission would give again and again.
         c.SetColumn("master/Mission.json", 1, "reward_type", "2");
         c.SetColumn("master/Mission.json", 1, "reward_id", "10006");
     },
     "master/Mission.json row 1 (id 1) column reward_id: item 10006 can be granted without end"},
    {"an interior from a mission is in the gacha too",
     [](const ShippedContentCopy& c) {
         // Only the id changes, so the row's reward is already an interior. Interior 5 then has
         // two sources, and this one grants it without asking whether the player owns it.
         c.SetColumn("master/Mission.json", 1102, "reward_id", "5");
     },
     "(id 1102) column reward_id: interior 5 is granted without an ownership test here and has "
     "another source as well"},
    {"a gacha prize every new player owns",
     [](const ShippedContentCopy& c) {
         c.SetColumn("master/GachaReward_1.json", 27, "reward_id", "1");
     },
     "GachaReward_1.json row 27 (id 27) column reward_id: personality 1 is owned by every new "
     "player"},
    {"the complete-daily mission in the total group",
     [](const ShippedContentCopy& c) { c.SetColumn("master/Mission.json", 9, "group", "2"); },
     "(id 9) column group: the complete-daily mission (type 7) belongs to the daily group"},
    {"a clear mission for a stage that is never cleared",
     [](const ShippedContentCopy& c) {
         // The target exists, so a plain look-up would accept it; the rule asks whether the stage
         // can ever be cleared, and the continuous 3001 cannot.
         c.SetColumn("master/Mission.json", 1107, "target_id", "3001");
     },
     "(id 1107) column target_id: stage 3001 can never be cleared"},
    {"a gap in the challenge floors",
     [](const ShippedContentCopy& c) { c.SetColumn("master/ChallengeFloor.json", 10, "id", "12"); },
     "master/ChallengeFloor.json: floor 10 has no row"},
    {"a bonus shop with two offers",
     [](const ShippedContentCopy& c) {
         c.SetColumn("master/ChallengeFloor.json", 1, "bonus_shop_item_list", "[1, 2]");
     },
     "(id 1) column bonus_shop_item_list: must offer exactly 3 bonuses, not 2"},
    {"a point rush that never ends",
     [](const ShippedContentCopy& c) {
         // The boundary value: 99 would still pass, while 100 always continues.
         c.SetColumn("master/ChallengePointRushLevel.json", 5, "continuation_percent", "100");
     },
     "(id 5) column continuation_percent: must stay below 100"},
    {"a challenge monster dressed as a monster of type 4, which no lane stands on",
     [](const ShippedContentCopy& c) {
         // The type that matters is that of the Monster row lent for the looks, not something in
         // the ChallengeMonster row itself.
         c.SetColumn("master/ChallengeMonster.json", 101, "visual_monster_id", "1005012");
     },
     "(id 101) column visual_monster_id: shows Monster 1005012 of "
     "type 4, which has no lane base"},
    {"an ability of an effect only bonuses feed",
     [](const ShippedContentCopy& c) {
         c.SetColumn("master/ChallengeAbility.json", 1, "effect_type", "101");
     },
     "(id 1) column effect_type: no figure reads this effect type from abilities"},
    {"a story highlights a character who is not on stage",
     [](const ShippedContentCopy& c) {
         // Tests who is present at that row of the story, not whether the character exists at all.
         c.SetColumn("story/story_challenge_begin.json", 3, "highlight_list", "[4]");
     },
     "story_challenge_begin.json row 3 (id 3) column highlight_list: character 4 is not on stage"},
    {"a story makes a missing character jump",
     [](const ShippedContentCopy& c) {
         // Only the parameters change, so the row already holds command j. The first part of
         // "5#0#40" is the character to move.
         c.SetColumn("story/story_challenge_begin.json", 3, "pre_command_param_list",
                     R"(["5#0#40"])");
     },
     "(id 3) column pre_command_param_list: command j moves character 5, who is not on stage"},
    {"a story tap tag that is no boolean",
     [](const ShippedContentCopy& c) {
         c.SetColumn("story/story_challenge_begin.json", 4, "message_en",
                     R"("<link=#maybe>This</link> tower")");
     },
     "(id 4) column message_en: the tag <link=#maybe> must be #true or #false"},
    {"a story speed beyond 2 s",
     [](const ShippedContentCopy& c) {
         // The number after $ is seconds for each character, so 1000 is far above the limit of 2.
         c.SetColumn("story/story_challenge_begin.json", 4, "message_en",
                     R"("<link=$1000>This</link> tower<link=#true>.</link>")");
     },
     "(id 4) column message_en: the speed tag <link=$1000> must give 0 to 2 seconds a character"},
    {"a story tag without text",
     [](const ShippedContentCopy& c) {
         // 0.2 is within the speed limit, so the empty text is the only thing wrong with the tag.
         // The Japanese column is edited here, which shows that the check is not limited to
         // English.
         c.SetColumn("story/story_challenge_begin.json", 4, "message_ja",
                     R"("<link=$0.2></link>tower")");
     },
     "(id 4) column message_ja: the tag <link=$0.2> has no text, so it steers nothing"},
    {"a story message that forbids completing and never allows it again",
     [](const ShippedContentCopy& c) {
         c.SetColumn("story/story_challenge_begin.json", 4, "message_en",
                     R"("<link=#false>This</link> tower")");
     },
     "(id 4) column message_en: a #false tag has no later #true in its message"},
    {"a story sound that is not made",
     [](const ShippedContentCopy& c) {
         // Commands and parameters are matched by their place in the two lists, so both are
         // replaced with one entry each. The sound's name is se_ plus the parameter, here se_404.
         c.SetColumn("story/story_challenge_begin.json", 3, "pre_command_list", R"(["e"])");
         c.SetColumn("story/story_challenge_begin.json", 3, "pre_command_param_list", R"(["404"])");
     },
     "(id 3) column pre_command_param_list: command e plays se_404, which audio/sounds.json does "
     "not make"},
    {"a story voice that is not there",
     [](const ShippedContentCopy& c) {
         c.SetColumn("story/story_challenge_begin.json", 3, "pre_command_list", R"(["v"])");
         c.SetColumn("story/story_challenge_begin.json", 3, "pre_command_param_list",
                     R"(["mio_hello"])");
     },
     "(id 3) column pre_command_param_list: command v plays the voice mio_hello, which is no "
     "bundle of bundles/recipe.json"},
    {"a story colour that does not parse",
     [](const ShippedContentCopy& c) {
         // The three entries belong to the row's three commands in order. The third is the one for
         // command c, and a colour's name is refused where hex digits are needed.
         c.SetColumn("story/story_challenge_begin.json", 1, "pre_command_param_list",
                     R"(["#000000FF", "1", "black"])");
     },
     "(id 1) column pre_command_param_list: command c needs a colour #RRGGBB or #RRGGBBAA, not "
     "'black'"},
    {"a story row after the finish",
     [](const ShippedContentCopy& c) {
         // All three lists get exactly one entry, so they still match in length and only the early
         // finish is wrong. The issue is on row 9, which comes after the finish, not on the edited
         // row 8.
         c.SetColumn("story/story_challenge_begin.json", 8, "pre_command_list", R"(["f"])");
         c.SetColumn("story/story_challenge_begin.json", 8, "pre_command_duration_millisec_list",
                     "[500]");
         c.SetColumn("story/story_challenge_begin.json", 8, "pre_command_param_list",
                     R"(["#000000"])");
     },
     "(id 9) column id: an earlier row finishes the story (command f), so this row never shows"},
    {"the challenge story never names the pet in English",
     [](const ShippedContentCopy& c) {
         // One mention anywhere in the story is enough for the rule, so the English text of both
         // rows is replaced.
         c.SetColumn("story/story_challenge_begin.json", 2, "message_en",
                     R"("So you're climbing.")");
         c.SetColumn("story/story_challenge_begin.json", 6, "message_en", R"("Take care.")");
     },
     "story_challenge_begin.json: the story never names the run's pet with "
     "${challenging_pet_name} in English"},
};

TEST(ContentRulesTest, EachBrokenRuleIsNamedWithFileRowAndColumn) {
    for (const auto& c : kBrokenCases) {
        // A new copy for each case keeps one edit from causing the next case's issue.
        ShippedContentCopy content;
        c.edit(content);
        const auto report = content.Validate();
        const std::string summary = report.Summary(200);
        // Only the expected line is looked for, so an edit may break further rules as well. EXPECT
        // lets the remaining cases run after a failure.
        EXPECT_NE(summary.find(c.expected), std::string::npos) << c.name << ":\n" << summary;
    }
}

}  // namespace
}  // namespace quorbit
