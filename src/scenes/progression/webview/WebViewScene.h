// The page viewer over the settings: a small popup that names the page (its title and
// address), checks that the page is there and opens it in the player's own browser, and
// says how that went. "Open again" and "Copy address" stay at hand; when no browser
// opens, the address is copied so the player can paste it. A page that cannot be reached
// opens nothing and shows the loading error. The close button, the underlay and the
// back key close it; a check still under way when it closes changes nothing.
#pragma once

#include <functional>
#include <string>

#include "app/SceneBases.h"
#include "engine/core/Scene.h"
#include "engine/core/Task.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "ui/button/VnButton.h"

namespace quorbit::WebViewScene {

enum class WebViewStatus { Checking, Opened, OpenFailed, Unreachable };

class WebViewModel : public Model {
public:
    static constexpr const char* SceneName = "WebView";

    // Called by the opener before Init: the title (already in the player's language)
    // and the page's address.
    void InitInfo(std::string title, std::string url) {
        Title = std::move(title);
        Url = std::move(url);
    }
    void Init() override {}
    // Checks the page and opens it in the browser (fire and forget); a check under way
    // ignores the call.
    void OpenPage();
    // The address to the clipboard, with a toast either way.
    void CopyAddress();
    // From now on a late answer of the check changes nothing.
    void OnClose() { _isClosed = true; }

    bool IsChecking() const { return _isChecking; }
    WebViewStatus Status() const { return _status; }

    std::string Title;
    std::string Url;
    std::function<void(WebViewStatus status)> OnChangeStatus;

    std::string TypeName() const override { return "quorbit::WebViewScene::WebViewModel"; }

private:
    static engine::Task<void> OpenPageRoutine(engine::Handle<WebViewModel> self);
    void SetStatus(WebViewStatus status);

    bool _isChecking = false;
    bool _isClosed = false;
    WebViewStatus _status = WebViewStatus::Checking;
};

class WebViewView : public View {
public:
    void Init() override;
    void InitTitle(const std::string& title, const std::string& url);
    void ShowStatus(WebViewStatus status, const std::string& url);
    // Hides the popup with its animation, then OnClose; once.
    void PlayHideAnimation();

    VnButton* _closeButton = nullptr;
    VnButton* _closeUnderlayButton = nullptr;
    VnButton* OpenAgainButton = nullptr;
    VnButton* CopyAddressButton = nullptr;
    engine::CanvasGroup* _popupRoot = nullptr;
    engine::Text* _titleText = nullptr;
    engine::Text* _urlText = nullptr;
    engine::Text* _statusText = nullptr;

    std::function<void()> OnClose;
    // After the show animation: the page check starts.
    std::function<void()> OnFinishInit;

    std::string TypeName() const override { return "quorbit::WebViewScene::WebViewView"; }

private:
    bool _isClosing = false;
};

class WebViewPresenter : public Presenter<WebViewModel, WebViewView> {
protected:
    void Init() override;
    void SubscribeModel() override;
    void SubscribeView() override;
};

void Build(engine::Scene& scene);

}  // namespace quorbit::WebViewScene
