// The page viewer on a headless scene stack against a small loopback web server: a page
// that answers 200 opens in the browser; one that does not (or no server) opens nothing
// and shows the loading error; a browser that will not open leaves the address copied;
// a check still running when the viewer closes changes nothing.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "ScreenTestSupport.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Platform.h"
#include "engine/core/Runtime.h"
#include "player/UserData.h"
#include "scenes/progression/webview/WebViewScene.h"
#include "support/PlayerTestSupport.h"
#include "support/UiTestWorld.h"
#include "ui/front/TouchBlockerCounter.h"

namespace quorbit::test {
namespace {

using quorbit::testing::UiTestWorld;
using WebViewScene::WebViewModel;
using WebViewScene::WebViewStatus;
using WebViewScene::WebViewView;

// Expected texts are looked up by key, so rewording a text does not break a test.
std::string T(std::string_view key) {
    return LocalizedString::Instance().Get(key);
}

// A platform whose clipboard can refuse.
class ClipboardPlatform final : public engine::TestPlatform {
public:
    bool SetClipboardText(const std::string& text) override {
        // A refusal returns before the base class records anything, so the clipboard keeps its
        // earlier text.
        if (!clipboardWorks)
            return false;
        return TestPlatform::SetClipboardText(text);
    }
    bool clipboardWorks = true;
};

// Each test gets its own server thread and port, with a "Setting" screen under the viewer so that
// closing it leaves a scene on top to inspect.
class WebViewSceneTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        Login();
        PlayingUser();
        // Replaces the platform installed for the base fixture; TearDown puts that one back before
        // the base class cleans up.
        engine::Platform::Install(pagePlatform);
        server.Get("/page.html", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html>page</html>", "text/html");
        });
        // The delay keeps the check running long enough for a test to close the viewer in the
        // middle of it.
        server.Get("/slow.html", [](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            res.set_content("<html>slow</html>", "text/html");
        });
        // Binding here rather than in the thread makes the port known before SetUp returns, so Url
        // never sees the initial 0. The system picks a free port, which lets test runs go side by
        // side.
        port = server.bind_to_any_port("127.0.0.1");
        serverThread = std::thread([this] { server.listen_after_bind(); });
        engine::Runtime::Instance().Scenes().Register("WebView", WebViewScene::Build);
        world.RegisterScreen("Setting");
        world.Open("Setting");
    }
    void TearDown() override {
        // Stop comes before join: listen_after_bind blocks its thread until the server stops, and
        // a thread still joinable when destroyed would end the process.
        server.stop();
        serverThread.join();
        engine::Platform::Install(platform);
        PlayerTest::TearDown();
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }
    WebViewModel& Open(const std::string& url) {
        // The address is captured by value, so the callback does not depend on the caller's
        // string. The cast holds because "WebView" is registered with WebViewScene::Build.
        SceneLoader::Instance().AddScene("WebView", [url](Model& model) {
            static_cast<WebViewModel&>(model).InitInfo("Credits <b>", url);
        });
        world.Frames(2);
        // The reference belongs to the scene on top; do not use it once the viewer has closed.
        return *world.Top()->FindRootComponent<WebViewModel>();
    }
    WebViewView& View() { return *world.Top()->FindRootComponent<WebViewView>(); }
    // Frames until the check ends (real time passes for the loopback answer).
    void WaitForCheck(WebViewModel& model) {
        world.Seconds(0.3f);
        // At most 400 rounds of 5 ms, about two seconds of sleeping, so a check that never ends
        // fails the caller's status assertion instead of hanging the run.
        for (int i = 0; i < 400 && model.IsChecking(); ++i) {
            world.Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        world.Frames(2);
    }

    UiTestWorld world;
    std::shared_ptr<ClipboardPlatform> pagePlatform = std::make_shared<ClipboardPlatform>();
    httplib::Server server;
    std::thread serverThread;
    int port = 0;
};

TEST_F(WebViewSceneTest, APageThatAnswersOpensInTheBrowserAndSaysSo) {
    WebViewModel& model = Open(Url("/page.html"));
    // The title holds a tag on purpose: the text must come back exactly as it was passed in.
    EXPECT_EQ(View()._titleText->GetText(), "Credits <b>");
    EXPECT_EQ(View()._statusText->GetText(), T("we_checking"));
    WaitForCheck(model);
    EXPECT_EQ(model.Status(), WebViewStatus::Opened);
    EXPECT_EQ(pagePlatform->openedUrls, (std::vector<std::string>{Url("/page.html")}));
    EXPECT_EQ(View()._statusText->GetText(), T("we_opened"));
    // No touch blocker may outlive the check, or the screen would stay deaf to taps.
    EXPECT_EQ(TouchBlockerCounter::BlockingCount(), 0);
}

TEST_F(WebViewSceneTest, AMissingPageOrNoServerOpensNothingAndShowsTheLoadingError) {
    // The first address reaches the server but has no handler, so it answers 404; the second
    // expects nothing to listen on port 9. Both must end in the same status.
    for (const std::string& url :
         {Url("/missing.html"), std::string("http://127.0.0.1:9/x.html")}) {
        WebViewModel& model = Open(url);
        WaitForCheck(model);
        EXPECT_EQ(model.Status(), WebViewStatus::Unreachable) << url;
        EXPECT_TRUE(pagePlatform->openedUrls.empty()) << url;
        const auto popups = OpenPopups(world);
        ASSERT_EQ(popups.size(), 1u) << url;
        EXPECT_EQ(NewestPopupBody(world), T("we_error_body"));
        world.Seconds(0.5f);  // shown
        popups.back()->RunOkPath();
        world.Seconds(0.5f);
        ASSERT_NE(world.Top()->FindRootComponent<WebViewModel>(), nullptr) << "the viewer stays";
        // Closing the viewer also readies the stack for the second address, which opens on the
        // same world.
        world.Back();
        world.Seconds(0.5f);
        EXPECT_EQ(world.Top()->FindRootComponent<WebViewModel>(), nullptr) << "back closes it";
    }
}

TEST_F(WebViewSceneTest, ABrowserThatWillNotOpenLeavesTheAddressCopiedAndShown) {
    pagePlatform->openUrlSucceeds = false;
    WebViewModel& model = Open(Url("/page.html"));
    WaitForCheck(model);
    EXPECT_EQ(model.Status(), WebViewStatus::OpenFailed);
    // Nothing has been tapped yet: the failed opening alone puts the address on the clipboard.
    EXPECT_EQ(pagePlatform->clipboard, Url("/page.html"));
    EXPECT_NE(View()._statusText->GetText().find(Url("/page.html")), std::string::npos);
    // Switched off after the automatic copy was checked, so the refusal affects just the button's
    // copy.
    pagePlatform->clipboardWorks = false;
    Tap(world, *View().CopyAddressButton);
    world.Frames(1);
    EXPECT_TRUE(HasToast(T("im_copy_failed"))) << "a refused copy is not reported as done";
}

TEST_F(WebViewSceneTest, ClosingDuringTheCheckOpensNothingLater) {
    WebViewModel& model = Open(Url("/slow.html"));
    world.Seconds(0.3f);  // the check has started
    // Guards the test itself: if the check had already ended, closing would prove nothing.
    ASSERT_TRUE(model.IsChecking());
    Tap(world, *View()._closeButton);
    // 120 sleeps of 5 ms last at least 600 ms, longer than the server's 400 ms delay, so the late
    // answer arrives while frames still run. The model is not touched again, since its scene may
    // be gone.
    for (int i = 0; i < 120; ++i) {
        world.Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(world.Top()->FindRootComponent<WebViewModel>(), nullptr);
    EXPECT_TRUE(pagePlatform->openedUrls.empty());
    EXPECT_TRUE(OpenPopups(world).empty());
    EXPECT_EQ(TouchBlockerCounter::BlockingCount(), 0);
    EXPECT_TRUE(world.exceptions.empty());
}

}  // namespace
}  // namespace quorbit::test
