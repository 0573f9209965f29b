/*
 * Builds the popup that offers auto tickets for a watched video and runs the payout. Build creates
 * the objects and labels, and the view's Init fills the texts from the player's data and the
 * master tables. A tap on the play button reaches PlayRewardVideoForAutoItem, whose reward
 * callback leads to OnRewarded: it grants the tickets, saves, and shows a message. Dismissing that
 * message fires OnCompleteRewardedVideo, which the presenter has tied to the close animation.
 * Callbacks that may run late hold a handle to the model instead of a bare pointer.
 */
#include "scenes/home/rewarded_video/RewardedVideoConfirmationScene.h"

#include <optional>
#include <string>

#include "data/master/MasterData.h"
#include "data/text/LocalizeUtil.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "player/UserData.h"
#include "player/records/UserItemData.h"
#include "scenes/common/ScreenParts.h"
#include "services_ui/ads/AdManager.h"
#include "ui/UiFactory.h"
#include "ui/front/BackKeyActionRegister.h"
#include "ui/front/FrontCanvas.h"
#include "ui/popup/PopupFrame.h"
#include "ui/widgets/LocalizedText.h"

namespace quorbit::RewardedVideoConfirmationScene {
namespace {

constexpr std::int32_t kTicket = UserItemData::AutoAttackTicketItemId;

// Fills the item name and the granted count into a text. The count comes from the master data, so
// the offer and the completion message quote the same number.
std::string TicketText(std::string_view key) {
    const auto& texts = LocalizedString::Instance();
    std::string text =
        LocalizedString::Replace(texts.Get(key), "item_name", LocalizeUtil::GetItemName(kTicket));
    return LocalizedString::Replace(
        text, "count",
        static_cast<std::int64_t>(
            MasterData::Instance().General().video_reward_reward_auto_item_count));
}

// The auto cost of the first stage row of that type (id / 1000), in table order.
std::optional<std::int32_t> FirstStageAutoCost(std::int32_t stageType) {
    // Integer division drops the last three digits, so ids 1000 to 1999 belong to type 1 and 3000
    // to 3999 to type 3. The first match ends the search, which makes the table's order decide
    // whose cost is shown.
    for (const auto& [id, row] : MasterData::Instance().Stage())
        if (id / 1000 == stageType)
            return row.required_auto_item_count;
    return std::nullopt;
}

// Without a stage row of the type there is no cost to quote, so the notice stays blank instead of
// showing a made-up number.
std::string NoticeText(std::string_view key, std::int32_t stageType) {
    const auto cost = FirstStageAutoCost(stageType);
    if (!cost)
        return "";
    return LocalizedString::Instance().ReplaceWithKey(key, "count",
                                                      static_cast<std::int64_t>(*cost));
}

}  // namespace

// ---- model

void RewardedVideoConfirmationModel::PlayRewardVideoForAutoItem() {
    if (_isWatching || _isPaid)
        return;
    // Set before the ad is requested, so a second tap that comes while the first request is open
    // returns at the check above.
    _isWatching = true;
    const engine::Handle<RewardedVideoConfirmationModel> self(this);
    // The callbacks are dropped when the popup is gone by then: a video that ends after
    // the game moved on pays nothing.
    AdManager::Instance().ShowRewardedAd(
        *this,
        [self] {
            if (RewardedVideoConfirmationModel* model = self.GetIfExists())
                model->OnRewarded();
        },
        [self](const std::string& message, std::int32_t code) {
            // Clearing the flag lets the player try again from the same popup. The error message
            // is opened even when the model is gone, as it needs nothing from it.
            if (RewardedVideoConfirmationModel* model = self.GetIfExists())
                model->_isWatching = false;
            FrontCanvas::OpenMessagePopup({}, LocalizeUtil::CreateAdErrorBody(message, code));
        });
}

// Reached from the reward callback. _isPaid is not reset in this class, so one opened popup pays
// at most once, even if the callback were to fire twice.
void RewardedVideoConfirmationModel::OnRewarded() {
    _isWatching = false;
    if (_isPaid)
        return;
    _isPaid = true;
    // The count has to be read before AddAutoItem: afterwards the player would hold tickets and
    // the zero check could no longer tell a first grant. Someone who already has 3 tickets keeps
    // the auto mode setting as it was.
    UserData& user = UserData::Instance();
    // A player with no ticket gets auto mode with the first ones.
    if (user.ItemData().GetItemCount(kTicket) <= 0)
        user.SetIsAutoModeOn(true);
    user.ItemData().AddAutoItem();
    // Saved before the message opens, so the grant does not depend on the player dismissing it.
    user.Save();
    const engine::Handle<RewardedVideoConfirmationModel> self(this);
    // The message's callback may run after this popup was unloaded, so both the model and its
    // subscriber are checked before the call.
    FrontCanvas::OpenMessagePopup({}, TicketText("hr_complete"), {}, {}, [self] {
        if (RewardedVideoConfirmationModel* model = self.GetIfExists();
            model && model->OnCompleteRewardedVideo)
            model->OnCompleteRewardedVideo();
    });
}

// ---- view

void RewardedVideoConfirmationView::Init() {
    // The label objects must already exist, as Build assigns them. The held count is read once
    // here; a paid reward closes the popup rather than updating this label.
    _currentCountText->SetText(
        std::to_string(UserData::Instance().ItemData().GetItemCount(kTicket)));
    _descText->SetText(TicketText("hr_desc"));
    // The second argument is the stage type, the id divided by 1000, not a stage id.
    _notice1Text->SetText(NoticeText("hr_notice_1", 1));
    _notice2Text->SetText(NoticeText("hr_notice_2", 3));
    PopupView::Init();
}

// Creates objects and wires references only; texts that depend on the player or the master tables
// stay empty until the view's Init.
void Build(engine::Scene& scene) {
    engine::Object* root = engine::Object::CreateRoot("RewardedVideoConfirmationScene", scene);
    root->AddComponent<RewardedVideoConfirmationModel>();
    auto* view = root->AddComponent<RewardedVideoConfirmationView>();
    root->AddComponent<BackKeyActionRegister>();
    root->AddComponent<RewardedVideoConfirmationPresenter>();
    engine::Object* canvas = engine::Object::CreateRoot("Canvas", scene);
    view->SetUiCanvas(canvas->AddComponent<engine::Canvas>());

    PopupFrame frame = PopupFrame::Build(*canvas, "Popup", {480, 540}, true);
    view->SetCloseUnderlayButton(frame.underlay);
    view->SetPopupRoot(frame.animationRoot);
    if (frame.title)
        LocalizedText::Attach(frame.title->GetObject(), "hr_title");
    engine::Object& panel = *frame.panel;
    view->SetCloseButton(
        ScreenParts::IconButton(panel, "CloseButton", {56, 56}, {216, 246}, "button_close_normal"));
    const engine::Color ink = UiPalette::BodyText;
    view->_descText = ScreenParts::Label(panel, "DescText", {420, 110}, {0, 150}, 22, ink);
    // The count row is one skinned box with two labels inside: a fixed caption on the left and, on
    // the right, the number that Init writes.
    engine::Object* count = UiFactory::Centered(panel, "CurrentCount", {360, 56}, {0, 64});
    ScreenParts::Skinned(*count, "panel_cell", engine::Color::White())
        ->SetType(engine::Image::Type::Sliced);
    LocalizedText::Attach(
        ScreenParts::Label(*count, "Label", {220, 48}, {-60, 0}, 20, ink)->GetObject(),
        "hr_current_count");
    view->_currentCountText =
        ScreenParts::Label(*count, "CurrentCountText", {100, 48}, {110, 0}, 28, ink);
    view->_notice1Text =
        ScreenParts::Label(panel, "Notice1Text", {420, 56}, {0, -8}, 18, UiPalette::NoticeText);
    view->_notice2Text =
        ScreenParts::Label(panel, "Notice2Text", {420, 56}, {0, -62}, 18, UiPalette::NoticeText);
    view->PlayVideoButton = ScreenParts::Button(panel, "PlayVideoButton", {280, 80}, {0, -170},
                                                "green", "hr_play_video", 24);
    view->PlayVideoButton->ChangeSe(VnButton::SeType::Ok);
}

}  // namespace quorbit::RewardedVideoConfirmationScene
