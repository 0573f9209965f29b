// A scene for skeleton helper tests, a small avatar-and-monster skeleton in our format,
// and the content's master data with the personality rows a test asks for.
#pragma once

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../list/UiListTestSupport.h"
#include "data/master/MasterData.h"
#include "data/master/MasterDataFileSource.h"
#include "engine/skeleton/SkeletonGraphic.h"

namespace quorbit::testing {

// The gaps are used as much as the parts: weapon 20001 has a _2 variant, 20002 only the plain skin
// and 20003 none, and there is no head_9, helm_0 or face_9. The body bone sits at y 40, so its 40
// x 60 part spans y 10 to 70. Tests also rely on the durations, on the order of the animations and
// on formula firing at 0.1 s, so a change here shifts expected values in several files.
inline const char* kCharacterJson = R"({
 "format": "quorbit-skeleton", "version": 1, "name": "character",
 "bones": [{"name": "root"}, {"name": "body", "parent": "root", "y": 40}],
 "slots": [{"name": "body", "bone": "body", "attachment": "body"},
           {"name": "helm", "bone": "body", "attachment": "helm"},
           {"name": "weapon", "bone": "body", "attachment": "weapon"},
           {"name": "head", "bone": "body", "attachment": "head"}],
 "skins": [{"name": "default", "attachments": {"body": {"body": {"region": "body", "width": 40, "height": 60}}}},
  {"name": "weapon/weapon_20001_2", "attachments": {"weapon": {"weapon": {"region": "w20001_2", "width": 10, "height": 10}}}},
  {"name": "weapon/weapon_20001", "attachments": {"weapon": {"weapon": {"region": "w20001", "width": 10, "height": 10}}}},
  {"name": "weapon/weapon_20002", "attachments": {"weapon": {"weapon": {"region": "w20002", "width": 10, "height": 10}}}},
  {"name": "helm/helm_10001", "attachments": {"helm": {"helm": {"region": "h10001", "width": 10, "height": 10}}}},
  {"name": "head/head_7", "attachments": {"head": {"head": {"region": "head7", "width": 10, "height": 10}}}},
  {"name": "2003/monster_2003001", "attachments": {"body": {"body": {"region": "m2003001", "x": 5, "width": 80, "height": 50}}}},
  {"name": "face_1", "attachments": {"head": {"head": {"region": "face1", "width": 10, "height": 10}}}}],
 "events": [{"name": "formula"}],
 "animations": [
   {"name": "wait", "duration": 1, "bones": {"body": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 10}]}}},
   {"name": "move_to_wait", "duration": 0.2, "events": [{"time": 0.1, "name": "formula"}]},
   {"name": "shake", "duration": 0.5},
   {"name": "zero", "duration": 0}]
})";

// The content folder, with some files replaced.
class PatchedContent final : public IMasterDataSource {
public:
    PatchedContent()
        : _base(std::string(QUORBIT_SOURCE_DIR) + "/content", MasterDataFileSource::Form::Plain) {}
    // A replaced text wins; any other path is read from the content folder.
    std::string ReadText(const std::string& path) override {
        const auto it = overrides.find(path);
        return it != overrides.end() ? it->second : _base.ReadText(path);
    }
    // True for a replaced path even if the folder has no such file, in step with ReadText.
    bool Exists(const std::string& path) override {
        return overrides.count(path) || _base.Exists(path);
    }
    // Describes the path as the folder does, also when its text is replaced.
    std::string Describe(const std::string& path) const override { return _base.Describe(path); }

    // Keyed by the path exactly as it is passed to ReadText. LoadPersonalities fills it before
    // moving the source into MasterData::Init, because afterwards it no longer holds the source.
    std::map<std::string, std::string> overrides;

private:
    MasterDataFileSource _base;
};

// GoogleTest builds the fixture anew for each test, so the skeleton data and the personality ids
// start afresh every time.
class SkeletonHelperTest : public UiListTest {
protected:
    void TearDown() override {
        // The master data is global and would otherwise reach into the next test; this also runs
        // for tests that loaded none.
        MasterData::Reset();
        UiListTest::TearDown();
    }
    // The graphic belongs to its object in the scene, so the pointer is good until that object is
    // destroyed. Nothing is playing on it yet. The object's name is the one the destruction test
    // searches for.
    engine::SkeletonGraphic* MakeGraphic(engine::Vec2 at = {270, 300}) {
        engine::Object* o = engine::Object::Create("Skeleton", canvas);
        o->Transform().SetWorldPosition(at);
        auto* g = o->AddComponent<engine::SkeletonGraphic>();
        g->SetSkeletonData(data);
        return g;
    }
    // Loads the content with the first two personality rows changed.
    void LoadPersonalities(std::int32_t suffix1, std::int32_t head1, std::int32_t suffix2,
                           std::int32_t head2) {
        // The rows are read through the same source that will serve them later, so the four values
        // below are all that differs from the content.
        auto source = std::make_unique<PatchedContent>();
        rapidjson::Document rows;
        rows.Parse(source->ReadText("master/Personality.json").c_str());
        // A failure returns from this helper alone, with both ids unchanged and no master data
        // loaded.
        ASSERT_TRUE(rows.IsArray() && rows.Size() >= 2);
        // RapidJSON's operator[] requires the member to be there, so the rows must already have
        // both fields; SetInt then replaces the value in place.
        rows[0]["equipment_desired_suffix"].SetInt(suffix1);
        rows[0]["spine_head_id"].SetInt(head1);
        rows[1]["equipment_desired_suffix"].SetInt(suffix2);
        rows[1]["spine_head_id"].SetInt(head2);
        rapidjson::StringBuffer text;
        rapidjson::Writer<rapidjson::StringBuffer> writer(text);
        rows.Accept(writer);
        // The map keeps its own copy of the text, so it outlives the buffer.
        source->overrides["master/Personality.json"] = text.GetString();
        personality1 = rows[0]["id"].GetInt();
        personality2 = rows[1]["id"].GetInt();
        MasterData::Init(std::move(source));
    }
    // The region the slot shows now, or "" when it is empty.
    static std::string Region(const engine::SkeletonGraphic& g, const char* slot) {
        // The index found in the data also addresses the skeleton's slots, so the name must be a
        // slot of the data the graphic holds now.
        const int i = g.SkeletonDataPointer()->FindSlot(slot);
        const auto* a = g.GetSkeleton()->Slots()[static_cast<std::size_t>(i)].attachment;
        return a ? a->region : "";
    }

    // Shared by the graphics of one test. Handing this same pointer to a graphic again counts as
    // no change of data.
    std::shared_ptr<const engine::SkeletonData> data =
        engine::SkeletonData::Load(kCharacterJson, "character.json");
    // Ids of the first two rows, 0 until LoadPersonalities has run.
    std::int32_t personality1 = 0;
    std::int32_t personality2 = 0;
};

}  // namespace quorbit::testing
