/*
 * Checks the loaded master data against the rules that the game's code relies on, and adds an
 * issue to the validation report where a rule is broken. RegisterAll hands the validator a set of
 * named checks; the lambdas among them wrap the data and the report in a Rules object and pass it
 * to the Check functions, which report through its Row and File. ContentFacts answers the derived
 * questions, such as whether a stage can be reached or a monster can hatch. The Check functions go
 * on after an issue, so one run can report many.
 */
#include "data/master/ContentRuleChecks.h"
#include "data/master/ServiceContentChecks.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "data/master/ContentFacts.h"
#include "data/master/MasterData.h"
#include "data/master/MasterDataEnums.h"
#include "data/master/MasterDataValidator.h"
#include "data/master/SettingDataUtil.h"

namespace quorbit {
namespace {

// Ids the code names directly; content without them breaks a rule or a screen.
const std::int32_t kFixedItemIds[] = {20001, 20002, 20003, 20004, 30001, 30002, 30003,
                                      30004, 30005, 30006, 40001, 40002, 40003, 40004,
                                      50001, 50002, 50003, 50004, 50005, 50006};
// CheckFixedRows only asks whether these rows exist. The second id is also the pet with the
// special challenge picture, and CheckPets asks more of it.
const std::int32_t kFixedMonsterIds[] = {1001001, 3001011};
// Owned by every new player; a reward of one of them would be granted twice.
const std::int32_t kDefaultPersonalityIds[] = {1, 2, 3, 4};
constexpr std::int32_t kDefaultPersonalityId = 2;
constexpr std::int32_t kDefaultInteriorId = 0;
// Interior icons have a frame for each rarity: normal, rare and super rare.
constexpr std::int32_t kFirstInteriorFrame = 1;
constexpr std::int32_t kLastInteriorFrame = 3;
const std::int32_t kGachaEventIds[] = {1, 2};
constexpr std::int32_t kExplorationRarityCount = 5;
// The feed bar of the pet screen has this many food slots.
constexpr std::size_t kFeedablePetItemCount = 4;
// The in-run bonus shop offers this many bonuses.
constexpr std::size_t kBonusShopItemCount = 3;
constexpr std::int32_t kChallengePetSpecialPictureMonsterId = 3001011;
constexpr std::int32_t kChallengeMonsterTypeCount = 4;
// Monster types the run's lanes have a base for.
constexpr std::int32_t kLaneBaseMonsterTypeCount = 3;
// CheckStories looks the story up by this tag and also builds the file name of its issue from it,
// here story/story_challenge_begin.json.
const char* const kChallengeStoryTag = "challenge_begin";
// Searched for as literal text, braces and dollar sign included, in the Japanese and in the
// English messages.
const char* const kPetNamePlaceholder = "${challenging_pet_name}";

// Effect types by the figures that read them: abilities feed some, run bonuses others.
const std::set<std::int32_t> kAbilityEffectTypes = {1,   102, 201, 202, 301, 302, 401,
                                                    501, 601, 602, 701, 801, 901};
const std::set<std::int32_t> kBonusEffectTypes = {101, 201, 202, 203, 204, 301, 501, 601, 701};
// Must stay the union of the two sets above. CheckChallenge reports a type that is in this set but
// not in the set of its table: 203 is fine for a bonus and wrong for an ability, 102 the other way
// round. A new effect type therefore goes into this set and into one or both of the others.
const std::set<std::int32_t> kAllEffectTypes = {1,   101, 102, 201, 202, 203, 204, 301,
                                                302, 401, 501, 601, 602, 701, 801, 901};
const std::set<std::int32_t> kLabShopRewardTypes = {1, 2, 3, 4, 6};
const std::set<std::int32_t> kGachaTradeRewardTypes = {2, 5, 7};

// Takes the position that an equipment id carries in its ten-thousands, so 20001 gives position 2,
// "Weapon". The default branch stands for position 4, since the one caller passes 1 to 4 only.
const char* PositionName(std::int32_t position) {
    switch (position) {
        case 1:
            return "Helm";
        case 2:
            return "Weapon";
        case 3:
            return "Shield";
        default:
            return "Armor";
    }
}

// Bundles the data and the report so that the Check functions need one argument for both, and
// gives them two ways to report: Row for a fault that belongs to one table row, File for one that
// has no row to point at, such as a missing id.
class Rules {
public:
    // In the initialiser list the name outside the brackets is the member and the one inside is
    // the parameter.
    Rules(const MasterData& m, ValidationReport& r) : m(m), r(r) {}

    void Row(const std::string& table, std::int32_t id, const std::string& column,
             const std::string& message) {
        r.Add(m.RowIssue(table, id, column, message));
    }
    // The path goes through the data source's Describe, so callers pass it relative to the source,
    // as in "master/Item.json".
    void File(const std::string& file, const std::string& message) {
        r.AddFileIssue(m.Source().Describe(file), message);
    }

    // Both members are references, so a Rules object must not outlive the data and the report it
    // was made from. The registered checks create one as a local for a single run.
    const MasterData& m;
    ValidationReport& r;
};

void CheckFixedRows(Rules& c) {
    const auto& m = c.m;
    // The General row is read only when its table has one; with an empty table the rules on
    // starting equipment and percents are skipped.
    if (m.GeneralTable().Count() > 0) {
        std::set<std::int32_t> positions;
        for (const auto id : m.General().default_equipment_id_list)
            positions.insert(id / 10000);
        // The set shows that each position is covered and the size shows that none is covered
        // twice. Ids 10001, 20001, 30001 and 40001 pass; adding 20002 leaves the set at 1 to 4 but
        // makes the size 5, which is reported.
        if (positions != std::set<std::int32_t>{1, 2, 3, 4} ||
            m.General().default_equipment_id_list.size() != 4) {
            c.Row("General", m.General().id, "default_equipment_id_list",
                  "must name exactly one piece for each position 1 to 4");
        }
        for (const auto percent : m.General().exploration_random_reward_percent_list) {
            // Both ends count: 1 and 100 are accepted, 0 and 101 are reported.
            if (percent <= 0 || percent > 100)
                c.Row(
                    "General", m.General().id, "exploration_random_reward_percent_list",
                    "acquisition percents must lie from 1 to 100, not " + std::to_string(percent));
        }
    }
    for (const auto id : kFixedItemIds) {
        if (!m.Item().Exist(id))
            c.File("master/Item.json", "item " + std::to_string(id) + " has no row");
    }
    for (const auto id : kFixedMonsterIds) {
        if (!m.Monster().Exist(id))
            c.File("master/Monster.json", "monster " + std::to_string(id) + " has no row");
    }
    for (const auto id : kDefaultPersonalityIds) {
        if (!m.Personality().Exist(id))
            c.File("master/Personality.json",
                   "personality " + std::to_string(id) + " (owned by every new player) has no row");
    }
    if (!m.Personality().Exist(kDefaultPersonalityId))
        c.File("master/Personality.json", "the default personality 2 has no row");
    if (!m.Interior().Exist(kDefaultInteriorId))
        c.File("master/Interior.json", "interior 0 (owned by every new player) has no row");
    for (const auto& [id, interior] : m.Interior()) {
        // An icon is drawn with the frame of its rarity, so a value outside the range would leave
        // it without one.
        if (interior.frame_type < kFirstInteriorFrame || interior.frame_type > kLastInteriorFrame)
            c.Row("Interior", id, "frame_type",
                  "must be 1 (normal), 2 (rare) or 3 (super rare); the icon shows no frame for " +
                      std::to_string(interior.frame_type));
    }
    for (const auto id : kGachaEventIds) {
        if (!m.GachaEvent().Exist(id))
            c.File("master/GachaEvent.json", "gacha event " + std::to_string(id) + " has no row");
    }
    // Rarities are used as row ids here, so the table needs the rows 1 to 5 without a gap. Further
    // rows are not looked at.
    for (std::int32_t rarity = 1; rarity <= kExplorationRarityCount; ++rarity) {
        if (!m.ExplorationRarity().Exist(rarity))
            c.File("master/ExplorationRarity.json",
                   "exploration rarity " + std::to_string(rarity) + " has no row");
    }
}

// Works through the stage table twice: once to find the first cell of the Normal list, then once
// for the rules that hold for each stage by itself. The tutorial's rules come last, as they need
// the first stage and the starting equipment together. The optional first stage may be empty, so
// each use of its value is guarded.
void CheckStages(Rules& c, const ContentFacts& facts) {
    const auto& m = c.m;
    const auto first = facts.FirstStageId();
    if (!first) {
        c.File("master/Stage.json",
               "no normal stage is listed on stage select without an unlock requirement (the "
               "first stage)");
    }
    // The first tutorial guides the first cell of stage select's Normal list, which holds the
    // normal, infinite-trial and dream rows in table order: that cell must be the first
    // stage, not a locked one nor another kind.
    for (const auto& [id, stage] : m.Stage()) {
        const auto type = SettingDataUtil::CalcStageType(id);
        // Such rows take no cell in the Normal list, so the search for its first cell passes over
        // them.
        if (type == StageType::Bug || stage.is_always_unselectable == 1)
            continue;
        if (type != StageType::Normal) {
            c.Row("Stage", id, "id",
                  "the first cell of stage select's Normal list must be the first stage: the "
                  "first tutorial guides it, so no infinite-trial or dream row may come before it");
        } else if (!first || id != *first) {
            // Reached when the cell holds a normal stage that is not the one ContentFacts found,
            // which means a locked stage stands before it in the table.
            c.Row("Stage", id, "required_cleared_stage_id_to_unlock",
                  "the first normal stage on stage select must be the first stage (no unlock "
                  "requirement): the first tutorial guides its cell");
        }
        // Only the first row that takes a cell matters, and the rows after it may be of a
        // different kind or locked.
        break;
    }
    bool anyChangeable = false;
    bool infiniteTrialSeen = false;
    for (const auto& [id, stage] : m.Stage()) {
        const std::string t = "Stage";
        const auto type = SettingDataUtil::CalcStageType(id);
        if (stage.is_changable_to_dream_stage == 1)
            anyChangeable = true;
        // The flag keeps the rule to the first infinite-trial row in table order; later rows of
        // that type may be set otherwise.
        if (type == StageType::InfiniteTrial && !infiniteTrialSeen) {
            infiniteTrialSeen = true;
            if (stage.is_continuous_battle != 1)
                c.Row(t, id, "is_continuous_battle",
                      "the infinite trial (the first 3xxx row) must be continuous");
        }
        // A stage that cannot be started is still put through the checks below, so its other
        // faults show up in the same run.
        if (!facts.IsReachable(id)) {
            c.Row(t, id, "required_cleared_stage_id_to_unlock",
                  "the stage can never be started: it is not listed on stage select, or it "
                  "needs a stage that can never be cleared");
        }
        if (!facts.FirstOfType(id, MonsterType::Boss))
            c.Row(t, id, "id", "the stage has no Boss (the last wave needs one)");
        // Wave indexes start at 0 and the last wave belongs to the boss, so the loop stops one
        // short. With wave_count 5 the waves 0 to 3 each need a Mob; with wave_count 1 none is
        // needed.
        for (std::int32_t wave = 0; wave < stage.wave_count - 1; ++wave) {
            bool mob = false;
            for (const auto monsterId : facts.MonstersOf(id)) {
                const auto& monster = m.Monster().Get(monsterId);
                const auto& waves = monster.appear_wave_index_list;
                // Rare mobs do not count here: a wave that only a rare mob lists is still
                // reported.
                if (monster.type == static_cast<std::int32_t>(MonsterType::Mob) &&
                    std::find(waves.begin(), waves.end(), wave) != waves.end()) {
                    mob = true;
                }
            }
            if (!mob)
                c.Row(t, id, "wave_count",
                      "wave " + std::to_string(wave) +
                          " has no Mob that lists it in "
                          "appear_wave_index_list");
        }
        // The opposite direction of the check above: there each wave looks for a monster, here
        // each listed wave must exist. With 5 waves, index 4 is the last one allowed and 5 is
        // reported.
        for (const auto monsterId : facts.MonstersOf(id)) {
            for (const auto wave : m.Monster().Get(monsterId).appear_wave_index_list) {
                if (wave < 0 || wave >= stage.wave_count)
                    c.Row("Monster", monsterId, "appear_wave_index_list",
                          "wave " + std::to_string(wave) + " is outside the stage's " +
                              std::to_string(stage.wave_count) + " waves");
            }
        }
        if (facts.FirstOfType(id, MonsterType::RareMob) && !facts.RareMobCanAppear(id)) {
            // The value may be taken without a further test, because the condition has just found
            // a rare mob for the same stage. The rare boss below is handled in the same way.
            c.Row("Monster", *facts.FirstOfType(id, MonsterType::RareMob), "appear_wave_index_list",
                  "the stage's rare mob lists no wave before the boss's, so it never appears");
        }
        if (facts.FirstOfType(id, MonsterType::RareBoss) && stage.is_continuous_battle == 1) {
            c.Row("Monster", *facts.FirstOfType(id, MonsterType::RareBoss), "type",
                  "a rare boss needs a cleared stage, and a continuous stage is never cleared");
        }
        // A stage that can award equipment needs at least one piece for each of the four
        // positions. If stage 1001 is listed by pieces 10002, 20002 and 30002 but by no 4xxxx id,
        // one issue naming Armor is reported.
        if (facts.CanAwardEquipment(id)) {
            for (std::int32_t position = 1; position <= 4; ++position) {
                bool found = false;
                for (const auto& [equipmentId, equipment] : m.Equipment()) {
                    const auto& stages = equipment.appeared_stage_number;
                    if (equipmentId / 10000 == position &&
                        std::find(stages.begin(), stages.end(), id) != stages.end()) {
                        found = true;
                    }
                }
                if (!found)
                    c.Row(t, id, "bonus_equipment_weight",
                          std::string("the stage can award equipment, but no ") +
                              PositionName(position) + " lists it in appeared_stage_number");
            }
        }
        if (facts.CanAwardEgg(id) && !facts.FirstOfType(id, MonsterType::Mob, true)) {
            c.Row(t, id, "bonus_egg_weight",
                  "the stage can award an egg, but none of its Mobs can hatch "
                  "(is_pet_unavailable is 1 for all)");
        }
    }
    // Looked at after the loop, since one marked stage anywhere in the table is enough to need a
    // Dream row, and the fault belongs to no single stage.
    if (anyChangeable && !facts.DreamStageId()) {
        c.File("master/Stage.json",
               "stages are marked is_changable_to_dream_stage, but there is no Dream row (4xxx)");
    }
    if (first && m.GeneralTable().Count() > 0) {
        std::int32_t defaultWeapon = 0;
        // Finds the starting weapon by its position digit. If the list holds none, the value stays
        // 0, which matches no weapon, so the search below leaves nothing out.
        for (const auto id : m.General().default_equipment_id_list) {
            if (id / 10000 == 2)
                defaultWeapon = id;
        }
        bool weapon = false;
        for (const auto& [equipmentId, equipment] : m.Equipment()) {
            const auto& stages = equipment.appeared_stage_number;
            // The starting weapon is left out because the player already has it. A first stage
            // listed by that weapon alone is reported just like one that no weapon lists.
            if (equipmentId / 10000 == 2 && equipmentId != defaultWeapon &&
                std::find(stages.begin(), stages.end(), *first) != stages.end()) {
                weapon = true;
            }
        }
        if (!weapon)
            c.Row("Stage", *first, "id",
                  "the first stage needs a weapon other than the starting one: the tutorial's "
                  "bonus box always holds a new weapon of this stage");
    }
    // A default piece drawn by a bonus box would be a duplicate of what every player owns,
    // and the tutorial's box would then hand out no new weapon to equip.
    if (m.GeneralTable().Count() > 0) {
        for (const auto id : m.General().default_equipment_id_list) {
            // A default id without an equipment row is passed over here, as there is no stage list
            // to look at.
            const auto* equipment = m.Equipment().ByID(id);
            if (equipment && !equipment->appeared_stage_number.empty())
                c.Row("Equipment", id, "appeared_stage_number",
                      "a default piece is owned from the start and must appear in no stage");
        }
    }
}

void CheckPets(Rules& c, const ContentFacts& facts) {
    for (const auto& [id, monster] : c.m.Monster()) {
        // Monsters marked 1 are not listed in the collection, so only the others must be able to
        // hatch. Otherwise the collection would hold an entry that the player can never fill.
        if (monster.is_pet_unavailable != 1 && !facts.CanHatch(id)) {
            c.Row("Monster", id, "is_pet_unavailable",
                  "the pet collection lists it, but no egg can ever hold it: set "
                  "is_pet_unavailable to 1, or let its stage award an egg that can");
        }
    }
    const auto* special = c.m.Monster().ByID(kChallengePetSpecialPictureMonsterId);
    // Needed beside the loop above, which lets a monster marked is_pet_unavailable pass. This pet
    // may not use that way out. If its row is missing, CheckFixedRows reports that.
    if (special && !facts.CanHatch(kChallengePetSpecialPictureMonsterId)) {
        c.Row("Monster", kChallengePetSpecialPictureMonsterId, "is_pet_unavailable",
              "the challenge result has a special picture for this pet, so it must be able to "
              "hatch");
    }
}

void CheckItems(Rules& c) {
    std::size_t food = 0;
    for (const auto& [id, item] : c.m.Item()) {
        // The item type is the ten-thousands part of the id, so items 20001 to 20004 all give 2. A
        // row put into the wrong range would be held to the rules of another type.
        const auto type = static_cast<ItemType>(id / 10000);
        const std::string t = "Item";
        if ((type == ItemType::Cube || type == ItemType::Crystal) && item.limit_of_possession != 0)
            c.Row(t, id, "limit_of_possession",
                  "cubes and crystals must be unlimited (0): bonus boxes and withdrawals add "
                  "them without looking at a limit");
        if (type == ItemType::Ticket && item.limit_of_possession != 0)
            c.Row(t, id, "limit_of_possession",
                  "tickets must be unlimited here (0): the game keeps their own soft limits, and "
                  "videos and rewards add them without looking at this column");
        // Here 0 does not pass as "unlimited" as it does for cubes, crystals and tickets, because
        // the storage shows the limit as the second number.
        if (type == ItemType::Microchip && item.limit_of_possession <= 0)
            c.Row(t, id, "limit_of_possession",
                  "microchips need a limit above 0: the storage shows each chip against it");
        if (type == ItemType::Heal && item.effect_value <= 0)
            c.Row(t, id, "effect_value", "a heal item must restore at least 1 HP");
        if (item.is_tradable == 1) {
            if (item.price_buy <= 0)
                c.Row(t, id, "price_buy", "a tradable item needs a buying price above 0");
            // Equal prices pass: buying at 100 and selling at 100 gains nothing, while selling at
            // 101 would gain a coin each round.
            if (item.price_sell > item.price_buy)
                c.Row(t, id, "price_sell",
                      "selling must not pay more than buying (coins from nothing)");
        }
        // A food is known by its recovery value and not by its id range, so an item of whatever
        // type with a value above 0 takes one of the feed bar's slots.
        if (item.pet_fullness_recover > 0) {
            ++food;
            if (item.limit_of_possession <= 0)
                c.Row(t, id, "limit_of_possession",
                      "a pet food needs a limit above 0: the feed bar shows each food against it");
        }
    }
    // Compared after the loop, when the count is complete. Too few foods are reported as well as
    // too many, and on the file, because no single row is to blame.
    if (food != kFeedablePetItemCount)
        c.File("master/Item.json",
               "exactly " + std::to_string(kFeedablePetItemCount) +
                   " items must feed pets (pet_fullness_recover above 0), not " +
                   std::to_string(food));
}

// One path by which a reward reaches the player.
struct Grant {
    std::string table;
    std::int32_t rowId = 0;
    std::string column;
    bool checked = false;               // the path tests whether the reward still fits
    std::optional<std::int64_t> total;  // most it can ever grant; none = without end
};

// Works in two steps. First it gathers the paths that can hand out an item, a personality or an
// interior, as Grant entries under the reward's id. Then it judges each reward by all of its paths
// together, because two rows that are harmless alone can together exceed a limit. The rules for
// missions and gacha events that need no such gathering follow at the end. A new source of rewards
// must be added to the gathering step, or its grants are missing from the sums.
void CheckRewards(Rules& c, const ContentFacts& facts) {
    const auto& m = c.m;
    // Holds item grants by item id. The maps are ordered, so the issues come out by ascending id
    // on each run.
    std::map<std::int32_t, std::vector<Grant>> items;
    std::map<std::pair<std::int32_t, std::int32_t>, std::vector<Grant>> once;  // type 5 and 7
    // Sorts a grant into the right map. Rewards of other types, such as coins, are dropped here,
    // as they are held to neither a limit nor single ownership. The Grant comes by value because
    // its total is changed before it is stored.
    auto add = [&](std::int32_t type, std::int32_t id, std::int64_t count, Grant grant) {
        if (type == static_cast<std::int32_t>(GlobalRewardType::Item)) {
            // The total arrives as the number of times the path can be used and is turned into
            // pieces here. A shop row that can be traded 3 times for 10 pieces each becomes 30. A
            // path without end stays without a total.
            if (grant.total)
                grant.total = *grant.total * count;
            items[id].push_back(grant);
        } else if (type == static_cast<std::int32_t>(GlobalRewardType::PersonalityAvatar) ||
                   type == static_cast<std::int32_t>(GlobalRewardType::InteriorDeco)) {
            // The total stays a number of times here: these rewards are owned or not owned, so the
            // count of pieces has no meaning for them.
            once[{type, id}].push_back(grant);
        }
    };
    for (const auto& [id, mission] : m.Mission()) {
        // A daily mission comes back, so it grants without end; other missions are counted as
        // paying once. With a reward_count of 5, a daily one keeps no total and another one gets
        // 5.
        const bool daily = mission.group == static_cast<std::int32_t>(MissionGroup::Daily);
        add(mission.reward_type, mission.reward_id, mission.reward_count,
            {"Mission", id, "reward_id", false,
             daily ? std::nullopt : std::optional<std::int64_t>(1)});
    }
    for (const auto& [id, row] : m.LabShopItem()) {
        // One piece is counted for each purchase, so a purchase_limit of 5 stands for 5 pieces of
        // an item.
        add(row.reward_type, row.reward_id, 1,
            {"LabShopItem", id, "reward_id", false, row.purchase_limit});
        if (!kLabShopRewardTypes.count(row.reward_type))
            c.Row("LabShopItem", id, "reward_type",
                  "the lab shop can only show coins, items, pet slots, gems and ability points");
        if (row.required_gem <= 0)
            c.Row("LabShopItem", id, "required_gem", "must be above 0 (it divides the gems)");
        if (row.purchase_limit <= 0)
            c.Row("LabShopItem", id, "purchase_limit", "a row with limit 0 can never be bought");
    }
    // A tradable_limit_count of 0 means that the row can be traded again and again, so it becomes
    // a grant without a total and not one of zero pieces.
    for (const auto& [id, row] : m.ChallengeTradeShopItem()) {
        add(row.reward_type, row.reward_id, row.reward_count,
            {"ChallengeTradeShopItem", id, "reward_id", false,
             row.tradable_limit_count == 0
                 ? std::nullopt
                 : std::optional<std::int64_t>(row.tradable_limit_count)});
    }
    for (const auto& [id, row] : m.GachaReward()) {
        // Entered as checked, since the gacha tests for room before it grants. The empty total is
        // never added up, because the sums below pass over checked grants.
        add(row.reward_type, row.reward_id, row.count, {"GachaReward", id, "reward_id", true, {}});
        const auto* item = m.Item().ByID(row.reward_id);
        // The test for room asks about a single piece. With a limit of 10 and 9 in stock, a reward
        // of 3 would pass it and end at 12. Items with limit 0 may come in larger numbers.
        if (row.reward_type == static_cast<std::int32_t>(GlobalRewardType::Item) && item &&
            item->limit_of_possession != 0 && row.count != 1) {
            c.Row("GachaReward", id, "count",
                  "an item with a possession limit must come one at a time: the gacha tests "
                  "for room for one");
        }
        if (row.is_tradable_by_gacha_point == 1 && !kGachaTradeRewardTypes.count(row.reward_type))
            c.Row("GachaReward", id, "is_tradable_by_gacha_point",
                  "only items, personalities and interiors can be traded for gacha points");
    }
    for (const auto& [id, monster] : m.Monster()) {
        // A drop_item_id of 0 means that the monster drops nothing. Drops are written to the map
        // directly, as they are always items.
        if (monster.drop_item_id != 0)
            items[monster.drop_item_id].push_back({"Monster", id, "drop_item_id", true, {}});
    }
    for (const auto& [id, item] : m.Item()) {
        // Buying counts as one more source, and as a checked one. It matters below when the same
        // item also comes from a path without a test.
        if (item.is_tradable == 1)
            items[id].push_back({"Item", id, "is_tradable", true, {}});
    }
    for (const auto& [itemId, grants] : items) {
        const auto* item = m.Item().ByID(itemId);
        // Unlimited items cannot overflow. An id without a row has no limit to compare with and is
        // left out as well.
        if (!item || item->limit_of_possession == 0)
            continue;
        // Adds up only the paths that do not test for room. One of them without a total makes the
        // sum meaningless, so that case is kept in a flag of its own.
        std::int64_t unchecked = 0;
        bool unbounded = false;
        bool anyUnchecked = false;
        for (const auto& g : grants) {
            if (g.checked)
                continue;
            anyUnchecked = true;
            if (g.total)
                unchecked += *g.total;
            else
                unbounded = true;
        }
        // If each path tests for room, the limit holds by itself, however many sources there are.
        if (!anyUnchecked)
            continue;
        for (const auto& g : grants) {
            // A checked source beside an unchecked one is reported whatever the sums say: it can
            // fill the stock up to the limit, and the next unchecked grant would then go above it.
            if (g.checked) {
                // The issue goes to the row of the checked source, while the unchecked rows are
                // reported only if they break the limit by themselves.
                c.Row(g.table, g.rowId, g.column,
                      "item " + std::to_string(itemId) +
                          " has a possession limit and is also granted without a test for room "
                          "(missions, lab shop, trade shop); give it one source only");
            } else if (unbounded || unchecked > item->limit_of_possession) {
                // Example with limit 10: a mission paying 4 and a shop row worth 5 make 9 and
                // pass; with a shop row worth 7 the sum is 11, and both rows are reported. A sum
                // equal to the limit passes.
                c.Row(g.table, g.rowId, g.column,
                      "item " + std::to_string(itemId) + " can be granted " +
                          (unbounded ? std::string("without end")
                                     : std::to_string(unchecked) + " times") +
                          " without a test for room, above its limit " +
                          std::to_string(item->limit_of_possession));
            }
        }
    }
    // Personalities and interiors are keyed by type and id together, because the two tables number
    // their rows separately and the same id can occur in both.
    for (const auto& [key, grants] : once) {
        const auto [type, id] = key;
        const bool personality =
            type == static_cast<std::int32_t>(GlobalRewardType::PersonalityAvatar);
        // The starting set is a list of ids for personalities and the single id 0 for interiors. A
        // reward from it is reported for each of its sources, checked or not.
        const bool owned = personality ? std::find(std::begin(kDefaultPersonalityIds),
                                                   std::end(kDefaultPersonalityIds),
                                                   id) != std::end(kDefaultPersonalityIds)
                                       : id == kDefaultInteriorId;
        std::size_t unchecked = 0;
        for (const auto& g : grants) {
            if (owned)
                c.Row(g.table, g.rowId, g.column,
                      std::string(personality ? "personality " : "interior ") + std::to_string(id) +
                          " is owned by every new player");
            if (!g.checked) {
                ++unchecked;
                // A path without an ownership test may run exactly once. A daily mission has no
                // total and a shop row with a limit of 2 could pay twice, so both are reported.
                if (!g.total || *g.total != 1)
                    c.Row(g.table, g.rowId, g.column,
                          "a personality or an interior can be granted once only; this path "
                          "can grant it again");
            }
        }
        // One unchecked path is fine as the only source. With a second source the player may
        // already own the reward when the unchecked path pays it, so each of the sources gets an
        // issue. Several checked sources may stand side by side.
        if (unchecked > 0 && grants.size() > 1) {
            for (const auto& g : grants) {
                c.Row(g.table, g.rowId, g.column,
                      std::string(personality ? "personality " : "interior ") + std::to_string(id) +
                          " is granted without an ownership test here and has another source "
                          "as well");
            }
        }
    }
    // Missions that can be achieved and whose rewards count.
    for (const auto& [id, mission] : m.Mission()) {
        const std::string t = "Mission";
        const auto type = static_cast<MissionType>(mission.mission_type);
        if (type == MissionType::CompleteDailyMission &&
            mission.group != static_cast<std::int32_t>(MissionGroup::Daily))
            c.Row(t, id, "group", "the complete-daily mission (type 7) belongs to the daily group");
        if (mission.target_progress <= 0)
            c.Row(t, id, "target_progress", "must be above 0");
        // A target stage without a row is not reported here; this rule is about stages that exist
        // and still can never be cleared.
        if (type == MissionType::ClearStageFlag) {
            if (m.Stage().Exist(mission.target_id) && !facts.CanBeCleared(mission.target_id))
                c.Row(t, id, "target_id",
                      "stage " + std::to_string(mission.target_id) + " can never be cleared");
        } else if (mission.target_id != 0) {
            // Types other than ClearStageFlag are counted under target 0, so a mission with
            // another target would never make progress.
            c.Row(t, id, "target_id", "this mission type counts at target 0 only");
        }
        const auto reward = static_cast<GlobalRewardType>(mission.reward_type);
        // The two reward types named here are owned once and have no amount, so their reward_count
        // may be 0.
        if (reward != GlobalRewardType::PersonalityAvatar &&
            reward != GlobalRewardType::InteriorDeco && mission.reward_count <= 0)
            c.Row(t, id, "reward_count", "must be above 0");
        // A chain of display prerequisites must end: a loop hides its missions for good.
        std::set<std::int32_t> seen{id};
        std::vector<std::int32_t> todo = mission.required_achieved_mission_id_list_for_display;
        while (!todo.empty()) {
            const auto next = todo.back();
            todo.pop_back();
            // Must come before the test against the visited ids. The mission's own id is in that
            // set from the start, so in the other order the loop would be passed over in silence.
            if (next == id) {
                c.Row(t, id, "required_achieved_mission_id_list_for_display",
                      "the display prerequisites lead back to this mission");
                break;
            }
            // Visiting an id once only is what ends the walk when it runs into a loop that does
            // not contain this mission. The members of that loop are reported on their own turn.
            if (!seen.insert(next).second)
                continue;
            // A prerequisite without a row has nothing to follow, so that branch ends here.
            if (const auto* other = m.Mission().ByID(next)) {
                for (const auto more : other->required_achieved_mission_id_list_for_display)
                    todo.push_back(more);
            }
        }
    }
    // Gacha: every rarity that can be drawn has something to draw.
    for (const auto& [eventId, event] : m.GachaEvent()) {
        if (event.gem_cost_per_once <= 0)
            c.Row("GachaEvent", eventId, "gem_cost_per_once", "must be above 0");
        for (std::size_t i = 0; i < event.rarity_weight_list.size(); ++i) {
            // A weight of 0 or less means that the rarity is not drawn, so it may be without
            // rewards.
            if (event.rarity_weight_list[i] <= 0)
                continue;
            // The list is read by position: the weight at index 0 belongs to rarity 1, the one at
            // index 2 to rarity 3.
            const auto rarity = static_cast<std::int32_t>(i) + 1;
            bool any = false;
            for (const auto& [id, row] : m.GachaReward()) {
                if (row.gacha_event_id == eventId && row.displayed_rarity == rarity)
                    any = true;
            }
            if (!any)
                c.Row("GachaEvent", eventId, "rarity_weight_list",
                      "rarity " + std::to_string(rarity) +
                          " can be drawn but the event has no reward of it");
        }
    }
}

void CheckChallenge(Rules& c) {
    const auto& m = c.m;
    const auto ids = m.ChallengeFloor().Ids();
    // The ids are put into a set to have them sorted, so that the last one is the highest floor,
    // and to look up each floor number below.
    std::set<std::int32_t> floors(ids.begin(), ids.end());
    const std::int32_t highest = floors.empty() ? 0 : *floors.rbegin();
    // Finds gaps up to the highest floor: with rows 1, 2 and 4, floor 3 is reported. Without rows
    // the highest is 0 and the loop does not run, so an empty table raises no issue here.
    for (std::int32_t floor = 1; floor <= highest; ++floor) {
        if (!floors.count(floor))
            c.File("master/ChallengeFloor.json", "floor " + std::to_string(floor) +
                                                     " has no row; a run climbs 1, 2, 3, ... up "
                                                     "to the highest floor");
    }
    for (const auto& [id, floor] : m.ChallengeFloor()) {
        if (floor.bonus_shop_item_list.size() != kBonusShopItemCount)
            c.Row("ChallengeFloor", id, "bonus_shop_item_list",
                  "must offer exactly " + std::to_string(kBonusShopItemCount) + " bonuses, not " +
                      std::to_string(floor.bonus_shop_item_list.size()));
        // A floor needs its own monster of each type, and one that stands on another floor does
        // not help. A floor with the types 1, 2 and 4 gets one issue, for type 3.
        for (std::int32_t type = 1; type <= kChallengeMonsterTypeCount; ++type) {
            bool found = false;
            for (const auto& [monsterId, monster] : m.ChallengeMonster()) {
                if (monster.floor == id && monster.type == type)
                    found = true;
            }
            if (!found)
                c.Row("ChallengeFloor", id, "id",
                      "the floor has no ChallengeMonster of type " + std::to_string(type) +
                          " (weak mob, strong mob, rare mob and boss are all drawn)");
        }
    }
    // The lanes stand a monster on the base of its kind: weak (1), rare (2) or boss (3).
    for (const auto& [id, monster] : m.ChallengeMonster()) {
        const MonsterSettingData* visual = m.Monster().ByID(monster.visual_monster_id);
        // The type that counts is that of the Monster row whose picture is shown, not the type of
        // the ChallengeMonster row itself. A visual id without a row is left out here.
        if (visual && (visual->type < 1 || visual->type > kLaneBaseMonsterTypeCount))
            c.Row("ChallengeMonster", id, "visual_monster_id",
                  "shows Monster " + std::to_string(monster.visual_monster_id) + " of type " +
                      std::to_string(visual->type) +
                      ", which has no lane base (the lanes show types 1 to 3)");
    }
    for (const auto& [id, level] : m.ChallengePointRushLevel()) {
        // At 100 percent each round would be followed by another one. 99 is the highest value that
        // can still come to an end.
        if (level.continuation_percent >= 100)
            c.Row("ChallengePointRushLevel", id, "continuation_percent",
                  "must stay below 100, or the rush never ends");
        if (level.minimum_guaranteed_count < 1)
            c.Row("ChallengePointRushLevel", id, "minimum_guaranteed_count",
                  "must be at least 1, or a rush can pay nothing");
    }
    for (const auto& [id, ability] : m.ChallengeAbility()) {
        // An effect type that is in no set is not reported here: this rule only covers known types
        // that stand in the wrong table. The bonuses below are treated alike.
        if (kAllEffectTypes.count(ability.effect_type) &&
            !kAbilityEffectTypes.count(ability.effect_type))
            c.Row("ChallengeAbility", id, "effect_type",
                  "no figure reads this effect type from abilities (it works as a run bonus only)");
    }
    for (const auto& [id, bonus] : m.ChallengeBonus()) {
        if (kAllEffectTypes.count(bonus.effect_type) && !kBonusEffectTypes.count(bonus.effect_type))
            c.Row(
                "ChallengeBonus", id, "effect_type",
                "no figure reads this effect type from run bonuses (it works as an ability only)");
        if (bonus.price < 0)
            c.Row("ChallengeBonus", id, "price", "must not be negative");
    }
    // Runs over the types the code knows and not over those the tables use, so a type needs its
    // icon row even before an ability or a bonus has it.
    for (const auto type : kAllEffectTypes) {
        if (!m.ChallengeContinuousEffectType().Exist(type))
            c.File("master/ChallengeContinuousEffectType.json",
                   "effect type " + std::to_string(type) + " has no row (its icon)");
    }
    for (const auto& [id, item] : m.ChallengeTradeShopItem()) {
        if (item.price_base < 0 || item.price_increased_per_one < 0)
            c.Row("ChallengeTradeShopItem", id, "price_base", "prices must not be negative");
    }
}

// Keeps empty parts, which the callers need for counting: "3#2#" gives "3", "2" and an empty text,
// and an empty input gives one empty part. Joining the parts with the separator gives the input
// back.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    for (const char ch : text) {
        if (ch == separator) {
            parts.push_back(part);
            part.clear();
        } else {
            part += ch;
        }
    }
    parts.push_back(part);
    return parts;
}

// Accepts digits with an optional minus in front. A lone "-", a plus sign, spaces and a decimal
// point are refused. The stage checks ask this before they call std::stoi, which throws on a text
// without a number.
bool IsInteger(const std::string& text) {
    if (text.empty())
        return false;
    std::size_t i = text[0] == '-' ? 1 : 0;
    if (i == text.size())
        return false;
    for (; i < text.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return false;
    }
    return text.size() <= 10;
}

// Accepts "#FF8800" with 7 characters and "#FF8800CC", with alpha, with 9. Upper and lower case
// are both fine, short forms of three digits are not.
bool IsHexColour(const std::string& text) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#')
        return false;
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(text[i])))
            return false;
    }
    return true;
}

// The link tags of a story message that steer its typing: "$seconds" sets the pace from
// the first character of the link's text on, "#true" / "#false" allow or forbid
// completing the message early. Checked as the typewriter reads them: shown characters
// are counted without markup, line feeds included.
void CheckStoryTags(Rules& c, const std::string& t, std::int32_t id, const std::string& column,
                    const std::string& text) {
    struct Link {
        std::string id;
        int first = -1;  // first shown character of its text
    };
    // Filled in the order in which the links open in the text, which the test for a remaining
    // #false at the end depends on.
    std::vector<Link> links;
    int shown = 0;
    bool inLink = false;
    // The step has no fixed size: a tag moves the index past its closing bracket, other text moves
    // it by one byte.
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '<') {
            const auto close = text.find('>', i);
            // A "<" that is never closed is no tag and falls through to the counting below, as a
            // character the player sees.
            if (close != std::string::npos) {
                std::string tag = text.substr(i + 1, close - i - 1);
                // Tags are recognised without regard to case, but the value of a link is cut from
                // the unchanged text, so issues quote it as it was written.
                std::string lower = tag;
                for (char& ch : lower)
                    ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
                if (lower.rfind("link=", 0) == 0) {
                    std::string value = tag.substr(5);
                    // Quotes are removed only as a matching pair, so <link="$0.1">, <link='$0.1'>
                    // and <link=$0.1> all give $0.1.
                    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                        value.back() == value.front())
                        value = value.substr(1, value.size() - 2);
                    // The position is still open at this point. It is set when the next shown
                    // character is met inside the link, and stays -1 if none comes.
                    links.push_back({value, -1});
                    inLink = true;
                    i = close + 1;
                    continue;
                }
                if (lower == "/link") {
                    inLink = false;
                    i = close + 1;
                    continue;
                }
                // Between these tags markup is shown as plain text, so each character counts,
                // brackets included. Without the closing tag this holds to the end of the message.
                // The 10 is the length of "</noparse>".
                if (lower == "noparse") {
                    const auto end = text.find("</noparse>", close);
                    const std::size_t stop = end == std::string::npos ? text.size() : end;
                    for (std::size_t k = close + 1; k < stop; ++k)
                        shown += (static_cast<unsigned char>(text[k]) & 0xC0) != 0x80 ? 1 : 0;
                    i = end == std::string::npos ? text.size() : end + 10;
                    continue;
                }
                // These tags only change the look and add nothing to the count. Another tag in
                // angle brackets is not in the list and is counted as text, beginning with its
                // "<".
                const bool known = lower.rfind("color", 0) == 0 || lower.rfind("/color", 0) == 0 ||
                                   lower.rfind("size", 0) == 0 || lower.rfind("/size", 0) == 0 ||
                                   lower.rfind("#", 0) == 0;
                if (known) {
                    i = close + 1;
                    continue;
                }
            }
        }
        // In UTF-8 the second and later bytes of a character have the form 10xxxxxx. Leaving them
        // out counts characters and not bytes, so a Japanese letter of three bytes adds 1.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            // Stored before the count goes up, so positions start at 0. In Hi<link=$0.1>yo</link>
            // the "H" is 0 and the "i" is 1, so the link gets position 2.
            if (inLink && !links.empty() && links.back().first < 0)
                links.back().first = shown;
            ++shown;
        }
        ++i;
    }
    std::set<int> speedAt, skipAt;
    bool forbidden = false;  // a #false not yet followed by a #true
    for (const auto& link : links) {
        const bool speed = !link.id.empty() && link.id[0] == '$';
        const bool skip = !link.id.empty() && link.id[0] == '#';
        // Links with another first character, or with an empty value, do not steer the typing and
        // are left alone.
        if (!speed && !skip)
            continue;
        if (link.first < 0) {
            c.Row(t, id, column,
                  "the tag <link=" + link.id + "> has no text, so it steers nothing");
            continue;
        }
        if (speed) {
            const std::string number = link.id.substr(1);
            double seconds = -1;
            // The first character after the "$" must be a digit. std::stod by itself would also
            // take a sign, leading spaces or words such as "inf". So "$0.5" is accepted, "$.5" and
            // "$-1" are not.
            const bool digits =
                !number.empty() && std::isdigit(static_cast<unsigned char>(number[0]));
            try {
                std::size_t used = 0;
                seconds = digits ? std::stod(number, &used) : -1;
            } catch (const std::exception&) {
                // A number too large for a double makes std::stod throw. The value -1 then leads
                // to the same issue as a missing number.
                seconds = -1;
            }
            if (seconds < 0 || seconds > 2)
                c.Row(t, id, column,
                      "the speed tag <link=" + link.id + "> must give 0 to 2 seconds a character");
            if (!speedAt.insert(link.first).second)
                c.Row(t, id, column,
                      "two speed tags start at character " + std::to_string(link.first));
        } else {
            std::string word = link.id.substr(1);
            for (char& ch : word)
                ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            if (word != "true" && word != "false") {
                c.Row(t, id, column, "the tag <link=" + link.id + "> must be #true or #false");
                continue;
            }
            // The last valid tag decides. "#false" followed by "#true" ends with false and passes;
            // "#true" followed by "#false" leaves it set and is reported below. A misspelt word
            // has left the loop before and changes nothing.
            forbidden = word == "false";
            if (!skipAt.insert(link.first).second)
                c.Row(t, id, column,
                      "two #true/#false tags start at character " + std::to_string(link.first));
        }
    }
    if (forbidden)
        c.Row(t, id, column,
              "a #false tag has no later #true in its message, so every later message could "
              "not be completed early either");
}

// The sound and music clips the stories name, from the sound recipes beside the tables.
// The "name" values of a content file (none when it is absent).
std::set<std::string> NamesIn(Rules& c, const std::string& file) {
    std::set<std::string> names;
    IMasterDataSource& source = c.m.Source();
    // An absent file is no issue: the set stays empty, and CheckStoryStage then leaves out the
    // check that would need it.
    if (!source.Exists(file))
        return names;
    const std::string text = source.ReadText(file);
    // Searches the plain text and does not parse the JSON. The quotes are part of the search, so a
    // key such as "filename" does not match. From "name": "se_1" it takes se_1.
    for (std::size_t at = text.find("\"name\""); at != std::string::npos;
         at = text.find("\"name\"", at + 1)) {
        const auto open = text.find('"', text.find(':', at) + 1);
        const auto close = text.find('"', open + 1);
        if (open != std::string::npos && close != std::string::npos)
            names.insert(text.substr(open + 1, close - open - 1));
    }
    return names;
}

std::set<std::string> ClipNames(Rules& c) {
    return NamesIn(c, "audio/sounds.json");
}

// Plays a story's rows the way the story view does, tracking who is on stage.
void CheckStoryStage(Rules& c, const std::string& tag, const Datatable<StorySettingData>& story) {
    const std::string t = "story_" + tag;
    // Carries over from row to row, so the rows must be taken in table order. Within a row the
    // order is commands, leaving, skins, moves, appearing, highlight. A character can therefore
    // leave and return in one row, and one who appears can be highlighted there, but not moved
    // before the next row.
    std::set<std::int32_t> onStage;
    bool finished = false;
    const std::set<std::string> clips = ClipNames(c);
    // Voices come in downloaded bundles, one per voice, named in bundles/recipe.json.
    const std::set<std::string> bundles = NamesIn(c, "bundles/recipe.json");
    for (const auto& [id, line] : story) {
        CheckStoryTags(c, t, id, "message_ja", line.message_ja);
        CheckStoryTags(c, t, id, "message_en", line.message_en);
        // Only the first row after the end is reported. The loop stops there, since the rows
        // behind it would all have the same fault.
        if (finished) {
            c.Row(t, id, "id",
                  "an earlier row finishes the story (command f), so this row never shows");
            break;
        }
        for (std::size_t i = 0; i < line.pre_command_list.size(); ++i) {
            // The loop goes on after a faulty command, so one row can report several.
            const auto& code = line.pre_command_list[i];
            // The three command lists run side by side by index and may differ in length. A
            // missing parameter counts as empty, which the commands that need one report below; a
            // missing duration counts as 0.
            const std::string param =
                i < line.pre_command_param_list.size() ? line.pre_command_param_list[i] : "";
            const auto duration = i < line.pre_command_duration_millisec_list.size()
                                      ? line.pre_command_duration_millisec_list[i]
                                      : 0;
            if (duration < 0)
                c.Row(t, id, "pre_command_duration_millisec_list",
                      "durations must not be negative");
            if (code == "b" || code == "s" || code == "e" || code == "m") {
                if (!IsInteger(param))
                    c.Row(t, id, "pre_command_param_list",
                          "command " + code + " needs an integer parameter, not '" + param + "'");
                else if ((code == "e" || code == "m") && !clips.empty() &&
                         !clips.count((code == "e" ? "se_" : "bgn_") + param))
                    c.Row(t, id, "pre_command_param_list",
                          "command " + code + " plays " + (code == "e" ? "se_" : "bgn_") + param +
                              ", which audio/sounds.json does not make");
            } else if (code == "v") {
                // The parameter is the name of the voice's bundle and need not be a number.
                // Without names from the recipe there is nothing to compare with, so the check is
                // left out.
                if (!bundles.empty() && !bundles.count(param))
                    c.Row(t, id, "pre_command_param_list",
                          "command v plays the voice " + param +
                              ", which is no bundle of bundles/recipe.json");
            } else if (code == "c" || code == "f") {
                if (!IsHexColour(param))
                    c.Row(t, id, "pre_command_param_list",
                          "command " + code + " needs a colour #RRGGBB or #RRGGBBAA, not '" +
                              param + "'");
                // The story counts as finished even if the colour is wrong, so a bad parameter
                // does not hide a row that follows the end.
                if (code == "f")
                    finished = true;
            } else if (code == "j") {
                const auto parts = Split(param, '#');
                // The number of parts is tested first, because the later tests index into them.
                // std::stoi in the next branch is reached only with three integer parts.
                if (parts.size() != 3 || !IsInteger(parts[0]) || !IsInteger(parts[1]) ||
                    !IsInteger(parts[2])) {
                    c.Row(t, id, "pre_command_param_list",
                          "command j needs 'id#x#y', not '" + param + "'");
                } else if (!onStage.count(std::stoi(parts[0]))) {
                    // Commands come before the appear list, so a character must have come on stage
                    // in an earlier row to be moved here.
                    c.Row(t, id, "pre_command_param_list",
                          "command j moves character " + parts[0] + ", who is not on stage");
                }
            } else if (code != "w" && code != "h") {
                // Commands w and h are known and have no parameter that is checked, so they pass
                // without an issue.
                c.Row(t, id, "pre_command_list", "'" + code + "' is not a story command");
            }
        }
        // The finishing row is not checked further: its stage lists are neither applied nor
        // reported.
        if (finished)
            continue;
        for (const auto who : line.disappear_list) {
            // erase gives the number of removed entries, so 0 shows that the character was not
            // there. One call both tests and updates the stage.
            if (!onStage.erase(who))
                c.Row(t, id, "disappear_list",
                      "character " + std::to_string(who) + " is not on stage");
        }
        for (const auto& entry : line.change_skin_list) {
            const auto parts = Split(entry, '#');
            // The skin is not looked up; only the form of the entry and the character are checked.
            if (parts.size() != 2 || !IsInteger(parts[0]))
                c.Row(t, id, "change_skin_list", "entries are 'id#skin', not '" + entry + "'");
            else if (!onStage.count(std::stoi(parts[0])))
                c.Row(t, id, "change_skin_list", "character " + parts[0] + " is not on stage");
        }
        for (const auto& entry : line.move_list) {
            const auto parts = Split(entry, '#');
            if (parts.size() != 2 || !IsInteger(parts[0]) || !IsInteger(parts[1]))
                c.Row(t, id, "move_list", "entries are 'id#position', not '" + entry + "'");
            else if (!onStage.count(std::stoi(parts[0])))
                c.Row(t, id, "move_list", "character " + parts[0] + " is not on stage");
            else if (std::stoi(parts[1]) < 1 || std::stoi(parts[1]) > 5)
                c.Row(t, id, "move_list", "positions run from 1 to 5, not " + parts[1]);
        }
        for (const auto& entry : line.appear_list) {
            const auto parts = Split(entry, '#');
            // The skin may be empty but its separator may not be missing: "1#5#1001001#3#" has
            // five parts and passes, "1#5#1001001#3" has four and is reported.
            if (parts.size() != 5 || !IsInteger(parts[0]) || !IsInteger(parts[1]) ||
                !IsInteger(parts[2]) || !IsInteger(parts[3])) {
                c.Row(t, id, "appear_list",
                      "entries are 'id#skeleton type#skeleton id#position#skin', not '" + entry +
                          "'");
                // The parts cannot be read as numbers, so the character does not enter the stage.
                // Later lines that use it are then reported too.
                continue;
            }
            const auto who = std::stoi(parts[0]);
            const auto type = std::stoi(parts[1]);
            const auto position = std::stoi(parts[3]);
            if (type < 1 || type > 5)
                c.Row(t, id, "appear_list", "skeleton types run from 1 to 5, not " + parts[1]);
            if (position < 1 || position > 5)
                c.Row(t, id, "appear_list", "positions run from 1 to 5, not " + parts[3]);
            // The third part is a Monster id for skeleton type 5 only. For the other types it is
            // not looked up.
            if (type == 5 && !c.m.Monster().Exist(std::stoi(parts[2])))
                c.Row(t, id, "appear_list", "monster " + parts[2] + " has no row");
            // insert tells whether the character was new. After an issue with type or position the
            // character still enters, so that one fault does not cause further ones in the rows
            // below.
            if (!onStage.insert(who).second)
                c.Row(t, id, "appear_list",
                      "character " + std::to_string(who) + " is already on stage");
        }
        // Comes after the appear list, so a character that enters in this row may be highlighted
        // at once.
        for (const auto who : line.highlight_list) {
            if (!onStage.count(who))
                c.Row(t, id, "highlight_list",
                      "character " + std::to_string(who) + " is not on stage");
        }
    }
}

void CheckStories(Rules& c) {
    // This story is needed by name, so a missing one is an issue here. The loop at the end only
    // sees the stories that are present.
    const auto* begin = c.m.GetStory(kChallengeStoryTag);
    if (!begin) {
        c.File("manifest.json", std::string("the story '") + kChallengeStoryTag +
                                    "' that every challenge run plays has no file");
    } else {
        // Collected over all rows: the two languages may name the pet in different rows, but each
        // must do so at least once.
        bool ja = false;
        bool en = false;
        for (const auto& [id, line] : *begin) {
            ja = ja || line.message_ja.find(kPetNamePlaceholder) != std::string::npos;
            en = en || line.message_en.find(kPetNamePlaceholder) != std::string::npos;
        }
        if (!ja || !en)
            c.File("story/story_" + std::string(kChallengeStoryTag) + ".json",
                   std::string("the story never names the run's pet with ") + kPetNamePlaceholder +
                       " in " + (ja ? "English" : "Japanese"));
    }
    // Runs over each loaded story, the challenge one included. The stage is local to
    // CheckStoryStage, so every story starts with nobody on it.
    for (const auto& [tag, story] : c.m.StoryDic())
        CheckStoryStage(c, tag, story);
}

}  // namespace

// Puts the checks into the validator under the names given here. The lambdas capture nothing and
// build their helpers on each run, so nothing is kept between two validations. A new Check
// function takes effect only once it is called from here.
void ContentRuleChecks::RegisterAll() {
    MasterDataValidator::Register("content: fixed rows",
                                  [](const MasterData& m, ValidationReport& r) {
                                      Rules c(m, r);
                                      CheckFixedRows(c);
                                  });
    MasterDataValidator::Register("content: stages and pets",
                                  [](const MasterData& m, ValidationReport& r) {
                                      Rules c(m, r);
                                      // Built from the data that is being validated and shared by
                                      // the two checks of this group. The group for items and
                                      // rewards builds its own, so neither group relies on the
                                      // other having run.
                                      const ContentFacts facts(m);
                                      CheckStages(c, facts);
                                      CheckPets(c, facts);
                                  });
    MasterDataValidator::Register("content: items and rewards",
                                  [](const MasterData& m, ValidationReport& r) {
                                      Rules c(m, r);
                                      const ContentFacts facts(m);
                                      CheckItems(c);
                                      CheckRewards(c, facts);
                                  });
    MasterDataValidator::Register("content: challenge",
                                  [](const MasterData& m, ValidationReport& r) {
                                      Rules c(m, r);
                                      CheckChallenge(c);
                                  });
    // Passed without a lambda, because Run takes the data and the report directly and needs no
    // Rules object from here.
    MasterDataValidator::Register("content: avatar and tickets", ServiceContentChecks::Run);
    MasterDataValidator::Register("content: stories", [](const MasterData& m, ValidationReport& r) {
        Rules c(m, r);
        CheckStories(c);
    });
}

}  // namespace quorbit
