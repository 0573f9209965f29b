// The player-name dialog on a headless scene stack: the typing filter and limit, OK with
// a valid and a refused name, and Cancel or the back key closing it.
#include <gtest/gtest.h>

#include <string>

#include "ScreenTestSupport.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Runtime.h"
#include "player/UserData.h"
#include "scenes/progression/change_name/ChangeNameScene.h"
#include "support/PlayerTestSupport.h"
#include "support/UiTestWorld.h"
#include "ui/front/TouchBlockerCounter.h"

namespace quorbit::test {
namespace {

using quorbit::testing::UiTestWorld;

// Expected texts are looked up by key, so the checks hold for whichever language is loaded.
std::string T(std::string_view key) {
    return LocalizedString::Instance().Get(key);
}

class ChangeNameSceneTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        // Set before the dialog opens: the field must start with it, and the refused or cancelled
        // names must leave it in place.
        PlayingUser().SetUserName(std::string("Old"));
        engine::Runtime::Instance().Scenes().Register("ChangeName", ChangeNameScene::Build);
        world.RegisterScreen("Setting");
        world.Open("Setting");
        // The dialog opens over Setting, which stays underneath. Closing it uncovers that screen,
        // and the back key test can ask whether the key got through.
        world.Open("ChangeName", true);
        world.Seconds(0.3f);
        // This pointer is good only while the dialog is open. After a close the tests look on the
        // top scene again and expect null.
        view = world.Top()->FindRootComponent<ChangeNameView>();
    }
    // Sends the text through the active field's input path, where the filter and the limit apply.
    // Tests clear the field with SetText first.
    void Type(const std::string& text) {
        view->NameInputField->ActivateInputField();
        view->NameInputField->OnTextInput(text);
    }

    UiTestWorld world;
    ChangeNameView* view = nullptr;
};

TEST_F(ChangeNameSceneTest, TheFieldStartsWithTheNameAndKeepsOnlyWhatANameMayHold) {
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->NameInputField->GetText(), "Old");
    view->NameInputField->SetText("");
    Type("Mio 12!");
    EXPECT_EQ(view->NameInputField->GetText(), "Mio 12") << "punctuation is refused";
    view->NameInputField->SetText("");
    Type("ミオ漢字");
    EXPECT_EQ(view->NameInputField->GetText(), "ミオ漢字") << "kana and kanji are letters";
    view->NameInputField->SetText("");
    Type("abcdefghijklm");
    EXPECT_EQ(view->NameInputField->GetText(), "abcdefghijkl") << "a thirteenth is refused";
}

TEST_F(ChangeNameSceneTest, OkSavesAValidNameAndStaysAndRefusesSpacesOnly) {
    // Spaces pass the typing filter, as "Mio 12" shows, so a name of nothing else has to be
    // refused by OK itself.
    view->NameInputField->SetText("   ");
    Tap(world, *view->OkButton);
    EXPECT_EQ(UserData::Instance().UserName(), std::optional<std::string>("Old"));
    EXPECT_TRUE(HasToast(T("cn_invalid")));
    view->NameInputField->SetText("Mio 12");
    Tap(world, *view->OkButton);
    EXPECT_EQ(UserData::Instance().UserName(), std::optional<std::string>("Mio 12"));
    // The name must reach the file as well as the record in memory.
    EXPECT_NE(SavedText().find("\"user_name\":\"Mio 12\""), std::string::npos);
    EXPECT_TRUE(HasToast(T("cn_saved")));
    world.Frames(2);
    ASSERT_NE(world.Top()->FindRootComponent<ChangeNameView>(), nullptr) << "OK leaves it open";
    Tap(world, *view->CancelButton);
    // Cancel after OK closes the dialog and does not take the saved name back.
    world.Frames(3);
    EXPECT_EQ(world.Top()->FindRootComponent<ChangeNameView>(), nullptr);
    EXPECT_EQ(UserData::Instance().UserName(), std::optional<std::string>("Mio 12"));
}

TEST_F(ChangeNameSceneTest, TheBackKeyIsCancel) {
    view->NameInputField->SetText("Unsaved");
    world.Back();
    world.Frames(3);
    EXPECT_EQ(world.Top()->FindRootComponent<ChangeNameView>(), nullptr);
    EXPECT_EQ(UserData::Instance().UserName(), std::optional<std::string>("Old"));
    EXPECT_EQ(world.TopView()->backKeys, 0) << "the screen below kept its own";
    EXPECT_EQ(TouchBlockerCounter::BlockingCount(), 0);
}

}  // namespace
}  // namespace quorbit::test
