// Every sprite, skin, animation and event name that the code and the content can ask
// for exists in the built art. The names follow the screens' look-ups: the atlas
// holder's five atlases, the item-icon provider and its single sprites, equipment icons
// with the personalities' suffixes, battle backgrounds and stage banners by stage,
// the bonus boxes, story backgrounds, and the skeletons' skins and animations.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "ArtTestSupport.h"
#include "src/AtlasIndex.h"
#include "src/SkeletonData.h"

namespace quorbit::art {
namespace {

// The rows of a content table; the documents stay alive for the whole test program.
const rapidjson::Value& Table(const std::string& name) {
    // The map is static and std::map never moves its entries on insert, so a reference handed out
    // for one table stays good while others are loaded. WhatTheGameAsksFor asks for Monster twice,
    // and the second call returns at the IsArray test without opening the file.
    static std::map<std::string, rapidjson::Document> tables;
    auto& doc = tables[name];
    if (doc.IsArray()) return doc;
    std::ifstream in(std::string(QUORBIT_SOURCE_DIR) + "/content/master/" + name + ".json", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    doc.Parse(text.str().c_str());
    // A file that is absent, does not parse or holds something other than an array ends up as an
    // empty array, so GetArray can be called on the result and loops over it run zero times.
    if (!doc.IsArray()) doc.SetArray();
    return doc;
}

// An absent column, or one holding a string, a boolean or a fraction, reads as the fallback. With
// the default of 0 such a row simply fails tests like reward_type == 2 or drop > 0.
int Int(const rapidjson::Value& row, const char* column, int fallback = 0) {
    return row.HasMember(column) && row[column].IsInt() ? row[column].GetInt() : fallback;
}

// Gathers the names first and opens the art only in Missing. The sets make repeats harmless: an
// item named by Item, Mission and a gacha table is stored, searched and reported once.
class Expectations {
public:
    void Sprite(const std::string& atlas, const std::string& name) { _sprites[atlas].insert(name); }
    void Skin(const std::string& skeleton, const std::string& name) { _skins[skeleton].insert(name); }
    void Animation(const std::string& skeleton, const std::string& name) { _animations[skeleton].insert(name); }
    void Event(const std::string& skeleton, const std::string& name) { _events[skeleton].insert(name); }

    std::vector<std::string> Missing() const {
        std::vector<std::string> missing;
        for (const auto& [atlas, names] : _sprites) {
            const auto index = AtlasIndex::Read(test::ArtFolder() + "/" + atlas + ".atlas.json");
            for (const auto& n : names) {
                if (!index.Find(n)) missing.push_back("atlas " + atlas + ": sprite " + n);
            }
        }
        // The three skeleton maps may share keys, so their keys are merged first; a skeleton asked
        // for skins, animations and events is then read once.
        std::set<std::string> skeletons;
        for (const auto* m : {&_skins, &_animations, &_events}) {
            for (const auto& [s, names] : *m) skeletons.insert(s);
        }
        for (const auto& s : skeletons) {
            const SkeletonData data = SkeletonData::Read(test::ArtFolder() + "/skeletons/" + s + ".json");
            // A skeleton of the merged set may be absent from this particular map, and at() throws
            // on an absent key, so count goes first.
            if (_skins.count(s)) {
                for (const auto& n : _skins.at(s)) {
                    if (!data.FindSkin(n)) missing.push_back("skeleton " + s + ": skin " + n);
                }
            }
            if (_animations.count(s)) {
                for (const auto& n : _animations.at(s)) {
                    if (!data.FindAnimation(n)) missing.push_back("skeleton " + s + ": animation " + n);
                }
            }
            if (_events.count(s)) {
                for (const auto& n : _events.at(s)) {
                    if (std::find(data.events.begin(), data.events.end(), n) == data.events.end()) {
                        missing.push_back("skeleton " + s + ": event " + n);
                    }
                }
            }
        }
        return missing;
    }
    // Sums the distinct names of each atlas or skeleton. A name asked of two skeletons, such as
    // "wait" of avatar and monster, counts twice.
    std::size_t Count() const {
        std::size_t n = 0;
        for (const auto* m : {&_sprites, &_skins, &_animations, &_events}) {
            for (const auto& [k, v] : *m) n += v.size();
        }
        return n;
    }

private:
    // The key is an atlas in _sprites and a skeleton in the other three, in both cases the file
    // name without its extension. The shared type lets Missing and Count loop over pointers to the
    // maps.
    std::map<std::string, std::set<std::string>> _sprites, _skins, _animations, _events;
};

Expectations WhatTheGameAsksFor() {
    Expectations e;
    const auto s = [](int v) { return std::to_string(v); };
    // The item-icon provider's single sprites and the element icons (crystals 30001..30006).
    for (const char* n : {"icon_coin", "icon_gem", "icon_ability_point", "icon_pet_slot", "icon_element_empty"}) {
        e.Sprite("ui", n);
    }
    for (const auto& row : Table("Item").GetArray()) e.Sprite("item_icons", "item_icon_" + s(Int(row, "id")));
    for (int element = 1; element <= 6; ++element) e.Sprite("item_icons", "item_icon_" + s(30000 + element));
    // Item rewards anywhere in the tables.
    for (const char* table : {"Mission", "LabShopItem", "ChallengeTradeShopItem", "GachaReward_1", "GachaReward_2"}) {
        for (const auto& row : Table(table).GetArray()) {
            // reward_id is an item id only where reward_type is 2; under another type the same
            // number must not become an item icon's name.
            if (Int(row, "reward_type") == 2) e.Sprite("item_icons", "item_icon_" + s(Int(row, "reward_id")));
        }
    }
    for (const auto& row : Table("Monster").GetArray()) {
        const int drop = Int(row, "drop_item_id");
        // A drop of 0, which is also what an absent column reads as, means no item, so item_icon_0
        // is not asked for.
        if (drop > 0) e.Sprite("item_icons", "item_icon_" + s(drop));
    }
    // The atlas holder.
    for (const auto& row : Table("Interior").GetArray()) {
        e.Sprite("interiors", "home_bg_" + s(Int(row, "id")));
        e.Sprite("interior_icons", "interior_icon_" + s(Int(row, "id")));
    }
    for (const auto& row : Table("ChallengeContinuousEffectType").GetArray()) {
        // The icon follows icon_type, not the row's id, so several effects may share one sprite.
        e.Sprite("challenge_effect_icons", "challenge_effect_icon_" + s(Int(row, "icon_type")));
    }
    for (const auto& row : Table("ChallengeAbility").GetArray()) {
        e.Sprite("challenge_ability_icons", "challenge_ability_icon_" + s(Int(row, "id")));
    }
    std::vector<int> avatarMonsters;
    for (const auto& row : Table("Monster").GetArray()) {
        const int id = Int(row, "id");
        e.Sprite("monster_icons", "monster_icon_" + s(id));
        // The skin's folder is the id without its last three digits: 1005012 gives
        // "1005/monster_1005012".
        e.Skin("monster", s(id / 1000) + "/monster_" + s(id));
        if (Int(row, "is_player_spine") == 1) avatarMonsters.push_back(id);
    }
    // Filled from Personality before the Equipment loop below uses it, so the order of the two
    // loops matters. A suffix of 0 means the personality asks for no variant, and personalities
    // with equal suffixes add one entry.
    std::set<int> suffixes;
    for (const auto& row : Table("Personality").GetArray()) {
        // One icon for each pair of avatar monster and personality: monster 1001001 with
        // personality 2 would need monster_icon_1001001_2. The Monster loop must have filled
        // avatarMonsters by now.
        for (int a : avatarMonsters) e.Sprite("monster_icons", "monster_icon_" + s(a) + "_" + s(Int(row, "id")));
        e.Skin("avatar", "head/head_" + s(Int(row, "spine_head_id")));
        if (Int(row, "equipment_desired_suffix") != 0) suffixes.insert(Int(row, "equipment_desired_suffix"));
    }
    // Indexed by id / 10000, with an empty entry 0 because positions start at 1. Id 20011 gives 2,
    // so its skin is "weapon/weapon_20011". An id must stay below 50000, or the index runs past
    // the last entry.
    const char* positions[] = {"", "helm", "weapon", "shield", "armor"};
    for (const auto& row : Table("Equipment").GetArray()) {
        const int id = Int(row, "id");
        e.Sprite("equipment_icons", "equipment_icon_" + s(id));
        const std::string skin = std::string(positions[id / 10000]) + "/" + positions[id / 10000] + "_" + s(id);
        e.Skin("avatar", skin);
        // A variant is asked for besides the plain name, never in place of it, and for every piece
        // with every suffix: 20011 with suffix 3 needs both equipment_icon_20011_3 and the skin
        // weapon/weapon_20011_3.
        for (int suffix : suffixes) {
            e.Sprite("equipment_icons", "equipment_icon_" + s(id) + "_" + s(suffix));
            e.Skin("avatar", skin + "_" + s(suffix));
        }
    }
    // Backgrounds and banners by stage, the challenge floors' backgrounds too.
    auto stageArt = [&](int stageId) {
        // Types 1 and 2 share art by the number within the type: 1012 and 2012 both give
        // battle_bg_common_12. Other types keep the full id, so 3001 gives battle_bg_3001.
        const int type = stageId / 1000;
        if (type == 1 || type == 2) {
            e.Sprite("stage_bg", "battle_bg_common_" + s(stageId % 1000));
            e.Sprite("stage_banners", "stage_banner_common_" + s(stageId % 1000));
        } else {
            e.Sprite("stage_bg", "battle_bg_" + s(stageId));
            e.Sprite("stage_banners", "stage_banner_" + s(stageId));
        }
    };
    for (const auto& row : Table("Stage").GetArray()) stageArt(Int(row, "id"));
    // A floor has no art of its own number; it borrows that of the stage in visual_stage_id,
    // through the same naming rule.
    for (const auto& row : Table("ChallengeFloor").GetArray()) stageArt(Int(row, "visual_stage_id"));
    for (int box = 1; box <= 5; ++box) {
        e.Sprite("battle", "box_" + s(box) + "_1");
        e.Sprite("battle", "box_" + s(box) + "_2");
    }
    for (const auto& row : Table("ChallengePointRushLevel").GetArray()) {
        e.Sprite("challenge", "point_rush_box_" + s(Int(row, "id")));
    }
    for (const auto& row : Table("GachaEvent").GetArray()) {
        // The banner's name is used as it stands in the table. The type test comes first because
        // GetString may only be called on a string.
        if (row.HasMember("banner_name") && row["banner_name"].IsString()) e.Sprite("gacha", row["banner_name"].GetString());
    }
    // Skeletons: the animations, events and skins the screens play and set.
    for (const char* a : {"wait", "move_to_attack", "move_to_wait", "lose"}) e.Animation("avatar", a);
    for (const char* a : {"wait", "move_to_attack", "move_to_wait", "move_to_attack_reverse", "move_to_wait_reverse"}) {
        e.Animation("monster", a);
    }
    e.Animation("egg", "shake");
    for (const char* who : {"shop_clerk", "lab_clerk", "library_mascot", "apollo", "luna"}) {
        for (const char* f : {"face_1", "face_2", "face_3"}) e.Skin(who, f);
    }
    for (const char* a : {"gacha_1", "gacha_2", "gacha_3"}) e.Animation("gacha_draw", a);
    // Events are looked up in the skeleton's own event list, so this proves that the name exists,
    // not that one of the three animations fires it.
    e.Event("gacha_draw", "formula");
    e.Event("gacha_draw", "bubble");
    e.Animation("effect_level_up", "LevelUpAnimation");
    e.Animation("effect_water", "WaterAnimation");
    e.Animation("effect_holy", "HolyAnimation");
    e.Animation("effect_fire", "FireAnimation");
    e.Animation("effect_boost", "BoostAnimation");
    e.Animation("effect_battle_bonus", "loop");
    e.Animation("effect_exploration_finish", "loop");
    return e;
}

TEST(SpriteNames, EveryNameTheGameAsksForIsInTheArt) {
    const Expectations expected = WhatTheGameAsksFor();
    EXPECT_GT(expected.Count(), 50u);
    const auto missing = expected.Missing();
    std::string list;
    // The names are joined into one message, so a single run shows every gap and not just the
    // first.
    for (const auto& m : missing) list += "\n  " + m;
    EXPECT_TRUE(missing.empty()) << missing.size() << " names are missing:" << list;
}

}  // namespace
}  // namespace quorbit::art
