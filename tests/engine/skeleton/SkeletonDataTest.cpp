/*
 * Checks how skeleton JSON becomes data, from both sides. The shared fixture is loaded and its
 * parsed values are compared with the numbers written in its text; then copies of the same text,
 * each broken in one spot, must be refused with a SkeletonDataException whose message points at
 * the spot. Because the broken copies are made by text replacement, these tests depend on the
 * fixture's exact spelling and spacing, not just on its meaning.
 */
#include "engine/skeleton/SkeletonData.h"

#include <gtest/gtest.h>

#include <string>

#include "SkeletonFixture.h"
#include "engine/skeleton/SkeletonDataException.h"

namespace engine::testing {
namespace {

TEST(SkeletonDataTest, ReadsBonesSlotsSkinsEventsAnimationsAndMixes) {
    const auto data = LoadFixture();
    EXPECT_EQ(data->Name(), "fixture");
    ASSERT_EQ(data->Bones().size(), 3u);
    // Parents are stored as indices into the bone list: "arm" names "body", which is bone 1.
    EXPECT_EQ(data->Bones()[2].parent, 1);
    EXPECT_FLOAT_EQ(data->Bones()[2].x, 20);
    ASSERT_EQ(data->Slots().size(), 3u);
    // The colour text is red, green, blue, alpha in hex pairs, so the last pair 80 is 128 of 255,
    // about 0.502.
    EXPECT_EQ(data->Slots()[1].color, Color(1, 0, 0, 128 / 255.0f));
    EXPECT_EQ(data->FindSlot("eyes"), 2);
    ASSERT_NE(data->FindSkin("helm/helm_1"), nullptr);
    EXPECT_EQ(data->FindSkin("Helm/helm_1"), nullptr);  // names are case-sensitive
    ASSERT_NE(data->DefaultSkin(), nullptr);
    const RegionAttachment* eyes = data->DefaultSkin()->GetAttachment(2, "eyes");
    ASSERT_NE(eyes, nullptr);
    EXPECT_EQ(eyes->region, "p/eyes");
    // Corner 0 is the lower left one: the region is centred at (0, 20) and is 20 x 10, giving 0 -
    // 10 and 20 - 5.
    EXPECT_EQ(eyes->corners[0], (Vec2{-10, 15}));
    EXPECT_TRUE(data->HasEvent("bubble"));
    // Animations keep file order.
    ASSERT_EQ(data->Animations().size(), 5u);
    const char* order[] = {"wait", "move", "blink", "zero", "start_event"};
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(data->Animations()[i]->Name(), order[i]);
    EXPECT_FLOAT_EQ(data->FindAnimation("wait")->Events()[0].time, 0.25f);
    // Mix pairs have a direction. Only wait to move is listed, with 0; the way back falls to the
    // default of 0.2.
    EXPECT_FLOAT_EQ(data->MixDuration("wait", "move"), 0);
    EXPECT_FLOAT_EQ(data->MixDuration("move", "wait"), 0.2f);
    EXPECT_EQ(data->FileBounds(), (Rect{-20, 0, 40, 110}));
}

// Changes the first match only. A text that is not found fails the test but comes back unchanged,
// so an edit to the fixture cannot quietly turn a broken case into a valid one.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

TEST(SkeletonDataTest, AnErrorNamesTheFileAndThePlaceInIt) {
    const std::string base = kFixtureJson;
    // Each case breaks one rule. For example 1e39 is valid JSON but beyond a float's range of
    // about 3.4e38, and shortening "move" to 0.4 leaves its key at 0.5 outside the animation.
    const struct {
        std::string json;
        const char* expected;
    } cases[] = {
        {"{\"format\": ", "bad.json: invalid JSON at byte"},
        {"[1, 2]", "bad.json: a skeleton file is a JSON object"},
        {Replace(base, "quorbit-skeleton", "other"), "bad.json: format: must be"},
        {Replace(base, "\"version\": 1", "\"version\": 2"), "bad.json: version: only version 1"},
        {Replace(base, "\"parent\": \"body\"", "\"parent\": \"hand\""),
         "bad.json: bones[2]: parent \"hand\""},
        {Replace(base, "\"bone\": \"arm\"", "\"bone\": \"leg\""),
         "bad.json: slots[1]: no bone \"leg\""},
        {Replace(base, "\"width\": 10", "\"width\": 0"),
         "skins[\"helm/helm_1\"].arm.arm: width and height"},
        {Replace(base, "\"ff000080\"", "\"ff0000zz\""),
         "slots[1].color: \"ff0000zz\" is not a hexadecimal"},
        {Replace(base, "{\"time\": 0.5, \"angle\": 10}", "{\"time\": 0.5, \"angle\": 1e39}"),
         "animations[\"wait\"].bones.body.rotate[1].angle: is out of range"},
        {Replace(base, "{\"time\": 1, \"angle\": 0}", "{\"time\": 0.1, \"angle\": 0}"),
         "animations[\"wait\"].bones.body.rotate[2]: keys must be in time order"},
        {Replace(base, "{\"time\": 1, \"name\": \"bubble\"}", "{\"time\": 1, \"name\": \"boom\"}"),
         "animations[\"wait\"].events[1]: event \"boom\" is not declared"},
        {Replace(base, "\"duration\": 0.5,\n", "\"duration\": 0.4,\n"),
         "animations[\"move\"].bones.root.translate[1]: time is outside 0..duration"},
        {Replace(base, "\"curve\": \"stepped\"", "\"curve\": [2, 0, 0, 1]"),
         "the curve's x values"},
        {Replace(base, "{\"from\": \"wait\", \"to\": \"move\"",
                 "{\"from\": \"wait\", \"to\": \"run\""),
         "mix.pairs[0]: no animation \"run\""},
        {Replace(base, "\"name\": \"blink\"", "\"name\": \"wait\""),
         "animations[\"wait\"]: named twice"},
    };
    for (const auto& c : cases) {
        try {
            SkeletonData::Load(c.json, "bad.json");
            ADD_FAILURE() << "no error for " << c.expected;
        } catch (const SkeletonDataException& e) {
            // A substring is enough, so a case may leave out the file name or the tail of the
            // message.
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos)
                << "got: " << e.what() << "\nwanted: " << c.expected;
        }
    }
}

TEST(SkeletonDataTest, AMissingFileIsNamed) {
    try {
        SkeletonData::LoadFile("/nowhere/monster.json");
        FAIL() << "no error";
    } catch (const SkeletonDataException& e) {
        EXPECT_NE(std::string(e.what()).find("/nowhere/monster.json"), std::string::npos);
    }
}

}  // namespace
}  // namespace engine::testing
