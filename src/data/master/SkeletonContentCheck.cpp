/*
 * Compares the skeleton files in a folder with the animation, event and skin names the game relies
 * on, and records each mismatch in a ValidationReport. Checker walks a fixed table of
 * expectations, loads each skeleton in turn and looks the names up in it; for the avatar and the
 * monster it also builds skin names from master-data rows. A wrong fixed name is reported against
 * the skeleton file, a wrong derived name against the row it came from. A mismatch does not stop
 * the walk, so one run gathers problems from several files.
 */
#include "data/master/SkeletonContentCheck.h"

#include <filesystem>
#include <set>
#include <vector>

#include "data/master/MasterData.h"
#include "data/master/MasterDataEnums.h"
#include "data/master/MasterDataValidator.h"
#include "data/master/ValidationReport.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonDataException.h"

namespace quorbit {
namespace {

// What each skeleton file must hold for the code that plays it. The names are those the
// screens and SkeletonExtension use.
struct Expectation {
    // The skeleton's name without its extension; FileName adds ".json". Run also compares it with
    // "avatar" and "monster" to choose the row-based checks, so renaming those entries would
    // silently drop them.
    const char* file;
    std::vector<const char*> animations;
    std::vector<const char*> events;
    // Fixed skin names only. Skins whose names contain an id are built from the master data in
    // CheckAvatarSkins and CheckMonsterSkins, which is why the avatar and monster lists are empty.
    std::vector<const char*> skins;
};

// The table is built on the first call and shared afterwards, so callers may keep the reference.
const std::vector<Expectation>& Expectations() {
    static const std::vector<Expectation> list = {
        // The avatar and the player's double in battle.
        {"avatar", {"wait", "move_to_attack", "move_to_wait", "lose"}, {}, {}},
        // Monsters, and pets in the challenge (the reverse moves).
        {"monster",
         {"wait", "move_to_attack", "move_to_wait", "move_to_attack_reverse",
          "move_to_wait_reverse"},
         {},
         {}},
        {"egg", {"shake"}, {}, {}},
        {"gacha_draw", {"gacha_1", "gacha_2", "gacha_3"}, {"formula", "bubble"}, {}},
        {"shop_clerk", {}, {}, {"face_1", "face_2", "face_3"}},
        {"lab_clerk", {}, {}, {"face_1", "face_2", "face_3"}},
        {"library_mascot", {}, {}, {"face_1", "face_2", "face_3"}},
        // The exploration screen's boost rush and the effects around a pet that is back.
        {"effect_boost", {"BoostAnimation"}, {}, {}},
        {"effect_exploration_finish", {"loop"}, {}, {}},
    };
    return list;
}

// The position comes from the id's leading digits, but the whole id goes into the name: 20015 is
// looked up as position 20015 / 10000 = 2, and its skin is "<part>/<part>_20015".
std::string EquipmentSkin(std::int32_t id) {
    const char* part = nullptr;
    switch (static_cast<EquipmentPosition>(id / 10000)) {
        case EquipmentPosition::Helm:
            part = "helm";
            break;
        case EquipmentPosition::Weapon:
            part = "weapon";
            break;
        case EquipmentPosition::Shield:
            part = "shield";
            break;
        case EquipmentPosition::Armor:
            part = "armor";
            break;
        default:
            // An empty name means that the position has no skin part here; CheckAvatarSkins skips
            // such rows.
            return {};
    }
    return std::string(part) + "/" + part + "_" + std::to_string(id);
}

// The thousands of the id name the skin's folder: 12034 gives "12/monster_12034". An id below 1000
// lands in folder "0".
std::string MonsterSkin(std::int32_t id) {
    return std::to_string(id / 1000) + "/monster_" + std::to_string(id);
}

// Holds references to the master data and the report, so both must outlive it; the folder is
// copied.
class Checker {
public:
    Checker(const MasterData& m, const std::string& folder, ValidationReport& r)
        : _m(m), _folder(folder), _r(r) {}

    void Run() {
        // Stopping here gives one issue for the folder instead of a failed load for every entry of
        // the table.
        if (!std::filesystem::is_directory(_folder)) {
            _r.AddFileIssue(_folder, "the skeleton folder is missing");
            return;
        }
        for (const Expectation& e : Expectations()) {
            const auto data = Load(e.file);
            // Load has already reported the failure, and the checks below dereference the data.
            if (!data)
                continue;
            for (const char* a : e.animations) {
                if (!data->FindAnimation(a))
                    Issue(e.file, std::string("has no animation \"") + a + "\"");
            }
            for (const char* ev : e.events)
                CheckEvent(*data, e.file, ev);
            for (const char* s : e.skins) {
                if (!data->FindSkin(s))
                    Issue(e.file, std::string("has no skin \"") + s + "\"");
            }
            // The conversion to std::string makes this compare characters; comparing two const
            // char* would compare addresses.
            if (std::string(e.file) == "avatar")
                CheckAvatarSkins(*data);
            if (std::string(e.file) == "monster")
                CheckMonsterSkins(*data);
        }
    }

private:
    std::string FileName(const std::string& skeleton) const { return skeleton + ".json"; }

    // Turns a SkeletonDataException into a file issue and a null result, so one bad file does not
    // end the run. Exceptions of other types pass through to the caller.
    std::shared_ptr<const engine::SkeletonData> Load(const std::string& skeleton) {
        const std::string path = (std::filesystem::path(_folder) / FileName(skeleton)).string();
        try {
            return engine::SkeletonData::LoadFile(path);
        } catch (const engine::SkeletonDataException& e) {
            _r.AddFileIssue(path, e.what());
            return nullptr;
        }
    }

    // Uses a fixed "art/skeletons/" label rather than _folder, so these messages read the same
    // wherever the files lie. Load reports the real path instead.
    void Issue(const std::string& skeleton, const std::string& message) {
        _r.AddFileIssue("art/skeletons/" + FileName(skeleton), message);
    }

    // The issue is located at the table row, so the skeleton file has to be named in the message,
    // as in: art/skeletons/avatar.json has no skin "head/head_3".
    void RowIssue(const std::string& table, std::int32_t id, const std::string& column,
                  const std::string& skeleton, const std::string& what) {
        ValidationIssue issue =
            _m.RowIssue(table, id, column, "art/skeletons/" + FileName(skeleton) + " " + what);
        _r.Add(std::move(issue));
    }

    // An event passes when it is declared and also keyed in an animation, since a declaration
    // alone never fires. At most one issue is added per event.
    void CheckEvent(const engine::SkeletonData& data, const std::string& skeleton,
                    const char* event) {
        if (!data.HasEvent(event)) {
            Issue(skeleton, std::string("does not declare the event \"") + event + "\"");
            return;
        }
        for (const auto& animation : data.Animations()) {
            for (const auto& key : animation->Events()) {
                // One key anywhere is enough; which animation holds it is not checked.
                if (key.name == event)
                    return;
            }
        }
        Issue(skeleton, std::string("keys the event \"") + event + "\" in no animation");
    }

    // The personalities are read first because the equipment loop needs the complete set of
    // suffixes.
    void CheckAvatarSkins(const engine::SkeletonData& data) {
        // A set, so personalities that share a suffix do not cause the same variant to be reported
        // twice.
        std::set<std::int32_t> suffixes;
        for (const auto* p : _m.Personality().Array()) {
            // Zero means that the personality asks for no variant.
            if (p->equipment_desired_suffix != 0)
                suffixes.insert(p->equipment_desired_suffix);
            const std::string head = "head/head_" + std::to_string(p->spine_head_id);
            if (!data.FindSkin(head))
                RowIssue("Personality", p->id, "spine_head_id", "avatar",
                         "has no skin \"" + head + "\"");
        }
        for (const auto* e : _m.Equipment().Array()) {
            const std::string skin = EquipmentSkin(e->id);
            if (skin.empty())
                continue;  // the tables' own check reports the position
            if (!data.FindSkin(skin)) {
                RowIssue("Equipment", e->id, "id", "avatar", "has no skin \"" + skin + "\"");
                // Without the base skin, its variants are not looked up, which keeps the report to
                // one issue for the row.
                continue;
            }
            // The variant a personality with a suffix asks for first.
            for (const std::int32_t suffix : suffixes) {
                // Suffix 2 turns "<part>/<part>_20015" into "<part>/<part>_20015_2". Each
                // equipment row is tried with every collected suffix, so three suffixes mean three
                // lookups.
                const std::string variant = skin + "_" + std::to_string(suffix);
                if (!data.FindSkin(variant)) {
                    RowIssue("Equipment", e->id, "id", "avatar", "has no skin \"" + variant + "\"");
                }
            }
        }
    }

    void CheckMonsterSkins(const engine::SkeletonData& data) {
        for (const auto* m : _m.Monster().Array()) {
            if (m->is_player_spine == 1)
                continue;  // drawn with the avatar
            const std::string skin = MonsterSkin(m->id);
            if (!data.FindSkin(skin))
                RowIssue("Monster", m->id, "id", "monster", "has no skin \"" + skin + "\"");
        }
    }

    const MasterData& _m;
    std::string _folder;
    ValidationReport& _r;
};

}  // namespace

void SkeletonContentCheck::Run(const MasterData& data, const std::string& skeletonFolder,
                               ValidationReport& report) {
    Checker(data, skeletonFolder, report).Run();
}

void SkeletonContentCheck::Register(const std::string& skeletonFolder) {
    // The folder is captured by value because the validator may call the lambda after the caller's
    // string is gone.
    MasterDataValidator::Register(
        "skeletons",
        [skeletonFolder](const MasterData& m, ValidationReport& r) { Run(m, skeletonFolder, r); });
}

}  // namespace quorbit
