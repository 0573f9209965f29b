/*
 * Checks that a label shows the text for its key in the current language and follows a change of
 * language. Load swaps the language and the texts, which all labels share. A visible label catches
 * up on its next frame, a hidden one when it is shown again.
 */
#include "ui/widgets/LocalizedText.h"

#include <gtest/gtest.h>

#include "../list/UiListTestSupport.h"
#include "data/text/LocalizedString.h"

namespace quorbit::testing {
namespace {

class LocalizedTextTest : public UiListTest {
protected:
    // The provider is static and would otherwise carry this test's language into later ones.
    void TearDown() override {
        LocalizedString::SetLanguageProvider(nullptr);
        UiListTest::TearDown();
    }
    static void Load(const std::string& language) {
        // Captures the language by value, because the provider is still called after Load has
        // returned.
        LocalizedString::SetLanguageProvider([language] { return language; });
        LocalizedString::Instance().Init(std::vector<LocalizedString::TextFile>{
            {"t", R"([{"key":"title_tap_to_start","ja":"タップしてスタート","en":"Tap to start"},)"
                  R"({"key":"co_level","ja":"レベル${n}","en":"Level ${n}"}])"}});
    }
};

TEST_F(LocalizedTextTest, ALabelFollowsTheLanguageOnItsNextFrameOrWhenShownAgain) {
    Load("ja");
    engine::Object* shown = engine::Object::Create("Shown", canvas);
    engine::Object* hidden = engine::Object::Create("Hidden", canvas);
    auto* start = LocalizedText::Attach(*shown, "title_tap_to_start");
    // The function runs on the text after the lookup, so the number is filled in again when the
    // language changes.
    auto* level = LocalizedText::Attach(*hidden, "co_level", [](const std::string& text) {
        return LocalizedString::Replace(text, "n", 7);
    });
    EXPECT_EQ(start->Label()->GetText(), "タップしてスタート") << "filled at once";
    EXPECT_EQ(level->Label()->GetText(), "レベル7");
    hidden->SetActive(false);

    Load("en");
    Frames(1);
    EXPECT_EQ(start->Label()->GetText(), "Tap to start");
    EXPECT_EQ(level->Label()->GetText(), "レベル7") << "a hidden label waits";
    // No frame runs before the next check, so showing the label must refresh it at once.
    hidden->SetActive(true);
    EXPECT_EQ(level->Label()->GetText(), "Level 7");
}

TEST_F(LocalizedTextTest, AMissingKeyShowsTheKey) {
    Load("en");
    engine::Object* o = engine::Object::Create("Label", canvas);
    auto* label = LocalizedText::Attach(*o, "title_tap_to_start");
    Frames(2);
    EXPECT_EQ(label->Label()->GetText(), "Tap to start");
    // A new key also takes effect without waiting for a frame.
    label->SetKey("missing_key");
    EXPECT_EQ(label->Label()->GetText(), "missing_key") << "a missing key shows the key";
}

}  // namespace
}  // namespace quorbit::testing
