// The data-migration screens on a headless scene stack: the title's select popup, the
// code entry popup (its fields and button, a received save written or refused) and the
// issued-code screen (copying, deleting, and that nothing gets past it).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ScreenTestSupport.h"
#include "data/TransferBlob.h"
#include "data/text/LocalizedString.h"
#include "engine/core/MarkupEscape.h"
#include "engine/core/Object.h"
#include "engine/core/Platform.h"
#include "engine/core/Runtime.h"
#include "engine/widgets/InputField.h"
#include "player/UserData.h"
#include "scenes/progression/migration/IssuedMigrationInfoScene.h"
#include "scenes/progression/migration/MigrateUserDataScene.h"
#include "scenes/progression/title/TitleMigrationSelectPopup.h"
#include "support/PlayerTestSupport.h"
#include "support/UiTestWorld.h"
#include "ui/front/TouchBlockerCounter.h"

namespace quorbit::test {
namespace {

using IssuedMigrationInfoScene::IssuedMigrationInfoModel;
using IssuedMigrationInfoScene::IssuedMigrationInfoView;
using quorbit::testing::UiTestWorld;
using TitleScene::TitleMigrationSelectPopup;

// Expected texts are looked up by key in the string table, so the tests do not depend on the
// wording or the language loaded.
std::string T(std::string_view key) {
    return LocalizedString::Instance().Get(key);
}

// Stands in for a device that turns down a copy. It overrides just the clipboard call and keeps
// the rest of the test platform's behaviour.
class RefusingClipboard final : public engine::TestPlatform {
public:
    bool SetClipboardText(const std::string&) override { return false; }
};

// Keeps a Title screen at the bottom of the stack, so the tests can tell whether a key or a tap
// meant for a popup or a migration screen reached what lies beneath. Both migration scenes are
// registered with their real Build functions.
class MigrationScreensTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        auto& scenes = engine::Runtime::Instance().Scenes();
        scenes.Register("MigrateUserData", MigrateUserDataScene::Build);
        scenes.Register("IssuedMigrationInfo", IssuedMigrationInfoScene::Build);
        world.RegisterScreen("Title");
        world.Open("Title");
    }
    MigrateUserDataView& OpenEntry() {
        world.Open("MigrateUserData", true);
        // Lets the opening run before a test touches the screen. The same wait follows the other
        // openings here.
        world.Seconds(0.3f);
        return *world.Top()->FindRootComponent<MigrateUserDataView>();
    }
    // Opens the screen through the loader instead of world.Open because the id and password must
    // reach the model through its initializer.
    IssuedMigrationInfoView& OpenInfo(const std::string& id, const std::string& password) {
        // The strings are captured by value, so the initializer does not depend on the caller's
        // arguments still being alive when it runs. The cast is unchecked: the scene name and the
        // model type must stay a matching pair.
        SceneLoader::Instance().AddScene("IssuedMigrationInfo", [id, password](Model& model) {
            static_cast<IssuedMigrationInfoModel&>(model).InitInfo(id, password);
        });
        world.Seconds(0.3f);
        return *world.Top()->FindRootComponent<IssuedMigrationInfoView>();
    }
    std::size_t SceneCount() const { return engine::Runtime::Instance().Scenes().LoadedCount(); }

    UiTestWorld world;
};

// Each round builds a new popup, since the previous one must be gone by the end of its round, and
// closes it by its button, by a tap beside the panel or by the back key.
TEST_F(MigrationScreensTest, TheSelectPopupClosesThreeWaysWithoutSideEffects) {
    int issued = 0, migrated = 0;
    for (int way = 0; way < 3; ++way) {
        TitleMigrationSelectPopup* popup = TitleMigrationSelectPopup::Create(world.TopCanvas());
        popup->Show([&] { ++issued; }, [&] { ++migrated; });
        world.Seconds(0.3f);
        if (way == 0)
            Tap(world, *popup->_closeButton);
        else if (way == 1)
            world.Tap({10, 10});  // the underlay, far from the panel
        else
            world.Back();
        world.Seconds(0.3f);
        EXPECT_TRUE(LiveComponents<TitleMigrationSelectPopup>(*world.Top()).empty()) << way;
    }
    // Both counters only go up, so a sum of zero proves that neither callback ran in any round.
    EXPECT_EQ(issued + migrated, 0);
    EXPECT_EQ(world.TopView()->backKeys, 0) << "the title's back key was not reached";
    // Checked after the loop, so a blocker left behind by any of the three ways would still be
    // counted here.
    EXPECT_EQ(TouchBlockerCounter::BlockingCount(), 0);
}

// Uses one popup for both kinds of player, to show that the button judges the player at the moment
// of the tap.
TEST_F(MigrationScreensTest, IssuingBeforeTheFirstTutorialOnlyExplains) {
    UserData::Instance();  // a new player
    int issued = 0, migrated = 0;
    TitleMigrationSelectPopup* popup = TitleMigrationSelectPopup::Create(world.TopCanvas());
    popup->Show([&] { ++issued; }, [&] { ++migrated; });
    world.Seconds(0.3f);
    Tap(world, *popup->_issueMigrationPasswordButton);
    EXPECT_EQ(issued, 0);
    EXPECT_TRUE(HasToast(T("tu_unavailable")));
    Tap(world, *popup->_migrateUserDataButton);
    EXPECT_EQ(migrated, 1) << "a new device may always take data";
    EXPECT_FALSE(LiveComponents<TitleMigrationSelectPopup>(*world.Top()).empty())
        << "the popup stays while the step runs";
    // The player changes while the popup is open. The same button that only gave a toast now runs
    // its callback, without the popup being rebuilt.
    PlayingUser();
    Tap(world, *popup->_issueMigrationPasswordButton);
    EXPECT_EQ(issued, 1);
}

// Follows the button through each change of the fields: both empty, id only, both filled, then one
// emptied again. The colour is checked along with the interactable state because the image is
// tinted separately.
TEST_F(MigrationScreensTest, TheEntryButtonWaitsForBothFieldsWhichKeepOnlyTheCodesAlphabet) {
    MigrateUserDataView& view = OpenEntry();
    EXPECT_FALSE(view._migrateButton->Interactable());
    EXPECT_EQ(view._migrateButtonImage->GetColor(), MigrateUserDataView::DisabledColor);
    view._migrationIdInputField->ActivateInputField();
    // The space, the hyphen and the line feed are dropped and the case of the letters is kept, so
    // six of the nine characters remain.
    view._migrationIdInputField->OnTextInput("ab 12-CD\n");
    EXPECT_EQ(view._migrationIdInputField->GetText(), "ab12CD") << "a paste keeps letters, digits";
    EXPECT_FALSE(view._migrateButton->Interactable()) << "an id alone";
    view._migrationPasswordInputField->ActivateInputField();
    // Nineteen characters go in, all from the allowed alphabet, so only the length limit can cut
    // them: the ten digits and a to f fill 16 places and XYZ is lost.
    view._migrationPasswordInputField->OnTextInput("0123456789abcdefXYZ");
    EXPECT_EQ(view._migrationPasswordInputField->GetText(), "0123456789abcdef") << "16 at most";
    EXPECT_TRUE(view._migrateButton->Interactable()) << "enabled at once";
    EXPECT_EQ(view._migrateButtonImage->GetColor(), MigrateUserDataView::EnabledColor);
    // Sets the text from code instead of typing it; the button has to follow this kind of change
    // too.
    view._migrationPasswordInputField->SetText("");
    EXPECT_FALSE(view._migrateButton->Interactable());
    world.Back();
    world.Seconds(0.5f);
    // Asks the top scene again instead of using view, because the screen it refers to is closed by
    // now.
    EXPECT_EQ(world.Top()->FindRootComponent<MigrateUserDataView>(), nullptr) << "back closes it";
    EXPECT_EQ(TouchBlockerCounter::BlockingCount(), 0);
}

TEST_F(MigrationScreensTest, AnUnreadableTransferWritesNothingAndExplainsItself) {
    PlayingUser();
    OpenEntry();
    const std::string before = SavedText();
    // The blob is built the regular way around JSON that breaks off before its closing brace, so
    // the failure lies in the save text it carries.
    MigrateUserDataModel::ApplyReceivedUserData(TransferBlob::Build("{\"coin\": 12"));
    world.Seconds(0.3f);
    EXPECT_EQ(SavedText(), before);
    // A refused transfer must not leave saving switched off, or the player's further progress on
    // this device would be lost.
    EXPECT_FALSE(UserData::IsSaveBlocked());
    EXPECT_EQ(NewestPopupBody(world), T("mg_error_unreadable"));
    EXPECT_TRUE(ui.quitPopups.empty());
    ASSERT_NE(world.Top()->FindRootComponent<MigrateUserDataView>(), nullptr) << "it stays";
    EXPECT_TRUE(world.exceptions.empty()) << "no fatal popup";

    // A second transfer on the same open screen shows that the refusal left nothing behind that
    // stops a good one. The save must equal the received text exactly, with no fields added.
    MigrateUserDataModel::ApplyReceivedUserData(TransferBlob::Build(R"({"coin":12345})"));
    EXPECT_EQ(SavedText(), R"({"coin":12345})");
    EXPECT_EQ(ui.quitPopups.size(), 1u) << "the restart is asked for";
}

// The empty password makes the second copy visible: the clipboard still holds the id at that
// point, so finding it empty proves that the copy took place.
TEST_F(MigrationScreensTest, TheInfoScreenCopiesBothTextsAndNothingGetsPastIt) {
    IssuedMigrationInfoView& view = OpenInfo("ABCD1234", "");
    EXPECT_EQ(view._issuedMigrationIdText->GetText(), engine::EscapeMarkup("ABCD1234"));
    Tap(world, *view.CopyIdToClipboardButton);
    EXPECT_EQ(platform->clipboard, "ABCD1234");
    Tap(world, *view.CopyPasswordToClipboardButton);
    EXPECT_EQ(platform->clipboard, "") << "an empty password copies the empty text";
    EXPECT_TRUE(HasToast(T("im_copy_completed")));
    // Taken just before the back key and the outside tap, so the later comparison catches a scene
    // that either of them closed or opened.
    const std::size_t scenes = SceneCount();
    world.Back();
    world.Tap({270, 60});  // outside the panel, over the title
    world.Seconds(0.5f);
    EXPECT_EQ(SceneCount(), scenes);
    EXPECT_NE(world.Top()->FindRootComponent<IssuedMigrationInfoView>(), nullptr);
    // Swaps the platform under the open screen, which shows that the clipboard is reached through
    // the installed platform at each tap.
    engine::Platform::Install(std::make_shared<RefusingClipboard>());
    Tap(world, *view.CopyIdToClipboardButton);
    EXPECT_TRUE(HasToast(T("im_copy_failed"))) << "a refused copy is not reported as done";
    // Puts the fixture's own platform back, so what runs after this test does not meet the
    // refusing clipboard.
    engine::Platform::Install(platform);
}

TEST_F(MigrationScreensTest, DeletingAsksFirstThenRemovesTheSaveAndAsksForARestart) {
    PlayingUser().Save();
    // Without a save on record at the start, the empty text expected at the end would prove
    // nothing.
    ASSERT_NE(SavedText(), "");
    IssuedMigrationInfoView& view = OpenInfo("ABCD1234", "PW");
    Tap(world, *view.DeleteUserDataButton);
    world.Seconds(0.3f);
    EXPECT_EQ(NewestPopupBody(world), T("im_delete_body"));
    // The last entry of OpenPopups is taken as the newest popup, here the confirmation. Its cancel
    // path runs first, so the test sees the save survive before the same button is used again.
    OpenPopups(world).back()->RunCancelPath();
    world.Seconds(0.3f);
    EXPECT_NE(SavedText(), "") << "cancel keeps it";
    Tap(world, *view.DeleteUserDataButton);
    world.Seconds(0.3f);
    OpenPopups(world).back()->RunOkPath();
    world.Seconds(0.3f);
    EXPECT_EQ(SavedText(), "");
    // One restart popup after both rounds: the cancelled one must not have asked for any.
    EXPECT_EQ(ui.quitPopups.size(), 1u);
}

}  // namespace
}  // namespace quorbit::test
