// What a player can reach and hatch in the shipped content, and the reach and hatch rules
// on edited copies of it.
#include "data/master/ContentFacts.h"

#include <gtest/gtest.h>

#include "data/master/SettingDataUtil.h"
#include "support/ShippedContentCopy.h"

namespace quorbit {
namespace {

using test::ShippedContentCopy;

class ContentFactsTest : public ::testing::Test {
protected:
    // Validate runs before Data, the order kept by the other tests here too. The check is an
    // EXPECT because a gtest ASSERT cannot be used in a function that returns a value; a failed
    // report is printed and the test goes on.
    const MasterData& Load(ShippedContentCopy& content) {
        const auto report = content.Validate();
        EXPECT_TRUE(report.Ok()) << report.Summary();
        return content.Data();
    }
};

TEST_F(ContentFactsTest, EveryStageIsReachableAlongTheUnlockChain) {
    ShippedContentCopy content;
    const auto& m = Load(content);
    const ContentFacts facts(m);
    EXPECT_EQ(facts.FirstStageId(), 1001);
    EXPECT_EQ(facts.ReachableNormalStageCount(), 60);
    EXPECT_EQ(SettingDataUtil::GetLastNormalStageId(m), 1060);
    // Reachable and clearable are separate facts: a continuous stage can be entered but never
    // counts as cleared, so it can unlock nothing.
    for (const auto& [id, stage] : m.Stage()) {
        EXPECT_TRUE(facts.IsReachable(id)) << id;
        EXPECT_EQ(facts.CanBeCleared(id), stage.is_continuous_battle != 1) << id;
    }
    EXPECT_EQ(facts.DreamStageId(), 4001);
    EXPECT_EQ(m.Stage().Get(4001).is_always_unselectable, 1) << "reached only by the dream swap";
}

// Clearing the flag on each stage that has it takes away the only way into 4001. 4002 falls with
// it, while 1060 shows that the normal chain does not depend on the dream stage.
TEST_F(ContentFactsTest, TheDreamStageNeedsAStageThatCanTurnIntoIt) {
    ShippedContentCopy content;
    for (const auto& [id, stage] : Load(content).Stage()) {
        if (stage.is_changable_to_dream_stage == 1)
            content.SetColumn("master/Stage.json", id, "is_changable_to_dream_stage", "0");
    }
    // A second Validate is needed after the edits so that Data reflects them; the loop above still
    // walked the data loaded before.
    content.Validate();
    const ContentFacts facts(content.Data());
    EXPECT_FALSE(facts.IsReachable(4001));
    EXPECT_FALSE(facts.IsReachable(4002)) << "4002 needs 4001 cleared";
    EXPECT_TRUE(facts.IsReachable(1060));
}

// The two edits lift the pet-unavailable flag from a normal boss and a rift boss. The flag
// therefore cannot explain their different results: 1001011 hatches, while 2005011 still does not,
// because of where its egg would have to come from.
TEST_F(ContentFactsTest, EggsHoldTheMonstersTheEggDrawCanPick) {
    ShippedContentCopy content;
    content.SetColumn("master/Monster.json", 1001011, "is_pet_unavailable", "0");
    content.SetColumn("master/Monster.json", 2005011, "is_pet_unavailable", "0");
    content.Validate();
    const ContentFacts facts(content.Data());
    struct Case {
        std::int32_t monster;
        bool hatches;
        const char* why;
    };
    for (const auto& c : {
             Case{1001001, true, "a mob of a stage with egg weight"},
             Case{1001002, false, "a mob marked pet-unavailable"},
             Case{1003005, true, "the stage's first rare mob, once defeated"},
             Case{1001011, true, "the first boss of a stage with egg weight"},
             Case{1005012, true, "the first rare boss, once it appeared"},
             Case{2005011, false, "a rift boss: rift eggs come only from the rare-boss box"},
             Case{2005012, true, "a rift rare boss"},
             Case{2005001, true, "a mob of a rift stage with a rare boss"},
             Case{3001011, true, "the endless tower's boss"},
         }) {
        EXPECT_EQ(facts.CanHatch(c.monster), c.hatches) << c.monster << ": " << c.why;
    }
}

TEST_F(ContentFactsTest, TheCollectionsAreLargeAndSpreadAcrossTheElements) {
    ShippedContentCopy content;
    const auto& m = Load(content);
    const ContentFacts facts(m);
    EXPECT_GE(facts.HatchableMonsterIds().size(), 24u);
    for (std::int32_t position = 1; position <= 4; ++position) {
        std::int32_t pieces = 0;
        std::set<std::int32_t> mainElements;
        for (const auto& [id, e] : m.Equipment()) {
            // The leading digit of a five-digit id is the position: 20011 / 10000 is 2.
            if (id / 10000 != position)
                continue;
            ++pieces;
            const std::int32_t rates[] = {e.fire_element_rate,  e.water_element_rate,
                                          e.wind_element_rate,  e.holy_element_rate,
                                          e.earth_element_rate, e.dark_element_rate};
            std::int32_t best = 0;
            // The strict comparison keeps the lowest index on a tie, so six equal rates leave best
            // at 0.
            for (std::int32_t k = 1; k < 6; ++k) {
                if (rates[k] > rates[best])
                    best = k;
            }
            // The best rate must also beat the next one round the ring, where index 5 is followed
            // by 0. Rates of 30, 30, 0, 0, 0, 0 give best 0, but 30 is not above 30, so the piece
            // leads for no element. A piece without rates is left out the same way.
            if (rates[best] > rates[(best + 1) % 6])
                mainElements.insert(best + 1);
        }
        EXPECT_GE(pieces, 12) << "position " << position;
        EXPECT_EQ(mainElements.size(), 6u)
            << "every element leads on some piece of position " << position;
    }
}

}  // namespace
}  // namespace quorbit
