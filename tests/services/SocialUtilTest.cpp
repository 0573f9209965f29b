/*
 * Covers the two layers behind the ranking boards: SocialUtil's rules for signing in and sending
 * scores, and the local boards kept in a save file. The first fixture installs scripted game
 * services that count calls and answer a sign-in as told. The second builds real local services
 * over a temporary save folder, with the player and the clock taken from fixture members. The last
 * test joins both by installing the local services in SocialUtil and opening the ranking popup.
 * Installed services and the development-build switch are process-wide, so they are reset after
 * use.
 */
#include "services/social/SocialUtil.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "data/LocalSaveData.h"
#include "engine/ui/RichText.h"
#include "services_ui/social/LocalGameServices.h"
#include "services_ui/social/RankingPopup.h"
#include "support/UiTestWorld.h"

namespace quorbit::testing {
namespace {

namespace fs = std::filesystem;

// Game services whose sign-in answers yes, no or never, as the test says.
class ScriptedGameServices final : public engine::GameServices {
public:
    enum class Answer { Yes, No, Never };
    // Counts the attempt first, so a sign-in that never answers is still seen. With Never the
    // callback is not run and the signed-in state stays as it was. With staysSignedOut a Yes
    // passes true to the callback while IsAuthenticated keeps returning false.
    void Authenticate(std::function<void(bool)> onFinished) override {
        ++signIns;
        if (answer == Answer::Never)
            return;
        authenticated = answer == Answer::Yes && !staysSignedOut;
        onFinished(answer == Answer::Yes);
    }
    bool IsAuthenticated() const override { return authenticated; }
    void ShowLeaderboardUI() override { ++shown; }
    void ReportScore(const std::string& id, std::int64_t score) override {
        reports.emplace_back(id, score);
    }
    bool SignsInOnDemand() const override { return onDemand; }

    Answer answer = Answer::Yes;
    // Reports a successful sign-in but never a signed-in player.
    bool staysSignedOut = false;
    bool onDemand = true;
    bool authenticated = false;
    int signIns = 0;
    int shown = 0;
    std::vector<std::pair<std::string, std::int64_t>> reports;
};

class SocialUtilTest : public ::testing::Test {
protected:
    void SetUp() override {
        services = std::make_shared<ScriptedGameServices>();
        SocialUtil::Install(services);
        // Scores are held back in development builds, so the switch is forced off to get the same
        // results from either kind of build. TearDown restores the value the build was compiled
        // with.
        SocialUtil::SetDevelopmentBuildForTests(false);
    }
    void TearDown() override {
        SocialUtil::Install(nullptr);
        SocialUtil::SetDevelopmentBuildForTests(QUORBIT_DEVELOPMENT_BUILD != 0);
    }
    // Shared with SocialUtil, which lets a test change the script and read the counters after the
    // services are installed.
    std::shared_ptr<ScriptedGameServices> services;
    int unauthenticated = 0;
    std::function<void()> onUnauthenticated = [this] { ++unauthenticated; };
};

TEST_F(SocialUtilTest, TheBoardsOpenAfterAnOnDemandSignInAndNotAfterADeclinedOne) {
    using Answer = ScriptedGameServices::Answer;
    const struct {
        const char* name;
        Answer answer;
        bool staysSignedOut;
        int signIns, shown;
    } cases[] = {
        {"yes", Answer::Yes, false, 1, 1},
        {"no", Answer::No, false, 1, 0},
        {"never", Answer::Never, false, 1, 0},
        // Signed in by its own word but never signed in: the boards are asked for once more,
        // then nothing (no endless loop of sign-ins).
        {"yes but still signed out", Answer::Yes, true, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Called by hand to give each case new services with zero counts. The unauthenticated
        // counter is not reset by it, so the zero expected below holds across the cases so far.
        SetUp();
        services->answer = c.answer;
        services->staysSignedOut = c.staysSignedOut;
        SocialUtil::ShowLeaderboardUI(onUnauthenticated);
        EXPECT_EQ(services->signIns, c.signIns);
        EXPECT_EQ(services->shown, c.shown);
        EXPECT_EQ(unauthenticated, 0) << "the callback is for platforms without on-demand sign-in";
    }
    // These are still the services of the last case, with one sign-in and no boards shown. Marking
    // them signed in must raise shown to 1 and leave signIns at 1.
    services->authenticated = true;
    SocialUtil::ShowLeaderboardUI(onUnauthenticated);
    EXPECT_EQ(services->shown, 1);
    EXPECT_EQ(services->signIns, 1) << "no sign-in while signed in";
}

TEST_F(SocialUtilTest, WithoutOnDemandSignInTheCallersMessageRunsAndNoSignInStarts) {
    services->onDemand = false;
    SocialUtil::ShowLeaderboardUI(onUnauthenticated);
    EXPECT_EQ(unauthenticated, 1);
    EXPECT_EQ(services->signIns, 0);
    EXPECT_EQ(services->shown, 0);
}

TEST_F(SocialUtilTest, ScoresGoOutOnlyFromReleaseBuildsWhileSignedIn) {
    SocialUtil::ReportScore("Level_Ranking", 12);
    EXPECT_TRUE(services->reports.empty()) << "signed out";
    SocialUtil::SignIn();
    EXPECT_TRUE(SocialUtil::IsAuthenticated());
    // The player is signed in at this point, so the build switch is the one thing that can stop
    // the score.
    SocialUtil::SetDevelopmentBuildForTests(true);
    SocialUtil::ReportScore("Level_Ranking", 12);
    EXPECT_TRUE(services->reports.empty()) << "a development build sends nothing";
    SocialUtil::SetDevelopmentBuildForTests(false);
    // 4294967296 is 2 to the power 32. Cut to 32 bits it would arrive as 0, so this shows that the
    // whole 64-bit score gets through.
    SocialUtil::ReportScore("Level_Ranking", 4294967296);
    ASSERT_EQ(services->reports.size(), 1u);
    EXPECT_EQ(services->reports[0].second, 4294967296);

    // With no services installed each call must do nothing, and even the caller's message stays
    // silent.
    SocialUtil::Install(nullptr);
    SocialUtil::SignIn();
    SocialUtil::ReportScore("Level_Ranking", 1);
    SocialUtil::ShowLeaderboardUI(onUnauthenticated);
    EXPECT_FALSE(SocialUtil::IsAuthenticated());
    EXPECT_EQ(unauthenticated, 0) << "without game services nothing happens";
}

// The desktop's boards, kept through the save-file store.
class LocalBoardsTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("quorbit-boards-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run with the same process id and test name may have left, so the
        // boards start without a file.
        fs::remove_all(folder);
        LocalSaveData::Configure(folder.string());
    }
    void TearDown() override { fs::remove_all(folder); }
    // The player and the clock are passed as functions that read the fixture's members when
    // called, so a test can change either between two reports. They capture this, so the services
    // must not be used after the fixture is gone.
    std::unique_ptr<LocalGameServices> Services() {
        return std::make_unique<LocalGameServices>(
            [this] { return player; },
            std::vector<LocalGameServices::BoardTab>{
                {"Level_Ranking", "co_ranking_tab_level"},
                {"SecretScoreRanking", "co_ranking_tab_secret_score"},
                {"ChallengeScoreRanking", "co_ranking_tab_challenge_score"}},
            [this] { return now; });
    }
    fs::path folder;
    LocalGameServices::Player player{"p1", "Ann"};
    std::int64_t now = 1700000000;
};

TEST_F(LocalBoardsTest, ALowerScoreNeverReplacesTheBestAndTheBoardsSurviveARestart) {
    {
        auto services = Services();
        bool signedIn = false;
        services->Authenticate([&](bool ok) { signedIn = ok; });
        EXPECT_TRUE(signedIn) << "the local player signs in at once";
        EXPECT_TRUE(services->Boards().Top("Level_Ranking", 10).empty()) << "no file yet";
        services->ReportScore("Level_Ranking", 12);
        // The clock and the name change before the next two reports. Neither 9 nor a second 12
        // beats the stored 12, so the row keeps the name Ann and the time 1700000000.
        now += 60;
        player.name = "Ann B";
        services->ReportScore("Level_Ranking", 9);
        services->ReportScore("Level_Ranking", 12);
        player = {"p2", "<b>Bo</b>"};
        services->ReportScore("Level_Ranking", 15);
        services->ReportScore("ChallengeScoreRanking", 3);
    }
    // The first services object is already destroyed, so what this one shows must have come from
    // the save file. The empty callback shows that a caller need not wait for the answer.
    auto restarted = Services();
    restarted->Authenticate({});
    const auto top = restarted->Boards().Top("Level_Ranking", 10);
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0].player_id, "p2");
    EXPECT_EQ(top[1].player_id, "p1");
    EXPECT_EQ(top[1].score, 12) << "12 then 9 keeps 12";
    EXPECT_EQ(top[1].name, "Ann") << "the name and date of the report that set the best";
    EXPECT_EQ(top[1].reported_at, 1700000000);
    EXPECT_EQ(restarted->Boards().Top("ChallengeScoreRanking", 10).size(), 1u);
    EXPECT_TRUE(LocalSaveData::FileExists(LocalSaveData::Key::LocalLeaderboard));
    EXPECT_FALSE(LocalSaveData::FileExists(LocalSaveData::Key::UserData))
        << "the boards are not in the player state";
}

TEST_F(LocalBoardsTest, AnUnreadableFileLeavesEmptyBoards) {
    // The text is cut off in the middle of an array and can't be parsed. The boards must start
    // empty and still accept and save a new score, which the third object reads back.
    LocalSaveData::Save("[1,2", LocalSaveData::Key::LocalLeaderboard);
    auto services = Services();
    services->Authenticate({});
    EXPECT_TRUE(services->Boards().Top("Level_Ranking", 10).empty());
    services->ReportScore("Level_Ranking", 5);
    auto again = Services();
    again->Authenticate({});
    EXPECT_EQ(again->Boards().Top("Level_Ranking", 10).size(), 1u);
}

TEST_F(LocalBoardsTest, TheRankingPopupShowsTheTopTenPerTabWithTheOwnRowAndNamesAsWritten) {
    UiTestWorld world;
    world.RegisterScreen("Home");
    world.Open("Home");
    auto services = Services();
    services->Authenticate({});
    // Players p0 to p11 score 100 to 111, two more than the popup shows. The ten rows therefore
    // run from 111 down to 102, and p3 with 103 lands at index 8.
    for (int i = 0; i < 12; ++i) {
        player = {"p" + std::to_string(i),
                  i == 3 ? "<color=red>${x}</color>" : "N" + std::to_string(i)};
        services->ReportScore("Level_Ranking", 100 + i);
    }
    // The own row is found by the player id. The new name must not appear, because a row shows the
    // name sent with its score.
    player = {"p3", "ignored"};
    // Ownership moves into SocialUtil and leaves the local pointer empty, so from here on the
    // boards are reached through SocialUtil.
    SocialUtil::Install(std::shared_ptr<LocalGameServices>(std::move(services)));
    SocialUtil::SetDevelopmentBuildForTests(false);
    SocialUtil::ShowLeaderboardUI({});
    world.Seconds(0.5f);
    auto popups = world.TopCanvas().GetComponentsInChildren<RankingPopup>();
    ASSERT_EQ(popups.size(), 1u);
    RankingPopup& popup = *popups[0];
    EXPECT_EQ(popup.Data().popupType, PopupType::CloseOnly);
    ASSERT_EQ(popup.TabButtons().size(), 3u);
    const auto& rows = popup.Rows();
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows[0].score->GetText(), "111");
    EXPECT_EQ(rows[9].score->GetText(), "102") << "the top ten only";
    // p3 reported 103: the ninth row.
    EXPECT_EQ(rows[8].background->GetColor(), RankingPopup::OwnRowColor);
    EXPECT_NE(rows[7].background->GetColor(), RankingPopup::OwnRowColor);
    // Collects the characters that remain after the label's markup is parsed. Getting the whole
    // name back proves that its tags and its placeholder were escaped and not acted on.
    std::u32string shown;
    for (const auto& c : engine::RichText::Parse(rows[8].name->GetText()).characters)
        shown += c.codepoint;
    EXPECT_EQ(shown, U"<color=red>${x}</color>");

    // Tabs follow the order of the list given to the services, so index 2 is the challenge board,
    // which has no scores here.
    const auto tab = popup.TabButtons()[2]->GetObject().Transform().WorldRect().Center();
    world.Tap(tab);
    EXPECT_EQ(popup.SelectedTab(), 2u);
    EXPECT_FALSE(rows[0].root->ActiveSelf()) << "the challenge board is empty";
    EXPECT_TRUE(popup.EmptyText()->GetObject().ActiveSelf());
    // After the popup has closed and the frames have run, popup and rows refer to destroyed
    // objects and must not be used.
    popup.RunOkPath();
    world.Seconds(0.5f);
    EXPECT_TRUE(world.TopCanvas().GetComponentsInChildren<RankingPopup>().empty())
        << "closed and gone";
    // The installed services still point into this fixture through their functions, so they are
    // removed before it is destroyed.
    SocialUtil::Install(nullptr);
    SocialUtil::SetDevelopmentBuildForTests(QUORBIT_DEVELOPMENT_BUILD != 0);
}

}  // namespace
}  // namespace quorbit::testing
