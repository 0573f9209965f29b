/*
 * Checks that the sprites the game finds by an id-based name are listed in the atlas index files
 * of an art folder. Checker goes through the master-data tables, builds the expected name for each
 * row and asks RequireName to look it up. The index files are read on first use by Names and
 * cached for the rest of the run, so tables sharing an atlas cost one read. A missing sprite is
 * reported against its row, an unreadable index once against the file.
 */
#include "data/master/SpriteContentCheck.h"

#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>

#include "data/master/MasterData.h"
#include "data/master/MasterDataValidator.h"
#include "data/master/SettingDataUtil.h"
#include "data/master/ValidationReport.h"

namespace quorbit {
namespace {

namespace fs = std::filesystem;

// Meant for one run over one folder: a cached atlas is not read again, so changes on disk during
// its life go unseen. The master data and the report are held by reference and must outlive it.
class Checker {
public:
    Checker(const MasterData& m, const std::string& folder, ValidationReport& r)
        : _m(m), _folder(folder), _r(r) {}

    void Run() {
        // Without the folder every atlas would fail to open, so a single issue is reported
        // instead.
        if (!fs::is_directory(_folder)) {
            _r.AddFileIssue(_folder, "the art folder is missing");
            return;
        }
        for (const auto* row : _m.Item().Array())
            Require("item_icons", "item_icon_", row->id, "Item", row->id, "id");
        for (const auto* row : _m.Interior().Array()) {
            Require("interiors", "home_bg_", row->id, "Interior", row->id, "id");
            Require("interior_icons", "interior_icon_", row->id, "Interior", row->id, "id");
        }
        for (const auto* row : _m.ChallengeContinuousEffectType().Array()) {
            // The sprite is numbered by icon_type while the issue names the row's id. Rows sharing
            // an icon_type need the same sprite, and each of them is reported if it is missing.
            Require("challenge_effect_icons", "challenge_effect_icon_", row->icon_type,
                    "ChallengeContinuousEffectType", row->id, "icon_type");
        }
        for (const auto* row : _m.ChallengeAbility().Array()) {
            Require("challenge_ability_icons", "challenge_ability_icon_", row->id,
                    "ChallengeAbility", row->id, "id");
        }
        // The run screen shows a rush's closed box and the result its opened one, by level.
        for (const auto* row : _m.ChallengePointRushLevel().Array()) {
            Require("challenge", "point_rush_box_", row->id, "ChallengePointRushLevel", row->id,
                    "id");
            Require("challenge", "point_rush_box_open_", row->id, "ChallengePointRushLevel",
                    row->id, "id");
        }
        // A floor is drawn over its stage's battle background.
        for (const auto* row : _m.ChallengeFloor().Array()) {
            RequireName("stage_bg", BattleBackgroundName(row->visual_stage_id), "ChallengeFloor",
                        row->id, "visual_stage_id");
        }
        for (const auto* row : _m.Monster().Array()) {
            Require("monster_icons", "monster_icon_", row->id, "Monster", row->id, "id");
            if (row->is_player_spine != 1)
                continue;
            // The avatar's icon in each personality (reward icons of personality rewards).
            for (const auto* personality : _m.Personality().Array()) {
                // The prefix already holds the monster id, so monster 5001 with personality 3
                // needs "monster_icon_5001_3". The issue is placed on the personality row, as that
                // is the number which varies here.
                Require("monster_icons", "monster_icon_" + std::to_string(row->id) + "_",
                        personality->id, "Personality", personality->id, "id");
            }
        }
    }

private:
    // The battle screens' background of a stage: the shared picture of its area number for
    // the plain and bug stages, its own for the others.
    static std::string BattleBackgroundName(std::int32_t stageId) {
        // For a plain or bug stage only the last three digits count: 1003 gives
        // "battle_bg_common_3", and so does any other such stage ending in 003. A stage of another
        // type with id 4003 needs "battle_bg_4003".
        const StageType type = SettingDataUtil::CalcStageType(stageId);
        if (type == StageType::Normal || type == StageType::Bug)
            return "battle_bg_common_" + std::to_string(stageId % 1000);
        return "battle_bg_" + std::to_string(stageId);
    }

    void Require(const std::string& atlas, const std::string& prefix, std::int32_t number,
                 const std::string& table, std::int32_t id, const std::string& column) {
        RequireName(atlas, prefix + std::to_string(number), table, id, column);
    }

    void RequireName(const std::string& atlas, const std::string& name, const std::string& table,
                     std::int32_t id, const std::string& column) {
        const std::set<std::string>* names = Names(atlas);
        // Names has already reported the unreadable index; an issue for each row would only repeat
        // it.
        if (!names)
            return;
        if (!names->count(name)) {
            _r.Add(_m.RowIssue(table, id, column,
                               "art/" + atlas + ".atlas.json has no sprite \"" + name + "\""));
        }
    }

    // The sprite names of an atlas index; null (with one issue) when it cannot be read.
    const std::set<std::string>* Names(const std::string& atlas) {
        // An entry without a value marks an index that failed earlier. Returning null for it here
        // keeps the file from being opened and reported again.
        if (const auto it = _atlases.find(atlas); it != _atlases.end())
            return it->second ? &*it->second : nullptr;
        // The empty slot is created before the file is read, so both early returns below leave the
        // failure mark behind. Filling it is the last step.
        std::optional<std::set<std::string>>& slot = _atlases[atlas];
        const fs::path path = fs::path(_folder) / (atlas + ".atlas.json");
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            _r.AddFileIssue(path.string(), "cannot be opened");
            return nullptr;
        }
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        rapidjson::Document doc;
        doc.Parse(text.c_str(), text.size());
        // The order of these tests matters: rapidjson requires an object for HasMember and an
        // existing member for the lookup by name, so each test guards the next.
        if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("sprites") ||
            !doc["sprites"].IsArray()) {
            _r.AddFileIssue(path.string(), "is not an atlas index (no sprites array)");
            return nullptr;
        }
        std::set<std::string> names;
        for (const auto& sprite : doc["sprites"].GetArray()) {
            // Entries without a string name are skipped without an issue of their own. An empty
            // array is still a readable index, and each sprite required from it is then reported
            // as missing.
            if (sprite.IsObject() && sprite.HasMember("name") && sprite["name"].IsString())
                names.insert(sprite["name"].GetString());
        }
        slot = std::move(names);
        // The pointer stays valid while the Checker lives, because std::map does not move its
        // elements when others are added.
        return &*slot;
    }

    const MasterData& _m;
    std::string _folder;
    ValidationReport& _r;
    // Three states per atlas: no entry means not tried yet, an entry without a value means
    // unreadable, and a value holds the sprite names.
    std::map<std::string, std::optional<std::set<std::string>>> _atlases;
};

}  // namespace

void SpriteContentCheck::Register(const std::string& artFolder) {
    // The lambda owns a copy of the folder name, as it can outlive the argument.
    MasterDataValidator::Register(
        "sprites", [artFolder](const MasterData& m, ValidationReport& r) { Run(m, artFolder, r); });
}

void SpriteContentCheck::Run(const MasterData& data, const std::string& artFolder,
                             ValidationReport& report) {
    Checker(data, artFolder, report).Run();
}

}  // namespace quorbit
