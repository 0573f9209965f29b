/*
 * Runs a small popup that requests a page address and, if an answer comes, hands the address to
 * the platform to open. Build creates the model, the view and the presenter on one root, and the
 * presenter joins the first two through callbacks. The end of the show animation starts OpenPage,
 * and status changes travel back through OnChangeStatus to ShowStatus. Closing starts in the view:
 * the hide animation ends in OnClose, which marks the model closed before it unloads the scene.
 * The model's two flags keep checks from overlapping and from acting after the close.
 */
#include "scenes/progression/webview/WebViewScene.h"

#include "data/network/HttpRequestUtil.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/core/MarkupEscape.h"
#include "engine/core/Object.h"
#include "engine/core/Platform.h"
#include "scenes/common/ScreenParts.h"
#include "ui/UiFactory.h"
#include "ui/animation/AnimationUtil.h"
#include "ui/front/BackKeyActionRegister.h"
#include "ui/front/FrontCanvas.h"
#include "ui/popup/PopupFrame.h"
#include "ui/widgets/LocalizedText.h"

namespace quorbit::WebViewScene {

// ---- model

void WebViewModel::OpenPage() {
    // The routine does not test these flags before it sends its request, so this is what keeps a
    // second call from requesting and opening the page twice.
    if (_isChecking || _isClosed)
        return;
    OpenPageRoutine(engine::Handle<WebViewModel>(this)).Forget();
}

// Takes a handle rather than relying on `this`, because the scene can be unloaded during the wait.
// After the wait the model is reached only through the pointer looked up again.
engine::Task<void> WebViewModel::OpenPageRoutine(engine::Handle<WebViewModel> self) {
    self->_isChecking = true;
    self->SetStatus(WebViewStatus::Checking);
    // The copy lives in the coroutine's own frame, so it outlasts the model, and the address that
    // was checked is the one that gets opened.
    const std::string url = self->Url;
    const auto response = co_await HttpRequestUtil::Get(url);
    // Two cases end here: the model is gone, or it still exists but the popup has already reported
    // its close.
    WebViewModel* model = self.GetIfExists();
    if (!model || model->_isClosed)
        co_return;  // closed meanwhile: nothing opens
    // Cleared before a result is raised, so the open-again button that ShowStatus enables finds
    // OpenPage ready to run.
    model->_isChecking = false;
    if (!response) {
        // Not there (no network, or not a 200): nothing is opened.
        model->SetStatus(WebViewStatus::Unreachable);
        const LocalizedString& text = LocalizedString::Instance();
        FrontCanvas::OpenMessagePopup(text.Get("we_error_title"), text.Get("we_error_body"));
        co_return;
    }
    std::string why;
    if (engine::Platform::Current().OpenUrl(url, &why)) {
        model->SetStatus(WebViewStatus::Opened);
        co_return;
    }
    // The page answered but the platform did not open it; `why` carries the platform's reason into
    // the log.
    engine::Log::Warning("The page " + url + " could not be opened: " + why);
    // The player can still paste it into a browser.
    engine::Platform::Current().SetClipboardText(url);
    model->SetStatus(WebViewStatus::OpenFailed);
}

// The status is stored before the callback runs, so a listener that asks Status() gets the new
// value.
void WebViewModel::SetStatus(WebViewStatus status) {
    _status = status;
    if (OnChangeStatus)
        OnChangeStatus(status);
}

void WebViewModel::CopyAddress() {
    const bool copied = engine::Platform::Current().SetClipboardText(Url);
    FrontCanvas::SpawnMessageUi(
        LocalizedString::Instance().Get(copied ? "we_address_copied" : "im_copy_failed"));
}

// ---- view

void WebViewView::Init() {
    // No native view to protect: the close controls work from the start.
    SetOnPushBackKey([this] { PlayHideAnimation(); });
    _closeButton->SetOnPointerClickCallback([this] { PlayHideAnimation(); });
    _closeUnderlayButton->SetOnPointerClickCallback([this] { PlayHideAnimation(); });
    AnimationUtil::PlayPopupShowAnimation(*this, *_popupRoot, [this] {
        // The close controls already work during the show animation. If a close has begun by the
        // time it ends, the page check is not started.
        if (!_isClosing && OnFinishInit)
            OnFinishInit();
    });
}

void WebViewView::InitTitle(const std::string& title, const std::string& url) {
    _titleText->SetText(title);
    // The address is shown as written, whatever it holds.
    _urlText->SetText(engine::EscapeMarkup(url));
}

// The address is used only for OpenFailed, where it is put into the message, escaped so that its
// characters are not read as markup.
void WebViewView::ShowStatus(WebViewStatus status, const std::string& url) {
    const LocalizedString& text = LocalizedString::Instance();
    switch (status) {
        case WebViewStatus::Checking:
            _statusText->SetText(text.Get("we_checking"));
            break;
        case WebViewStatus::Opened:
            _statusText->SetText(text.Get("we_opened"));
            break;
        case WebViewStatus::OpenFailed:
            _statusText->SetText(
                text.ReplaceWithKey("we_open_failed", "url", engine::EscapeMarkup(url)));
            break;
        case WebViewStatus::Unreachable:
            _statusText->SetText(text.Get("we_error_body"));
            break;
    }
    // Matches the guard in OpenPage: a press during a check would be ignored, so the button is
    // disabled for that time.
    OpenAgainButton->SetInteractable(status != WebViewStatus::Checking);
}

// The back key, the close button and the underlay all lead here. The flag is not reset, so a
// second press during the animation cannot run OnClose again.
void WebViewView::PlayHideAnimation() {
    if (_isClosing)
        return;
    _isClosing = true;
    AnimationUtil::PlayPopupHideAnimation(*this, *_popupRoot, [this] {
        if (OnClose)
            OnClose();
    });
}

// ---- presenter

void WebViewPresenter::SubscribeModel() {
    WebViewModel& model = GetModel();
    WebViewView& view = GetView();
    // The raw references rely on the model and the view being components of the same root object.
    model.OnChangeStatus = [&view, &model](WebViewStatus status) {
        view.ShowStatus(status, model.Url);
    };
}

void WebViewPresenter::SubscribeView() {
    WebViewModel& model = GetModel();
    WebViewView& view = GetView();
    view.OnClose = [&model] { model.UnloadScene(); };
    view.OnFinishInit = [&model] { model.OpenPage(); };
    view.OpenAgainButton->SetOnPointerClickCallback([&model] { model.OpenPage(); });
    view.CopyAddressButton->SetOnPointerClickCallback([&model] { model.CopyAddress(); });
    // A close stops a check under way from doing anything.
    const auto close = view.OnClose;
    // `close` is a copy of the first callback, taken before the member is replaced; calling
    // view.OnClose from inside the new one would call itself without end. The model is marked
    // closed first, so an answer that arrives before the unload is ignored.
    view.OnClose = [&model, close] {
        model.OnClose();
        close();
    };
}

void WebViewPresenter::Init() {
    GetView().InitTitle(GetModel().Title, GetModel().Url);
    // The model starts in Checking without raising a change, so the view is given that status
    // directly and has its text before the first check starts.
    GetView().ShowStatus(WebViewStatus::Checking, GetModel().Url);
}

// ---- layout

void Build(engine::Scene& scene) {
    engine::Object* root = engine::Object::CreateRoot("WebViewScene", scene);
    root->AddComponent<WebViewModel>();
    auto* view = root->AddComponent<WebViewView>();
    root->AddComponent<BackKeyActionRegister>();
    root->AddComponent<WebViewPresenter>();
    engine::Object* canvasObject = engine::Object::CreateRoot("Canvas", scene);
    view->SetUiCanvas(canvasObject->AddComponent<engine::Canvas>());

    const engine::Vec2 panelSize{480, 520};
    PopupFrame frame = PopupFrame::Build(*canvasObject, "Popup", panelSize, true);
    frame.blur->GetObject().SetActive(false);
    // The view's Init and the presenter use these pointers without a null check, so every one must
    // be set here before they run.
    view->_closeUnderlayButton = frame.underlay;
    view->_popupRoot = frame.animationRoot;
    view->_titleText = frame.title;
    engine::Object& panel = *frame.panel;
    // The offsets are taken from half the panel size: 480 / 2 - 36 and 520 / 2 - 32 give (204,
    // 228), so the button follows the corner if the panel is resized.
    view->_closeButton = ScreenParts::Button(
        panel, "_closeButton", {56, 56}, {panelSize.x / 2 - 36, panelSize.y / 2 - 32}, "close", "");
    engine::Object* link = UiFactory::Centered(panel, "LinkIcon", {56, 56}, {0, 150});
    ScreenParts::Skinned(*link, "icon_link", UiPalette::TitleBand)->SetPreserveAspect(true);
    engine::Object* url = UiFactory::Centered(panel, "_urlText", {430, 60}, {0, 90});
    view->_urlText = UiFactory::AddLabel(*url, "", 18, UiPalette::TitleBand,
                                         engine::TextAlign::MiddleCenter, true);
    engine::Object* status = UiFactory::Centered(panel, "_statusText", {430, 120}, {0, -5});
    view->_statusText = UiFactory::AddLabel(*status, "", 22, UiPalette::BodyText,
                                            engine::TextAlign::MiddleCenter, true);
    view->OpenAgainButton = ScreenParts::Button(panel, "OpenAgainButton", {200, 64}, {-110, -170},
                                                "green", "we_open_again", 22);
    view->CopyAddressButton = ScreenParts::Button(panel, "CopyAddressButton", {200, 64},
                                                  {110, -170}, "blue", "we_copy_address", 22);
}

}  // namespace quorbit::WebViewScene
