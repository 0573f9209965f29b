/*
 * Drives a popup scene the way a player would and checks that all three ways of closing it behave
 * alike. The fixture registers a plain Home screen and a Store scene stacked on it, whose
 * presenter pops the top scene when the view reports the close. The test then closes Store by back
 * key, button and underlay in turn, with simulated time between the steps to tell the closing
 * animation from the pop itself.
 */
#include "ui/front/PopupView.h"

#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "support/UiTestWorld.h"
#include "ui/UiFactory.h"
#include "ui/button/VnButton.h"
#include "ui/front/TouchBlockerCounter.h"
#include "ui/popup/PopupFrame.h"

namespace quorbit {
namespace {

using testing::UiTestWorld;

class StoreView : public PopupView {
public:
    void Init() override {
        PopupView::Init();
        ++inits;
    }
    int inits = 0;
};

class StorePresenter : public Presenter<testing::PlainModel, StoreView> {
protected:
    void Init() override {}
    void SubscribeModel() override {}
    void SubscribeView() override {
        GetView().SetOnClosePopup([] { SceneLoader::Instance().UnloadTopScene(); });
    }
};

class PopupViewTest : public ::testing::Test {
protected:
    PopupViewTest() {
        world.RegisterScreen("Home");
        // The factory runs again for each opening of Store, so the close pointer is set anew each
        // time and holds only for the popup now open.
        engine::Runtime::Instance().Scenes().Register("Store", [this](engine::Scene& scene) {
            engine::Object* root = engine::Object::CreateRoot("StoreScene", scene);
            root->AddComponent<testing::PlainModel>();
            auto* view = root->AddComponent<StoreView>();
            root->AddComponent<BackKeyActionRegister>();
            root->AddComponent<StorePresenter>();
            engine::Object* canvas = engine::Object::CreateRoot("Canvas", scene);
            view->SetUiCanvas(canvas->AddComponent<engine::Canvas>());
            const PopupFrame frame = PopupFrame::Build(*canvas, "Store", {400, 400}, true);
            view->SetPopupRoot(frame.animationRoot);
            view->SetCloseUnderlayButton(frame.underlay);
            close = PopupFrame::AddButton(*frame.panel, "Close", {0, -150}, {200, 60},
                                          UiPalette::CloseButton, nullptr);
            view->SetCloseButton(close);
        });
        world.Open("Home");
    }
    UiTestWorld world;
    VnButton* close = nullptr;
};

TEST_F(PopupViewTest, TheBackKeyCloseButtonAndUnderlayAnimateThenPopTheScene) {
    struct Case {
        const char* name;
        std::function<void()> close;
    };
    // These lambdas read the close member when they run, not when the table is built, at which
    // point it is still null.
    const Case cases[] = {
        {"back", [&] { world.Back(); }},
        {"button", [&] { world.Tap(close->Transform().WorldRect().Center()); }},
        {"underlay",
         [&] {
             world.Tap({20, 20});
         }},
    };
    for (const auto& c : cases) {
        world.Open("Store", true);
        world.Seconds(0.3f);
        ASSERT_EQ(world.Top()->Name(), "Store");
        EXPECT_EQ(world.Top()->FindRootComponent<StoreView>()->inits, 1);
        c.close();
        // Popping at once would fail here: the view has to play its closing animation before it
        // calls the handler that unloads the scene.
        EXPECT_EQ(world.Top()->Name(), "Store") << c.name << ": the animation plays first";
        world.Seconds(0.5f);
        EXPECT_EQ(world.Top()->Name(), "Home") << c.name;
        // The count is static and outlives the scene, so a blocker left up here would carry over
        // into the next case.
        EXPECT_EQ(TouchBlockerCounter::BlockingCount(), 0);
    }
}

}  // namespace
}  // namespace quorbit
