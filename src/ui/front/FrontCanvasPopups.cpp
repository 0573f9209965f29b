// The popup openers of the front canvas.
#include "data/text/LocalizedString.h"
#include "engine/core/Log.h"
#include "ui/front/FrontCanvas.h"
#include "ui/popup/CommonPopup.h"
#include "ui/popup/EmptyCrystalDetailPopup.h"
#include "ui/popup/IconPopup.h"
#include "ui/popup/QuitAppPopup.h"
#include "ui/popup/RewardListPopup.h"
#include "ui/popup/ScrollTextPopup.h"
#include "ui/popup/TipsPopup.h"
#include "ui/util/TextUtil.h"

namespace quorbit {
namespace {

// The number is not padded: prefix "intro" and number 2 give "intro_2", so text keys must be
// written the same way.
std::string ContinuousKey(const std::string& prefix, int number) {
    return prefix + "_" + std::to_string(number);
}

}  // namespace

CommonPopup* FrontCanvas::OpenMessagePopup(const Text& title, const Text& body, const Text& notice,
                                           const Text& okButtonText,
                                           std::function<void()> onOkPostCallback) {
    // The blocker that covers the creation is given back before Init runs, but that reduction only
    // takes effect at the end of the frame, so the popup cannot be pressed while it is still being
    // filled in.
    auto* popup = AddObjectToForefrontInScene<CommonPopup>(&CommonPopup::Create);
    PopupBaseData data(PopupType::OkOnly, {}, std::move(onOkPostCallback));
    // Set before Init, because the whole record is moved into the popup there.
    data.okButtonText = okButtonText;
    popup->Init(std::move(data), title, body, notice);
    return popup;
}

CommonPopup* FrontCanvas::OpenConfirmPopup(const Text& title, const Text& body, const Text& notice,
                                           const Text& okButtonText, const Text& cancelButtonText,
                                           PopupBaseData::PreCallback onOkPreCallback,
                                           std::function<void()> onOkPostCallback,
                                           std::function<void()> onCancelPostCallback) {
    // Both buttons share one record: the pre-check and the two post-callbacks are moved in
    // together with the button texts, so everything is in place before Init hands the record over.
    auto* popup = AddObjectToForefrontInScene<CommonPopup>(&CommonPopup::Create);
    PopupBaseData data(PopupType::OkAndCancel, std::move(onOkPreCallback),
                       std::move(onOkPostCallback), std::move(onCancelPostCallback), okButtonText,
                       cancelButtonText);
    popup->Init(std::move(data), title, body, notice);
    return popup;
}

TipsPopup* FrontCanvas::OpenTipsPopup(const std::string& tipsText, PopupType popupType,
                                      const Text& okButtonText, const Text& cancelButtonText,
                                      std::function<void()> onOkPostCallback,
                                      std::function<void()> onCancelPostCallback,
                                      bool withCloseUnderlayButton) {
    // The caller picks the button set here, so a cancel text or cancel callback is passed on even
    // when popupType is OkOnly.
    auto* popup = AddObjectToForefrontInScene<TipsPopup>(&TipsPopup::Create);
    PopupBaseData data(popupType, {}, std::move(onOkPostCallback), std::move(onCancelPostCallback),
                       okButtonText, cancelButtonText, std::nullopt, true, withCloseUnderlayButton);
    popup->InitRecord(std::move(data));
    popup->SetTipsText(tipsText);
    return popup;
}

// Shows one popup per call and lets its OK post-callback make the next call. With keys "a_1" and
// "a_2" but no "a_3", two popups appear in turn, and the call for number 3 runs onFinishCallback.
// A gap in the numbering therefore ends the series.
void FrontCanvas::OpenContinuousTipsPopup(const std::string& localizedKeyPrefix,
                                          std::function<void()> onFinishCallback,
                                          int currentNumber) {
    const std::string key = ContinuousKey(localizedKeyPrefix, currentNumber);
    const auto& texts = LocalizedString::Instance();
    // If even the starting key does not exist, no popup opens and onFinishCallback runs at once,
    // inside the caller's own call.
    if (!texts.HasKey(key)) {
        if (onFinishCallback)
            onFinishCallback();
        return;
    }
    // The callback runs long after this function has returned, so it holds its own copies of the
    // prefix and of onFinishCallback; a captured reference to the prefix could dangle by then.
    OpenTipsPopup(texts.Get(key), PopupType::OkOnly, {}, {},
                  [localizedKeyPrefix, onFinishCallback, currentNumber] {
                      OpenContinuousTipsPopup(localizedKeyPrefix, onFinishCallback,
                                              currentNumber + 1);
                  });
}

// Walks the keys as OpenContinuousTipsPopup does, but shows each text as the body of a message
// popup with no title or notice.
void FrontCanvas::OpenContinuousMessagePopup(const std::string& localizedKeyPrefix,
                                             std::function<void()> onFinishCallback,
                                             int currentNumber) {
    const std::string key = ContinuousKey(localizedKeyPrefix, currentNumber);
    const auto& texts = LocalizedString::Instance();
    if (!texts.HasKey(key)) {
        if (onFinishCallback)
            onFinishCallback();
        return;
    }
    // Each step copies onFinishCallback into the next popup's callback, so it survives until the
    // first missing key is reached.
    OpenMessagePopup(std::nullopt, texts.Get(key), std::nullopt, std::nullopt,
                     [localizedKeyPrefix, onFinishCallback, currentNumber] {
                         OpenContinuousMessagePopup(localizedKeyPrefix, onFinishCallback,
                                                    currentNumber + 1);
                     });
}

IconPopup* FrontCanvas::OpenIconPopup(GlobalRewardType globalRewardType,
                                      std::int32_t globalRewardId, const Text& body,
                                      const Text& notice) {
    auto* popup = AddObjectToForefrontInScene<IconPopup>(&IconPopup::Create);
    popup->Init(PopupBaseData(PopupType::CloseOnly), globalRewardType, globalRewardId, body,
                notice);
    return popup;
}

EmptyCrystalDetailPopup* FrontCanvas::OpenEmptyCrystalPopup(const Text& body, const Text& notice) {
    auto* popup =
        AddObjectToForefrontInScene<EmptyCrystalDetailPopup>(&EmptyCrystalDetailPopup::Create);
    // Init comes first and the two texts are written afterwards, straight into the popup's own
    // text fields.
    popup->Init(PopupBaseData(PopupType::CloseOnly));
    TextUtil::SetTextIfExists(popup->BodyText(), body, "");
    TextUtil::SetTextIfExists(popup->NoticeText(), notice, "");
    return popup;
}

ScrollTextPopup* FrontCanvas::OpenScrollTextPopup(const std::string& text) {
    auto* popup = AddObjectToForefrontInScene<ScrollTextPopup>(&ScrollTextPopup::Create);
    popup->Init(text);
    return popup;
}

RewardListPopup* FrontCanvas::OpenObtainedRewardPopup(
    const std::vector<GlobalRewardData>& rewardDataList,
    std::optional<std::int32_t> boostedSourceItemId) {
    auto* popup = AddObjectToForefrontInScene<RewardListPopup>(&RewardListPopup::Create);
    // An empty reward list is not filtered out here: the popup still opens, so a caller that wants
    // none must check first.
    popup->Init(rewardDataList, boostedSourceItemId);
    return popup;
}

std::string FrontCanvas::_lastQuitPopupText;

// Works without a scene: the popup goes directly under the fatal layer, not through
// AddObjectToForefrontInScene, so it neither dies with the top scene nor touches the blocker
// count.
QuitAppPopup* FrontCanvas::OpenQuitAppPopup(const std::string& title, const std::string& body) {
    // Input freezes first, so even a popup that fails to build leaves nothing playable.
    FreezeInput();
    // Stored before the front canvas is checked, so LastQuitPopupText has the message even when no
    // popup could be made. A later call overwrites it.
    _lastQuitPopupText = title + ": " + body;
    // Callers must accept null here; input stays frozen all the same.
    if (!_instance) {
        engine::Log::Error("quit popup without a front canvas: " + title + ": " + body);
        return nullptr;
    }
    QuitAppPopup* popup = QuitAppPopup::Create(_instance->FatalLayer());
    // If an earlier fatal popup is still there, the newer one draws over it.
    popup->GetObject().SetAsLastSibling();
    popup->Show(title, body);
    return popup;
}

}  // namespace quorbit
