// The story player on small fixture stories over a headless scene stack, at fixed frames
// of 1/60 s: the order of rows and the one finish, every command, the characters on
// stage, the typewriter behind the message window, skipping by button and back key, and
// the run's pet name, which is the player's own text.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/SceneLoader.h"
#include "data/assets/UserAssetBundleData.h"
#include "data/master/MasterData.h"
#include "data/master/MasterDataValidator.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Runtime.h"
#include "engine/skeleton/Skin.h"
#include "player/UserData.h"
#include "player/challenge/UserChallengeBattleData.h"
#include "player/pet/UserPetData.h"
#include "player/pet/UserPetUnitData.h"
#include "scenes/progression/story/StoryScene.h"
#include "support/PlayerTestSupport.h"
#include "support/UiTestWorld.h"
#include "ui/front/FrontCanvas.h"
#include "ui/front/TouchBlockerCounter.h"
#include "ui/popup/CommonPopup.h"
#include "ui/popup/PopupBase.h"
#include "ui/skeleton/SkeletonAssetCache.h"

namespace quorbit::test {
namespace {

using quorbit::testing::UiTestWorld;
using StoryScene::CharacterUi;
using StoryScene::CommandJumpCharacter;
using StoryScene::StoryModel;
using StoryScene::StoryView;

// One row of a fixture story.
struct Row {
    // The fixtures fill this struct by position, so a field added in the middle would shift the
    // values of the stories below. The defaults let a row stop after its last interesting field.
    int id;
    std::string message = "hello";
    // With 999, as one story below uses, the speaker box shows the name of the run's pet.
    int speaker = 1;
    // Each entry is character id, skeleton type, a further number, place and skin, split by `#`.
    // "4#3#0#4#face_2" is character 4 of type 3 at place 4 with skin face_2; a trailing `#` means
    // no skin is named. Places 1 to 5 run from left to right, 176.5 units apart, with place 3 at x
    // = 0.
    std::vector<std::string> appear = {};
    // Character id and target place: "3#5" sends character 3 to place 5, at x = 353.
    std::vector<std::string> move = {};
    std::vector<int> disappear = {};
    // Character id and skin name, as in "1#face_3". An empty name leaves the skin as it is.
    std::vector<std::string> skins = {};
    std::vector<int> highlight = {};
    // Commands, durations and parameters are parallel lists: entry i of each belongs to the same
    // command. A command without a parameter therefore still gets an empty string, to keep the
    // later ones in step.
    std::vector<std::string> commands = {};
    std::vector<int> durations = {};
    std::vector<std::string> params = {};
};

// Makes a JSON string by escaping quotes, backslashes and newlines. Other control characters go
// through as they are, so fixture texts must not contain them.
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        // The newline is replaced by two characters, and `continue` keeps the raw one from being
        // added after them.
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out + "\"";
}

// Strings are quoted and numbers are printed. The choice has to be made with `if constexpr`,
// because `std::to_string` does not accept a string and both branches would otherwise have to
// compile. An empty list gives "[]".
template <class T>
std::string List(const std::vector<T>& items) {
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i)
            out += ",";
        if constexpr (std::is_same_v<T, std::string>)
            out += Quoted(items[i]);
        else
            out += std::to_string(items[i]);
    }
    return out + "]";
}

std::string StoryJson(const std::vector<Row>& rows) {
    std::string out = "[";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        // The Japanese text gets the prefix "ja:", so a test can tell which column was shown:
        // "one" becomes "ja:one" beside "one". An empty message stays empty in both, since the
        // prefix alone would already be text.
        out += std::string(i ? "," : "") + "{\"id\":" + std::to_string(r.id) +
               ",\"speaker_name_id\":" + std::to_string(r.speaker) +
               ",\"message_ja\":" + Quoted(r.message.empty() ? "" : "ja:" + r.message) +
               ",\"message_en\":" + Quoted(r.message) + ",\"appear_list\":" + List(r.appear) +
               ",\"move_list\":" + List(r.move) + ",\"disappear_list\":" + List(r.disappear) +
               ",\"change_skin_list\":" + List(r.skins) +
               ",\"highlight_list\":" + List(r.highlight) +
               ",\"pre_command_list\":" + List(r.commands) +
               ",\"pre_command_duration_millisec_list\":" + List(r.durations) +
               ",\"pre_command_param_list\":" + List(r.params) + "}";
    }
    return out + "]";
}

// The run's pet, hatched from this monster.
constexpr std::int32_t kPetMonster = 1001001;

class StoryTest : public PlayerTest {
protected:
    // Registers the real story builder, but a bare screen in place of the hub: the tests need
    // something below the story, not what it shows.
    void SetUp() override {
        PlayerTest::SetUp();
        Login();
        engine::Runtime::Instance().Scenes().Register("Story", StoryScene::Build);
        world.RegisterScreen("Hub");
    }

    // Loads the content with one more story, "t".
    void UseStory(const std::vector<Row>& rows) {
        // The new file has to be listed in the manifest as well as supplied, so its name is put in
        // right behind the shipped story's. If the manifest did not hold that name, `replace`
        // would throw `std::out_of_range` and not quietly load without "t".
        LoadMasterData([&](OverlayMasterDataSource& source) {
            std::string manifest = source.ReadText("manifest.json");
            const std::string shipped = "\"story_challenge_begin.json\"";
            manifest.replace(manifest.find(shipped), shipped.size(),
                             shipped + ", \"story_t.json\"");
            source.Replace("manifest.json", manifest);
            source.Replace("story/story_t.json", StoryJson(rows));
        });
        // Comes after the load. When loading refuses the story, the exception leaves before this
        // line, and the test that expects the refusal needs no player state.
        UserData::Instance().InitIfNeeded();
        PlayingUser();
    }
    // A run in progress with a pet of that name (none: the monster's name).
    void BeginRun(std::optional<std::string> petName = {}) {
        // Needs the content loaded, so tests call it after `UseStory`. It adds an egg, hatches it
        // at once, names the pet and begins a battle challenge with it; the story takes its pet
        // from that run.
        auto& pets = UserData::Instance().PetData();
        pets.AddPet(kPetMonster);
        // The loop runs to its end, so `slot` is the last index the pets yield.
        std::int32_t slot = 0;
        for (const auto& [index, pet] : pets.Pets())
            slot = index;
        pets.ForceIncubateEgg(slot);
        UserPetUnitData& pet = *pets.GetPetBySlotIndex(slot);
        pet.SetCustomName(std::move(petName));
        UserData::Instance().ChallengeData().ResetBattleProgress();
        // The pet's id is an optional that is dereferenced here, so the hatching above has to come
        // first.
        UserData::Instance().ChallengeData().BattleData().BeginChallenge(*pet.PetId());
    }
    // Opens the story over a hub as the challenge hub does, until the first row shows
    // or the story has finished.
    StoryModel* OpenStory(const std::string& tag = "t", bool unload = false) {
        world.Open("Hub");
        // Goes through the hub's scene model, the same way in as the game's. The callback counts
        // and does not just set a flag, so a story that finishes twice is noticed.
        SceneLoader::Instance().CurrentSceneModel()->AddStoryScene(
            tag, [this] { ++finished; }, unload);
        // Gives the story up to one second, but returns on the first frame that has a row. The
        // row's entrance and its text are then usually still running. If the row fails, the loop
        // runs out and the result may show no row at all.
        for (int i = 0; i < 60; ++i) {
            world.Frame();
            if (StoryModel* model = Model())
                if (model->CurrentMessageData() || model->HasFinished())
                    return model;
        }
        return Model();
    }
    // Null whenever the top scene is not the story, which the tests also use to see that it has
    // unloaded.
    StoryModel* Model() const {
        engine::Scene* top = world.Top();
        return top ? top->FindRootComponent<StoryModel>() : nullptr;
    }
    StoryView* View() const {
        engine::Scene* top = world.Top();
        return top ? top->FindRootComponent<StoryView>() : nullptr;
    }
    CharacterUi& Characters() const { return *View()->_characterUi; }
    // Row ids start at 1, so 0 can stand for no row being shown.
    int Row_() const {
        StoryModel* model = Model();
        return model && model->CurrentMessageData() ? model->CurrentMessageData()->MessageId() : 0;
    }
    // Calls the handler directly and does not go through a pointer hit, so a tap arrives whatever
    // lies over the button. The frame afterwards lets the next row come up.
    void Tap() {
        View()->OnClickProceedButton();
        world.Frame();
    }
    // Taps until the text is complete and then once more.
    void Proceed() {
        // First waits out the row's commands and movements, for ten seconds at most, because a tap
        // during them is ignored.
        for (int i = 0; i < 600 && View()->IsPlayingRow(); ++i)
            world.Frame();
        // Taps once a frame until the text is complete. A text that forbids early completion
        // ignores the taps and ends by being typed out, so this loop covers both kinds.
        for (int i = 0; i < 600 && !View()->_messageController->HasFinished(); ++i) {
            if (!View()->IsPlayingRow())
                View()->OnClickProceedButton();
            world.Frame();
        }
        Tap();
    }
    // Searches every loaded scene, not just the top one, and walks the result backwards so that
    // the newest popup wins. Popups already marked for destruction are passed over, so null means
    // that none is still open.
    CommonPopup* OpenPopup() const {
        std::vector<CommonPopup*> all;
        for (std::size_t i = 0; i < engine::Runtime::Instance().Scenes().LoadedCount(); ++i)
            for (const auto& root : engine::Runtime::Instance().Scenes().LoadedAt(i)->RootObjects())
                root->GetComponentsInChildren(all);
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            if (!(*it)->GetObject().IsDestroyRequested())
                return *it;
        return nullptr;
    }

    // `finished` counts calls of the story's finish callback over the whole test.
    UiTestWorld world;
    int finished = 0;
};

TEST_F(StoryTest, RowsPlayInIdOrderAndTheLastOneFinishesTheStoryOnce) {
    UseStory({{1, "one"}, {2, "two"}});
    BeginRun();
    StoryModel* model = OpenStory();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(Row_(), 1);
    Proceed();
    EXPECT_EQ(Row_(), 2);
    EXPECT_EQ(finished, 0);
    Proceed();
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(Row_(), 2);
    // A further round of taps after the finish must neither call the callback again nor change the
    // row.
    Proceed();
    EXPECT_EQ(finished, 1);
    // The text after `<<` is evaluated just when the check fails, so `front()` is not called on an
    // empty list.
    EXPECT_TRUE(world.exceptions.empty()) << world.exceptions.front();
}

TEST_F(StoryTest, ADoubleTapOnCompleteTextMovesOneRow) {
    UseStory({{1, "one"}, {2, "two"}, {3, "three"}});
    BeginRun();
    OpenStory();
    // Waits without tapping, up to two seconds, so that the first tap below meets a text that
    // completed by itself.
    for (int i = 0; i < 120 && !View()->_messageController->HasFinished(); ++i)
        world.Frame();
    ASSERT_TRUE(View()->_messageController->HasFinished());
    // The handler is called directly because `Tap()` would run a frame and pull the pair apart.
    View()->OnClickProceedButton();
    View()->OnClickProceedButton();  // the second tap of the pair, in the same frame
    world.Frame();
    View()->OnClickProceedButton();  // and one on the next frame, while the row builds
    // Half a second gives a wrongly accepted tap time to show up: one tap too many would finish
    // row 2's text or bring up row 3.
    world.Frames(30);
    EXPECT_EQ(Row_(), 2);
}

// The player would stop at a gap and finish at once without row 1; such stories never
// reach it, because loading refuses them, naming the file, the row and the column.
TEST_F(StoryTest, StoriesWithAGapOrWithoutRowOneAreRefusedWhenLoaded) {
    struct Case {
        std::vector<Row> rows;
        const char* expected;
    };
    // The message counts rows by position and adds the id found there. In 1, 2, 4 the third row is
    // the first whose id is not its position, hence "row 3 (id 4)"; a story that starts at 2
    // already fails at row 1.
    const Case cases[] = {
        {{{1, "one"}, {2, "two"}, {4, "four"}}, "story_t.json row 3 (id 4) column id"},
        {{{2, "two"}}, "story_t.json row 1 (id 2) column id"},
    };
    for (const auto& c : cases) {
        const std::string message = ExceptionMessage([&] { UseStory(c.rows); });
        EXPECT_NE(message.find(c.expected), std::string::npos) << message;
    }
}

TEST_F(StoryTest, WithoutARunTheFirstRowFailsNamingTheStory) {
    // There is no `BeginRun` here. The row has no placeholder for the pet, yet it still cannot be
    // built without a run.
    UseStory({{1, "no pet in it"}});
    OpenStory();
    ASSERT_FALSE(world.exceptions.empty());
    // Two separate searches: the message must hold the story's tag in quotes as well as the
    // underlying cause.
    EXPECT_NE(world.exceptions.front().find("'t'"), std::string::npos) << world.exceptions.front();
    EXPECT_NE(world.exceptions.front().find("No challenge run is in progress."), std::string::npos);
}

TEST_F(StoryTest, ThePetsNameIsShownAsWrittenAndLocksNothing) {
    // The pet's name carries the same tag that row 2 uses in earnest. Row 1 has the name in both
    // message and speaker box, row 2 has a live tag beside the name, and row 3 has just the name.
    UseStory({{1, "${challenging_pet_name} is here", 999},
              {2, "<link=#false>slow</link> with ${challenging_pet_name}"},
              {3, "with ${challenging_pet_name}"}});
    BeginRun("<link=#false>Mo");
    OpenStory();
    // A reference to the row now shown, so it is read before `Proceed` moves on.
    const auto& first = *Model()->CurrentMessageData();
    EXPECT_EQ(first.Message(), engine::RichText::Escape("<link=#false>Mo") + " is here");
    EXPECT_EQ(first.SpeakerName(), engine::RichText::Escape("<link=#false>Mo"));
    EXPECT_EQ(engine::RichText::Parse(first.SpeakerName()).links.size(), 0u)
        << "the name in the speaker box is text, not a tag";
    // After two frames the text has begun but is not complete. The tap can then finish it at once
    // just if nothing in it forbids that.
    world.Frames(2);
    View()->OnClickProceedButton();
    EXPECT_TRUE(View()->_messageController->HasFinished()) << "the name locked nothing";
    Proceed();
    Proceed();  // row 2 forbids completing early by its own tag
    ASSERT_EQ(Row_(), 3);
    // The same steps as for row 1 with the opposite result. Row 3 has no tag of its own and the
    // name is escaped, so the lock can come from nowhere but row 2.
    world.Frames(2);
    View()->OnClickProceedButton();
    EXPECT_FALSE(View()->_messageController->HasFinished())
        << "the story's own tag still holds into the next row";
}

TEST_F(StoryTest, TheMessageFollowsTheTextLanguage) {
    UseStory({{1, "hi ${challenging_pet_name}"}});
    BeginRun("Mo");
    OpenStory();
    // The language is read and not set, so the check holds whichever one the test starts in.
    const bool japanese = LocalizedString::Instance().CurrentLanguage() == "ja";
    const std::string name = engine::RichText::Escape("Mo");
    EXPECT_EQ(Model()->CurrentMessageData()->Message(), (japanese ? "ja:hi " : "hi ") + name);
}

// The parts of row 2 add up to the moments checked below, at 60 frames a second. The wait ends at
// frame 30, A has faded by 60 and B by 90, C moves for 0.35 s until 111, and D and E fade in until
// 141. That is 0.5 + 0.5 + 0.5 + 0.35 + 0.5 = 2.35 s, when the text starts.
TEST_F(StoryTest, LeavingMovingAndEnteringPlayOneAfterAnotherAfterTheWait) {
    UseStory({{1, "set", 1, {"1#3#0#1#", "2#4#0#2#", "3#5#1001001#3#"}},
              {2, "go", 1, {"4#3#0#4#", "5#4#0#5#"}, {"3#5"}, {1, 2}, {}, {}, {"w"}, {500}, {""}}});
    BeginRun();
    OpenStory();
    CharacterUi& stage = Characters();
    // Handles and not plain pointers, because A and B are destroyed during the sequence and the
    // checks ask when. C, D and E stay on stage, so plain pointers do for them.
    const engine::Handle<engine::SkeletonGraphic> A = stage.GetCharacter(1);
    const engine::Handle<engine::SkeletonGraphic> B = stage.GetCharacter(2);
    Proceed();
    // Proceed's last tap raised row 2 in the frame before this one.
    ASSERT_EQ(Row_(), 2);
    // The leaving ones are off the map at once; their objects fade on.
    EXPECT_EQ(stage.GetCharacter(1), nullptr);
    EXPECT_EQ(stage.GetCharacter(2), nullptr);
    ASSERT_TRUE(A.Get() && B.Get());
    engine::SkeletonGraphic* C = stage.GetCharacter(3);
    engine::SkeletonGraphic* D = stage.GetCharacter(4);
    engine::SkeletonGraphic* E = stage.GetCharacter(5);
    // Place 3 is x = 0, and the move to place 5 ends at 353, the value compared below.
    const float cStart = C->GetObject().Transform().LocalPosition().x;
    ASSERT_FLOAT_EQ(cStart, 0.0f);

    struct Check {
        // Frames after the one in which the row arrived: each moment is checked a frame
        // or two before and after it.
        int frame;
        std::function<bool()> holds;
        const char* what;
    };
    auto alpha = [](engine::SkeletonGraphic* g) { return g->GetColor().a; };
    auto cx = [&] { return C->GetObject().Transform().LocalPosition().x; };
    engine::Text* message = View()->_messageController->MessageText();
    const Check checks[] = {
        {28, [&] { return A.Get() && alpha(A.Get()) == 1; }, "A waits out the 0.5 s"},
        {31, [&] { return A.Get() && alpha(A.Get()) < 1; }, "A fades after 0.5 s"},
        {58, [&] { return A.Get() && B.Get() && alpha(B.Get()) == 1; }, "B waits for A"},
        {61, [&] { return !A.Get() && B.Get() && alpha(B.Get()) < 1; }, "A gone, B fades"},
        {88, [&] { return B.Get() && cx() == cStart; }, "C waits for B"},
        {91, [&] { return !B.Get() && cx() > cStart; }, "B gone, C moves"},
        {109, [&] { return cx() < 353 && alpha(D) == 0; }, "C still moving, D not in yet"},
        {112, [&] { return cx() == 353 && alpha(D) > 0 && alpha(E) > 0; }, "D and E fade in"},
        {139, [&] { return alpha(D) < 1 && message->GetText() != "go"; }, "no text before 2.35 s"},
        {142,
         [&] { return alpha(D) == 1 && alpha(E) == 1 && View()->_messageWindow->Alpha() == 1; },
         "the text starts at 2.35 s"},
    };
    int frame = 0;
    for (const auto& c : checks) {
        // `frame` carries on from one check to the next, so each runs just the difference: 28
        // frames, then 3 more to reach 31.
        for (; frame < c.frame; ++frame) {
            // Frame 60 lies between the checks at 58 and 61. If the tap cut the sequence short,
            // the later moments would no longer fit.
            if (frame == 60)
                View()->OnClickProceedButton();  // a tap in the sequence is ignored
            world.Frame();
        }
        EXPECT_TRUE(c.holds()) << c.what << " (frame " << c.frame << ")";
    }
    EXPECT_EQ(Row_(), 2);
    EXPECT_TRUE(world.exceptions.empty());
}

TEST_F(StoryTest, FiveCharactersStandOnTheScreenWithTheLooksOfTheirTypes) {
    // One character of each skeleton type from 1 to 5, one at each place, with characters 2 and 4
    // highlighted.
    UseStory({{1,
               "all",
               1,
               {"1#2#0#1#", "2#1#0#2#", "3#5#1001001#3#", "4#3#0#4#face_2", "5#4#0#5#"},
               {},
               {},
               {},
               {2, 4}}});
    BeginRun();
    OpenStory();
    // One second, so that the half-second fade-in is over and the colours compared below are the
    // final ones.
    world.Frames(60);
    CharacterUi& stage = Characters();
    struct Expect {
        int id;
        float x;
        float scaleX;
        float scaleY;
        float timeScale;
        bool lit;
    };
    // The x values are (place - 3) * 176.5, so place 1 gives -353. A negative x scale is a
    // mirrored figure: types 2 and 5 are mirrored and animate at half speed. Type 2 is drawn at
    // scale 2, the others at 1.2.
    const Expect expects[] = {
        {1, -353, -2.0f, 2.0f, 0.5f, false},  // the run's pet, mirrored and twice its size
        {2, -176.5f, 1.2f, 1.2f, 1.0f, true}, {3, 0, -1.2f, 1.2f, 0.5f, false},
        {4, 176.5f, 1.2f, 1.2f, 1.0f, true},  {5, 353, 1.2f, 1.2f, 1.0f, false},
    };
    for (const auto& e : expects) {
        engine::SkeletonGraphic* g = stage.GetCharacter(e.id);
        ASSERT_NE(g, nullptr) << e.id;
        const auto& t = g->GetObject().Transform();
        EXPECT_FLOAT_EQ(t.LocalPosition().x, e.x) << e.id;
        EXPECT_FLOAT_EQ(t.LocalScale().x, e.scaleX) << e.id;
        EXPECT_FLOAT_EQ(t.LocalScale().y, e.scaleY) << e.id;
        EXPECT_FLOAT_EQ(g->TimeScale(), e.timeScale) << e.id;
        EXPECT_EQ(g->GetColor(), e.lit ? CharacterUi::HighlightColor : CharacterUi::DarkColor)
            << e.id;
        // Stage units are scaled down to screen units, and 270 is the limit on either side of the
        // middle. For the outer places at 353 the scale may be at most about 0.76.
        const float screenX = (t.LocalPosition().x) * CharacterUi::StageScale;
        EXPECT_LE(std::abs(screenX), 270.0f) << "character " << e.id << " is on the screen";
    }
    // Later children are drawn over earlier ones. The row highlights 2 and then 4, so 4 has to be
    // the last child.
    const auto& children = stage.GetObject().Children();
    EXPECT_EQ(children.back().get(), &stage.GetCharacter(4)->GetObject())
        << "the lit ones come to the front, the last lit last";
    EXPECT_TRUE(stage.GetCharacter(2)->IsValid()) << "the player has the avatar's body";
    EXPECT_TRUE(world.exceptions.empty()) << world.exceptions.front();
}

TEST_F(StoryTest, ReSkinningHidingTheWindowAndAnEmptyMessage) {
    UseStory({{1, "hi", 1, {"1#3#0#3#"}},
              {2, "", 1, {}, {}, {}, {"1#face_3", "1#"}, {}, {"h"}, {0}, {""}},
              {3, "back"}});
    BeginRun();
    OpenStory();
    // The plain pointer stays good in row 2, since that row changes the character's skin but does
    // not send it away.
    engine::SkeletonGraphic* apollo = Characters().GetCharacter(1);
    ASSERT_TRUE(apollo && apollo->IsValid());
    Proceed();
    ASSERT_EQ(Row_(), 2);
    ASSERT_NE(apollo->GetSkeleton()->GetSkin(), nullptr);
    EXPECT_EQ(apollo->GetSkeleton()->GetSkin()->Name(), "face_3")
        << "re-skinned at once; the entry with an empty skin left it so";
    world.Frames(2);
    EXPECT_EQ(View()->_messageWindow->Alpha(), 0) << "hidden by h, and an empty text keeps it so";
    // With nothing to type, the text counts as complete at once and the end mark shows. That is
    // why a single `Tap` is enough to reach row 3.
    EXPECT_TRUE(View()->_messageController->HasFinished());
    EXPECT_TRUE(View()->_messageController->MessageEndImage()->ActiveSelf());
    Tap();
    EXPECT_EQ(Row_(), 3);
    // Row 3 has no commands, so two frames suffice for its text to bring the window back.
    world.Frames(2);
    EXPECT_EQ(View()->_messageWindow->Alpha(), 1);
}

// Row 2 waits 1 s, runs `e` in no time and waits 0.5 s, so the jump starts at frame 90. It lasts
// 0.6 s and lands at frame 126. The last wait ends at 132, and the move then takes 0.35 s, until
// about frame 153.
TEST_F(StoryTest, InstantCommandsTakeNoTimeAndAJumpLandsBeforeTheNextCommand) {
    UseStory({{1, "in", 1, {"2#3#0#3#"}},
              {2,
               "jump",
               1,
               {},
               {"2#4"},
               {},
               {},
               {},
               {"w", "e", "w", "j", "w"},
               {1000, 0, 500, 600, 100},
               {"", "1", "", "2#0#40", ""}}});
    BeginRun();
    OpenStory();
    Proceed();
    ASSERT_EQ(Row_(), 2);
    engine::SkeletonGraphic* who = Characters().GetCharacter(2);
    auto y = [&] { return who->GetObject().Transform().LocalPosition().y; };
    auto x = [&] { return who->GetObject().Transform().LocalPosition().x; };
    // The height is taken before the jump, so the checks do not depend on where the stage puts its
    // floor.
    const float ground = y();
    world.Frames(89);
    EXPECT_FLOAT_EQ(y(), ground) << "the jump starts at 1.5 s";
    // Now at frame 109, just past the middle of the jump, where the height reaches its 40 units.
    // The tolerance of 2 allows for that extra frame.
    world.Frames(18 + 2);  // 0.3 s into the jump
    EXPECT_NEAR(y(), ground + 40, 2.0f);
    // Frame 127: the jump has landed at 126, but the 0.1 s wait after it is still running, so x
    // must not have changed.
    world.Frames(18);
    EXPECT_NEAR(y(), ground, 0.5f);
    EXPECT_FLOAT_EQ(x(), 0) << "the move waits for the landing and the last wait";
    // Frame 167, well after the move ends at about 153. Place 4 is x = 176.5.
    world.Frames(40);
    EXPECT_FLOAT_EQ(x(), 176.5f);
}

// The backgrounds come from downloaded bundles; one that is not there (the player
// declined the download) leaves the plain dark backdrop, logged once, and never keeps the
// background an earlier row showed.
TEST_F(StoryTest, ABackgroundWithoutItsBundleShowsThePlainBackdropLoggedOnce) {
    // Both hold state outside the fixture. They are emptied first, so that no bundle or background
    // from an earlier test can answer for number 7.
    UserAssetBundleData::ResetInstance();
    StoryScene::StoryBackgroundSource::Clear();
    UseStory({{1, "one", 1, {}, {}, {}, {}, {}, {"b"}, {0}, {"7"}},
              {2, "two", 1, {}, {}, {}, {}, {}, {"b"}, {0}, {"7"}}});
    std::vector<std::string> warnings;
    // Collects just the warnings that name this background, so unrelated ones do not upset the
    // count.
    const auto sub = engine::Log::Subscribe([&](const engine::LogEntry& e) {
        if (e.level == engine::LogLevel::Warning &&
            e.message.find("story_bg_7") != std::string::npos)
            warnings.push_back(e.message);
    });
    BeginRun();
    OpenStory();
    ASSERT_EQ(Row_(), 1);
    engine::Image& background = *View()->_backgroundImage;
    EXPECT_FALSE(background.Enabled()) << "the screen's dark backdrop shows through";
    EXPECT_EQ(background.GetSprite(), nullptr);
    // As if an earlier background had shown.
    auto earlier = std::make_shared<engine::Sprite>();
    earlier->rect = {0, 0, 540, 960};
    // Sprite and enabled flag are both set, because the second row has to undo both.
    background.SetSprite(earlier);
    background.SetEnabled(true);
    Proceed();
    ASSERT_EQ(Row_(), 2);
    world.Frames(2);
    EXPECT_FALSE(background.Enabled());
    EXPECT_EQ(background.GetSprite(), nullptr);
    // The subscriber writes into the local `warnings`, so it is removed before that goes out of
    // scope.
    engine::Log::Unsubscribe(sub);
    EXPECT_EQ(warnings.size(), 1u) << "logged once for both rows";
    EXPECT_TRUE(world.exceptions.empty());
}

TEST_F(StoryTest, JumpParametersThatDoNotParseLeaveZeros) {
    struct Case {
        const char* param;
        int id, x, y;
    };
    // A part that is missing leaves a zero and keeps what was read before it: "3#10" gives 3, 10,
    // 0. A part that is not a number clears all three, so "1#x#3" loses even its 1. Parts after
    // the third are ignored.
    const Case cases[] = {
        {"2#0#40", 2, 0, 40}, {"3#10", 3, 10, 0}, {"a#1#2", 0, 0, 0},
        {"1#x#3", 0, 0, 0},   {"", 0, 0, 0},      {"4#5#6#7", 4, 5, 6},
    };
    for (const auto& c : cases) {
        const CommandJumpCharacter jump(0.6f, c.param);
        EXPECT_EQ(jump.CharacterUniqueId, c.id) << c.param;
        EXPECT_EQ(jump.JumpX, c.x) << c.param;
        EXPECT_EQ(jump.JumpY, c.y) << c.param;
    }
}

TEST_F(StoryTest, AnUnknownCommandLetterFailsTheRow) {
    // Content checking is set aside for as long as this object lives. It must stand before
    // `UseStory`, or loading would refuse the letter and the player would never meet it.
    MasterDataValidator::SetAside lenient;
    UseStory({{1, "x", 1, {}, {}, {}, {}, {}, {"q"}, {0}, {""}}});
    BeginRun();
    OpenStory();
    ASSERT_FALSE(world.exceptions.empty());
    EXPECT_NE(world.exceptions.front().find("Invalid command:q"), std::string::npos);
}

TEST_F(StoryTest, SkippingTwiceFinishesOnceAndAfterTheFinishNothingAnswers) {
    UseStory({{1, "one"}, {2, "two"}});
    BeginRun();
    StoryModel* model = OpenStory();
    world.Frames(5);
    model->OnClickSkipButton();
    // Gives the question time to open before it is looked for.
    world.Frames(30);
    CommonPopup* popup = OpenPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->BodyText()->GetText(),
              LocalizedString::Instance().Get("st_skip_confirm_body"));
    popup->RunOkPath();
    // The second OK comes before any frame has run, so the popup object is still there to receive
    // it.
    popup->RunOkPath();
    world.Frames(30);
    // Finishing directly is a third attempt, and it too must leave the count at 1.
    model->FinishStory();
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(model->HasFinished());
    EXPECT_FALSE(View()->SkipButton->GetObject().ActiveSelf());
    // Tries the two other ways forward, the model's own call and a tap on the view.
    model->ProceedMessage();
    Tap();
    EXPECT_EQ(Row_(), 1) << "no row plays on under the loading opener";
    model->OnClickSkipButton();
    world.Frames(30);
    EXPECT_EQ(OpenPopup(), nullptr);
    EXPECT_TRUE(world.exceptions.empty());
}

TEST_F(StoryTest, TheBackKeySkipsAndCancelsTheQuestionButNeverReachesTheHub) {
    UseStory({{1, "one"}, {2, "two"}});
    BeginRun();
    OpenStory();
    // Lets the screen finish opening, so that the back key meets the story and not its entrance.
    world.Frames(30);
    world.Back();
    world.Frames(30);
    CommonPopup* popup = OpenPopup();
    ASSERT_NE(popup, nullptr) << "back asks as the skip button does";
    world.Back();
    world.Frames(30);
    EXPECT_EQ(OpenPopup(), nullptr) << "back on the question cancels it";
    EXPECT_EQ(finished, 0);
    ASSERT_NE(Model(), nullptr) << "the story is still on top";
    // Asking a second time shows that cancelling left the story able to be skipped.
    world.Back();
    world.Frames(30);
    ASSERT_NE(OpenPopup(), nullptr);
    OpenPopup()->RunOkPath();
    world.Frames(30);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(world.TopView(), nullptr) << "the hub's own back key never ran";
}

TEST_F(StoryTest, AnAutoFinishFadesThenFinishesAndASkipDuringItCountsOnce) {
    // `f` fades a cover to the given colour over 1000 ms, here opaque black, and then finishes the
    // story without a tap.
    UseStory({{1, "one"}, {2, "", 1, {}, {}, {}, {}, {}, {"f"}, {1000}, {"#000000FF"}}});
    BeginRun();
    OpenStory();
    Proceed();
    // 30 frames are half of the one-second fade, so the cover should be about half opaque.
    world.Frames(30);
    EXPECT_EQ(finished, 0);
    EXPECT_NEAR(View()->_coverImage->GetColor().a, 0.5f, 0.05f) << "the cover fades to black";
    Model()->OnClickSkipButton();
    // The question is confirmed about 50 frames into the fade, before its end at 60. The 60 frames
    // that follow run past that end, so a second finish would be counted.
    world.Frames(20);
    ASSERT_NE(OpenPopup(), nullptr);
    OpenPopup()->RunOkPath();
    world.Frames(60);
    EXPECT_EQ(finished, 1) << "the fade's own finish comes to nothing";
    EXPECT_TRUE(world.exceptions.empty());
}

TEST_F(StoryTest, FinishingWithUnloadWhileTheSkipQuestionOpensLeavesNoBlocker) {
    UseStory({{1, "one"}});
    BeginRun();
    // With `unload` set, the story removes its own scene once it has finished.
    StoryModel* model = OpenStory("t", true);
    world.Frames(5);
    model->OnClickSkipButton();
    // One frame after the button the question is still opening, which is the moment the finish has
    // to interrupt.
    world.Frame();
    model->FinishStory();  // the last row went on as the question opened
    world.Frames(2);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(TouchBlockerCounter::BlockingCount(), 0);
    world.Frames(60);
    EXPECT_EQ(Model(), nullptr) << "the story unloaded itself";
    // Checked again now that the scene is gone, since unloading must not bring the count out of
    // balance either.
    EXPECT_EQ(TouchBlockerCounter::BlockingCount(), 0);
    EXPECT_TRUE(world.exceptions.empty());
}

TEST_F(StoryTest, ASingleLoadInTheMiddleOfAJumpReachesNoDeadModel) {
    // The jump takes 2 s and the wait 0.5 s, so the switch to the hub after 30 frames falls well
    // inside the jump.
    UseStory({{1, "in", 1, {"2#3#0#3#"}},
              {2, "jump", 1, {}, {}, {}, {}, {}, {"j", "w"}, {2000, 500}, {"2#0#40", ""}}});
    BeginRun();
    OpenStory();
    Proceed();
    world.Frames(30);
    SceneLoader::Instance().TransitionScene("Hub");
    // Four seconds is longer than the 2.5 s the commands would have taken. Any step still waiting
    // would have fired by now and shown up as an exception.
    world.Frames(240);
    EXPECT_EQ(Model(), nullptr);
    // Being replaced by another scene is not a finish, so the callback stays silent.
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(world.exceptions.empty()) << world.exceptions.front();
}

TEST_F(StoryTest, TheShippedStoryPlaysToItsEndWithTheMusicPutBack) {
    // The fixture story is not played; the call is here for loading the content and setting up the
    // player.
    UseStory({{1, "unused"}});
    BeginRun("Mo");
    StoryModel* model = OpenStory("challenge_begin");
    ASSERT_NE(model, nullptr);
    int rows = 1;
    // 20 rounds are an upper limit, so a story that stops moving fails the checks below and does
    // not hang the test.
    for (int i = 0; i < 20 && finished == 0; ++i) {
        Proceed();
        // Keeps the highest row seen while the story is running.
        if (finished == 0 && Row_() > rows)
            rows = Row_();
    }
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(rows, 9) << "the ninth row is the fade that ends it";
    EXPECT_TRUE(world.exceptions.empty()) << world.exceptions.front();
}

// What the shipped stories name must be made: every background of a "b" a bundle of the
// bundle recipe (which the art build makes one-sprite atlases for, and the server offers),
// and every skin of the player, Apollo and Luna in their skeleton. The backgrounds are
// no longer among the app's own art.
TEST_F(StoryTest, TheShippedStoriesNameOnlyBackgroundsAndSkinsTheArtHas) {
    std::ifstream in(std::string(QUORBIT_SOURCE_DIR) + "/content/bundles/recipe.json");
    ASSERT_TRUE(in) << "the bundle recipe";
    // Reads the whole file into one string, which has to outlive no more than the parse below.
    const std::string recipeText((std::istreambuf_iterator<char>(in)), {});
    rapidjson::Document recipe;
    recipe.Parse(recipeText.c_str());
    // After a failed parse the document is null and not an object, so a broken recipe stops here
    // and is not indexed below.
    ASSERT_TRUE(recipe.IsObject() && recipe.HasMember("bundles"));
    std::set<std::string> bundles;
    for (const auto& bundle : recipe["bundles"].GetArray()) {
        const std::string name = bundle["name"].GetString();
        bundles.insert(name);
        if (name.starts_with("story_bg_")) {
            std::vector<std::string> files;
            for (const auto& file : bundle["files"].GetArray())
                files.emplace_back(file.GetString());
            // Compares the whole list in order: for story_bg_7 it must be
            // story_bg/story_bg_7.atlas.json and then story_bg/story_bg_7_0.qoi. An extra image
            // page would fail as well.
            EXPECT_EQ(files, (std::vector<std::string>{"story_bg/" + name + ".atlas.json",
                                                       "story_bg/" + name + "_0.qoi"}))
                << name << " is one one-sprite atlas";
        }
    }
    EXPECT_FALSE(
        std::filesystem::exists(std::string(QUORBIT_DATA_OUT) + "/art/story_bg.atlas.json"))
        << "the story backgrounds left the app's art";
    std::vector<std::string> missing;
    for (const auto& [tag, story] : MasterData::Instance().StoryDic()) {
        // Kept for the whole story, because a skin change names the character alone and its type
        // may come from an earlier row.
        std::map<std::int32_t, std::int32_t> types;  // the skeleton type of each character
        for (const auto& [id, row] : story) {
            const std::string where = "story_" + tag + " row " + std::to_string(id) + ": ";
            for (std::size_t i = 0; i < row.pre_command_list.size(); ++i) {
                // A parameter "7" makes the name story_bg_7. Without a parameter the bare prefix
                // is left, which is then reported as missing for a `b`.
                const std::string name = "story_bg_" + (i < row.pre_command_param_list.size()
                                                            ? row.pre_command_param_list[i]
                                                            : std::string());
                if (row.pre_command_list[i] == "b" && !bundles.count(name))
                    missing.push_back(where + name);
                // For `v` the parameter is the bundle's name as it stands, without a prefix.
                if (row.pre_command_list[i] == "v" && i < row.pre_command_param_list.size() &&
                    !bundles.count(row.pre_command_param_list[i]))
                    missing.push_back(where + row.pre_command_param_list[i]);
            }
            // An empty skin names nothing to look up, and types other than 1, 3 and 4 are passed
            // over.
            const auto check = [&](std::int32_t type, const std::string& skin) {
                if (skin.empty() || (type != 1 && type != 3 && type != 4))
                    return;
                const char* skeleton = CharacterUi::GetSkeletonName(
                    static_cast<StoryScene::CharacterSkeletonType>(type));
                if (!SkeletonAssetCache::Data(skeleton)->FindSkin(skin))
                    missing.push_back(where + skeleton + " skin " + skin);
            };
            for (const auto& entry : row.appear_list) {
                // Takes the first two fields and the one behind the last `#`. In "4#3#0#4#face_2"
                // that is character 4, type 3 and skin face_2; "1#3#0#1#" gives an empty skin.
                const auto first = entry.find('#');
                const auto second = entry.find('#', first + 1);
                const auto last = entry.rfind('#');
                const std::int32_t who = std::stoi(entry.substr(0, first));
                const std::int32_t type = std::stoi(entry.substr(first + 1, second - first - 1));
                // Recorded before the row's skin changes are read below, so a character may enter
                // and change its skin in the same row. Entering again with another type replaces
                // the old one.
                types[who] = type;
                check(type, entry.substr(last + 1));
            }
            for (const auto& entry : row.change_skin_list) {
                const auto hash = entry.find('#');
                check(types[std::stoi(entry.substr(0, hash))], entry.substr(hash + 1));
            }
        }
    }
    // The misses of all stories are gathered before this one check, so one bad name does not hide
    // the others from the count; the message prints the first.
    EXPECT_TRUE(missing.empty()) << missing.front();
}

}  // namespace
}  // namespace quorbit::test
