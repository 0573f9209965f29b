// Local notifications: ids by kind and slot, the player's switches, the exploration
// notification kept in step with the slot, the stamina rules wired through, and the
// desktop's schedule file with its due notifications in the log.
#include "services/LocalNotificationUtil.h"

#include <gtest/gtest.h>

#include <map>

#include "data/text/LocalizedString.h"
#include "engine/core/Log.h"
#include "player/UserData.h"
#include "services/DesktopLocalNotificationCenter.h"
#include "support/MemoryFileSystem.h"
#include "support/PetTestSupport.h"

namespace quorbit::test {
namespace {

// Stands in for the platform's notification center. The map shows what is scheduled now, while the
// log keeps each call in order, such as "+101" for a registration and "-101" for a cancellation.
// The log is needed because a cancellation that hits nothing leaves no trace in the map.
class RecordingCenter final : public ILocalNotificationCenter {
public:
    struct Scheduled {
        std::int64_t interval;
        std::string title;
        std::string body;
    };
    bool IsAllowedNotification() const override { return allowed; }
    void RegisterLocalNotification(std::int32_t id, std::int64_t interval, const std::string& title,
                                   const std::string& body) override {
        // Registering an id again replaces its entry, so one id never has two pending
        // notifications.
        scheduled[id] = Scheduled{interval, title, body};
        log.push_back("+" + std::to_string(id));
    }
    void CancelLocalNotification(std::int32_t id) override {
        // Erasing an unknown id does nothing, but the call is still logged.
        scheduled.erase(id);
        log.push_back("-" + std::to_string(id));
    }
    void ClearDisplayedNotifications() override { log.push_back("clear"); }

    // Plays the part of the system's permission, which is separate from the player's own switches.
    bool allowed = true;
    std::map<std::int32_t, Scheduled> scheduled;
    std::vector<std::string> log;
};

class LocalNotificationUtilTest : public PetTest {
protected:
    void SetUp() override {
        PetTest::SetUp();
        Login();
        PlayingUser();
        // The center is set last, so nothing that login or the user setup does can end up in the
        // log, which the tests compare whole.
        LocalNotificationUtil::SetCenter(&center);
    }
    void TearDown() override {
        // The utility holds a plain pointer to a member of this fixture, so it has to be cleared
        // before the fixture is destroyed.
        LocalNotificationUtil::SetCenter(nullptr);
        PetTest::TearDown();
    }
    const LocalizedString& Texts() { return LocalizedString::Instance(); }

    RecordingCenter center;
};

TEST_F(LocalNotificationUtilTest, IdsAreTheKindPlusTheSlotTimesAHundred) {
    EXPECT_EQ(LocalNotificationUtil::NotificationId(LocalNotificationCategory::StaminaFull, 0), 2);
    // The exploration kind is 1, so slot 2 gives 1 + 2 * 100 = 201. Stamina is kind 2 and has one
    // slot, so its id stays 2.
    EXPECT_EQ(
        LocalNotificationUtil::NotificationId(LocalNotificationCategory::ExplorationCompleted, 2),
        201);
    // Cancelling by kind covers its slots without asking which are in use: three for exploration
    // and one for stamina.
    LocalNotificationUtil::CancelNotification(LocalNotificationCategory::ExplorationCompleted);
    EXPECT_EQ(center.log, (std::vector<std::string>{"-1", "-101", "-201"}));
    LocalNotificationUtil::CancelNotification(LocalNotificationCategory::StaminaFull);
    EXPECT_EQ(center.log.back(), "-2");
}

TEST_F(LocalNotificationUtilTest, OnlyTheTwoKindsHaveSwitches) {
    EXPECT_THROW(LocalNotificationUtil::IsAllowedNotification(LocalNotificationCategory::Debug),
                 engine::ArgumentOutOfRangeException);
    EXPECT_THROW(LocalNotificationUtil::SetNotificationSettingOnUserData(
                     LocalNotificationCategory::Debug, true),
                 engine::ArgumentOutOfRangeException);
    EXPECT_THROW(LocalNotificationUtil::CancelNotification(LocalNotificationCategory::Debug),
                 engine::ArgumentOutOfRangeException);
    // A value outside the enumeration must be refused in the same way as the debug kind.
    EXPECT_THROW(
        LocalNotificationUtil::IsAllowedNotification(static_cast<LocalNotificationCategory>(9)),
        engine::ArgumentOutOfRangeException);

    LocalNotificationUtil::SetNotificationSettingOnUserData(LocalNotificationCategory::StaminaFull,
                                                            false);
    EXPECT_FALSE(
        LocalNotificationUtil::IsAllowedNotification(LocalNotificationCategory::StaminaFull));
    EXPECT_TRUE(LocalNotificationUtil::IsAllowedNotification(
        LocalNotificationCategory::ExplorationCompleted));
    // The exploration switch is still on here, so the refusal comes from the center alone. Both
    // have to agree before a notification is allowed.
    center.allowed = false;
    EXPECT_FALSE(LocalNotificationUtil::IsAllowedNotification(
        LocalNotificationCategory::ExplorationCompleted));
}

TEST_F(LocalNotificationUtilTest, TheExplorationSwitchIsTestedHereTheStaminaOneByItsCaller) {
    auto& notification = UserData::Instance().Config().Notification();
    notification.SetExplorationCompleted(false);
    notification.SetStaminaFullRecover(false);
    // Both switches are off, yet only this call is dropped. The stamina call goes through, so
    // whoever calls it must check the switch first.
    LocalNotificationUtil::RegisterExplorationCompleted(0, "Pochi", 300);
    LocalNotificationUtil::RegisterStaminaFullRecover(300);
    EXPECT_EQ(center.scheduled.count(1), 0u);
    ASSERT_EQ(center.scheduled.count(2), 1u);
    EXPECT_EQ(center.scheduled[2].title, Texts().Get("ln_stamina_title"));
    EXPECT_EQ(center.scheduled[2].body, Texts().Get("ln_stamina_body"));

    LocalNotificationUtil::RegisterStaminaFullRecover(0);  // not positive: nothing
    // The log still holds the single registration, so an interval of 0 neither adds a notification
    // nor cancels the one that is pending.
    EXPECT_EQ(center.log, std::vector<std::string>{"+2"});
}

TEST_F(LocalNotificationUtilTest, TheExplorationNotificationFollowsTheSlotAndThePetsName) {
    const std::int32_t pet = AddHatchedPet(1001001);
    // The old notification is cancelled before the slot is looked at, which is why an empty slot
    // still leaves "-101" in the log.
    LocalNotificationUtil::ReregisterExplorationFinished(kGameMidnight, 1);
    EXPECT_EQ(center.log, std::vector<std::string>{"-101"}) << "an empty slot only cancels";

    UserData::Instance().ExplorationData().StartExploration(1, pet, kGameMidnight);
    // The length is taken from the slot, so the expected intervals hold whatever the master data
    // says.
    const std::int64_t length =
        UserData::Instance().ExplorationData().GetSlotData(1)->TotalRequiredSec();
    LocalNotificationUtil::ReregisterExplorationFinished(kGameMidnight + 100, 1);
    ASSERT_EQ(center.scheduled.count(101), 1u);
    // The interval is what remains and not the whole length: 100 seconds have passed since the
    // start.
    EXPECT_EQ(center.scheduled[101].interval, length - 100);
    EXPECT_EQ(center.scheduled[101].title, Texts().Get("ln_ep_complete_title"));
    EXPECT_EQ(center.scheduled[101].body,
              Texts().ReplaceWithKey("ln_ep_complete_body", "name", Pet(pet).DisplayedName()));

    Pet(pet).SetCustomName(std::string("Pochi"));  // a rename reschedules
    LocalNotificationUtil::ReregisterExplorationFinished(kGameMidnight + 200, 1);
    EXPECT_EQ(center.scheduled[101].interval, length - 200);
    EXPECT_EQ(center.scheduled[101].body,
              Texts().ReplaceWithKey("ln_ep_complete_body", "name", "Pochi"));

    // A finished exploration: the old notification goes and none comes back.
    LocalNotificationUtil::ReregisterExplorationFinished(kGameMidnight + length, 1);
    // At this moment the time left is length - length = 0, so only the cancellation takes effect.
    EXPECT_EQ(center.scheduled.count(101), 0u);
}

TEST_F(LocalNotificationUtilTest, TheStaminaRulesReachTheCenterThroughThePlayerServices) {
    // Replaces the notifications object of the base fixture with the real one, so the stamina
    // rules reach the recording center. The last line of the test puts the fixture's object back.
    PlayerServices::SetLocalNotifications(&LocalNotificationUtil::PlayerNotifications());
    auto& stamina = UserData::Instance().ChallengeData().StaminaData();
    stamina.Consume(kGameMidnight, 25);  // from full: 75 left
    ASSERT_EQ(center.scheduled.count(2), 1u);
    // Each missing point takes 600 seconds, so 25 points are full again after 15,000 seconds.
    EXPECT_EQ(center.scheduled[2].interval, 25 * 600);
    // 75 + 50 = 125 is above the full 100, so there is nothing left to wait for.
    stamina.RecoverImmediately(kGameMidnight, 50);  // over the limit: cancelled
    EXPECT_EQ(center.scheduled.count(2), 0u);
    PlayerServices::SetLocalNotifications(&notifications);
}

// Runs the desktop center on a clock moved by hand and a file system in memory, so due times are
// exact and the disk is not touched. The log is collected because that is where the center
// announces a notification.
class DesktopLocalNotificationCenterTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEchoToStderr(false);
        clock = std::make_shared<engine::ManualClock>(0.0, 1'900'000'000);
        engine::Clock::Install(clock);
        // The callback captures this fixture, so TearDown has to unsubscribe it before the fixture
        // is destroyed.
        subscription = engine::Log::Subscribe(
            [this](const engine::LogEntry& entry) { logged.push_back(entry.message); });
    }
    void TearDown() override {
        engine::Log::Unsubscribe(subscription);
        engine::Clock::Install(nullptr);
        engine::Log::SetEchoToStderr(true);
    }
    // Looks for a part of a message, so text around the notification in the log line doesn't
    // matter.
    bool Logged(const std::string& text) const {
        for (const auto& line : logged) {
            if (line.find(text) != std::string::npos)
                return true;
        }
        return false;
    }

    MemoryFileSystem files;
    std::shared_ptr<engine::ManualClock> clock;
    engine::Log::SubscriptionId subscription = 0;
    std::vector<std::string> logged;
};

TEST_F(DesktopLocalNotificationCenterTest, TheScheduleOutlivesTheGameAndIsLoggedWhenDue) {
    {
        // The inner scope destroys this center, so the next one can know the schedule only from
        // the file.
        DesktopLocalNotificationCenter center("/data", files);
        center.RegisterLocalNotification(2, 600, "Stamina is full", "Time for a run!");
        center.RegisterLocalNotification(101, 60, "Back", "Pochi is back.");
        center.RegisterLocalNotification(201, 60, "Back", "Tama is back.");
        center.CancelLocalNotification(201);
        // The shorter time makes the replacement visible: after 45 seconds a 30-second
        // notification is due, while the earlier 60-second one would still be pending.
        center.RegisterLocalNotification(101, 30, "Back", "Pochi is back.");  // replaces
        ASSERT_EQ(center.Pending().size(), 2u);
    }
    EXPECT_TRUE(files.Exists("/data/local_notifications.json"));

    clock->Advance(45);  // the game was closed meanwhile
    // Opening is enough to announce what came due in the meantime; Poll has not been called yet.
    DesktopLocalNotificationCenter reopened("/data", files);
    EXPECT_TRUE(Logged("notification 101: Back / Pochi is back."));
    EXPECT_FALSE(Logged("Time for a run!"));
    ASSERT_EQ(reopened.Displayed().size(), 1u);
    ASSERT_EQ(reopened.Pending().size(), 1u);
    // The due time is stored as an absolute time, counted from the registration, so reopening 45
    // seconds later doesn't push it back.
    EXPECT_EQ(reopened.Pending()[0].fireAt, 1'900'000'000 + 600);

    // The clock is now 645 seconds past the start, beyond the 600 of the stamina notification.
    clock->Advance(600);
    reopened.Poll();
    EXPECT_TRUE(Logged("notification 2: Stamina is full / Time for a run!"));
    EXPECT_EQ(reopened.Displayed().size(), 2u);
    reopened.ClearDisplayedNotifications();
    EXPECT_TRUE(reopened.Displayed().empty());
    // A further center reads the file again, which shows that clearing was saved and not just done
    // in memory.
    EXPECT_TRUE(DesktopLocalNotificationCenter("/data", files).Displayed().empty());
}

TEST_F(DesktopLocalNotificationCenterTest, AScheduleThatDoesNotReadStartsEmpty) {
    files.Put("/data/local_notifications.json", ToBytes("{not json"));
    DesktopLocalNotificationCenter center("/data", files);
    EXPECT_TRUE(center.Pending().empty());
    EXPECT_TRUE(Logged("could not be read and starts empty"));
    // The unreadable file must not block later use: this registration writes a valid schedule, and
    // a newly opened center finds its one entry.
    center.RegisterLocalNotification(2, 10, "t", "b");
    EXPECT_EQ(DesktopLocalNotificationCenter("/data", files).Pending().size(), 1u);
}

}  // namespace
}  // namespace quorbit::test
