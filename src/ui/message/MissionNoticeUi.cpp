/*
 * Builds the mission banner and plays queued notices one at a time. The front of the queue is the
 * notice on screen and stays there until its sequence ends, so a non-empty queue doubles as the
 * playing flag. EnqueueNotification starts playback only for an entry that finds the queue empty;
 * from then on Finish drops the head and calls PlayHead for the next one.
 */
#include "ui/message/MissionNoticeUi.h"

#include "data/master/MasterData.h"
#include "data/text/LocalizeUtil.h"
#include "engine/tween/Tweens.h"
#include "ui/UiFactory.h"
#include "ui/animation/TweenExtension.h"
#include "ui/popup/RewardIconSlot.h"
#include "ui/util/RectUtil.h"

namespace quorbit {
namespace {

constexpr engine::Vec2 BannerSize{400, 96};

}  // namespace

MissionNoticeUi* MissionNoticeUi::Create(engine::Object& parent) {
    // The banner's own place: its left edge on the parent's right edge, below the header.
    engine::Object* root = engine::Object::Create("MissionNoticeUi", &parent);
    root->Transform().AnchorAt({1, 1}, BannerSize, {0.5f, 1});
    // The pivot is the top centre, so a shift of half the width, 200, puts the left edge exactly
    // on the parent's right edge.
    root->Transform().SetAnchoredPosition({BannerSize.x / 2, -150});
    auto* ui = root->AddComponent<MissionNoticeUi>();
    ui->_rootCanvasGroup = root->AddComponent<engine::CanvasGroup>();

    engine::Object* animationRoot = UiFactory::Centered(*root, "AnimationRoot", BannerSize);
    ui->_animationRoot = &animationRoot->Transform();
    // The outline reaches 3 units past the panel except on the right, the side that lies flush
    // with the parent's edge once the banner has slid in. It is created before the panel so that
    // the panel covers its middle.
    engine::Object* outline = UiFactory::Stretched(*animationRoot, "Outline", -3, -3, 0, -3);
    UiFactory::AddRect(*outline, UiPalette::PanelOutline);
    engine::Object* panel = UiFactory::Stretched(*animationRoot, "Panel");
    UiFactory::AddRect(*panel, UiPalette::Panel);

    // The 104 units kept free on the right hold the 84-wide mark and its margin of 8, which leaves
    // a gap of 12.
    engine::Object* text = UiFactory::Stretched(*animationRoot, "DescText", 14, 6, 104, 6);
    ui->_descText = UiFactory::AddLabel(*text, "", 20, UiPalette::BodyText,
                                        engine::TextAlign::MiddleLeft, true);

    // The cleared mark and the reward share the right end of the banner.
    engine::Object* mark = engine::Object::Create("ClearedMark", animationRoot);
    mark->Transform().AnchorAt({1, 0.5f}, {84, 84}, {1, 0.5f});
    mark->Transform().SetAnchoredPosition({-8, 0});
    ui->_clearedMark = UiFactory::AddRect(*mark, UiPalette::OkButton);
    engine::Object* markText = UiFactory::Stretched(*mark, "ClearedText");
    UiFactory::AddLabel(*markText, "CLEAR", 20, engine::Color::White(),
                        engine::TextAlign::MiddleCenter, false);

    engine::Object* reward = engine::Object::Create("RewardIconUi", animationRoot);
    reward->Transform().AnchorAt({1, 0.5f}, {84, 84}, {1, 0.5f});
    reward->Transform().SetAnchoredPosition({-8, 0});
    ui->_rewardRoot = reward->AddComponent<engine::CanvasGroup>();
    ui->_rewardSlot = UiFactory::Stretched(*reward, "Slot");
    return ui;
}

void MissionNoticeUi::Init() {
    _rootCanvasGroup->SetAlpha(0);
}

void MissionNoticeUi::EnqueueNotification(const MissionNotificationData& data) {
    _notificationQueue.push_back(data);
    if (_notificationQueue.size() == 1)
        PlayHead();
}

void MissionNoticeUi::PlayHead() {
    const std::int32_t missionId = _notificationQueue.front().MissionId();
    // The last run left the root and the mark's rectangle transparent and the reward opaque, so
    // all three are reset before each notice.
    _rootCanvasGroup->SetAlpha(1);
    engine::Color mark = _clearedMark->GetColor();
    mark.a = 1;
    _clearedMark->SetColor(mark);
    _rewardRoot->SetAlpha(0);
    const MissionSettingData& row = MasterData::Instance().Mission().Get(missionId);
    RewardIconSlot::Show(*_rewardSlot, static_cast<GlobalRewardType>(row.reward_type),
                         row.reward_id, row.reward_count, false);
    // The mission popup's own description: stage names, the Rift mark and counts filled.
    _descText->SetText(LocalizeUtil::GetMissionDesc(missionId));
    // Local x 0 is the place off the edge and -width, here -400, the shown one. The sequence ends
    // back at 0, ready for the next notice.
    RectUtil::SetLocalX(*_animationRoot, 0);

    const float width = _animationRoot->GetRect().width;
    auto sequence = TweenExtension::CreateSequenceWithAddTo(GetObject());
    // Append waits for the steps before it, while Join runs beside the step just appended: the two
    // middle fades overlap, and so do the slide out and the last fade. The time adds up as 0.3 +
    // 0.5 + 0.5 + 0.8 + 0.3 = 2.4 s.
    sequence->Append(engine::Tweens::LocalMoveX(*_animationRoot, -width, MoveDuration))
        .AppendInterval(KeepClearMarkDuration)
        .Append(engine::Tweens::Fade(*_clearedMark, 0, FadeDuration))
        .Join(engine::Tweens::Fade(*_rewardRoot, 1, FadeDuration))
        .AppendInterval(KeepRewardDuration)
        .Append(engine::Tweens::LocalMoveX(*_animationRoot, 0, MoveDuration))
        .Join(engine::Tweens::Fade(*_rootCanvasGroup, 0, MoveDuration))
        .AppendCallback([this] { Finish(); });
}

void MissionNoticeUi::Finish() {
    // The head is removed only now, so that a notice which arrived during the sequence found the
    // queue occupied and waited. PlayHead reads the front, so the pop must come first or the same
    // mission would play again.
    _notificationQueue.pop_front();
    if (!_notificationQueue.empty())
        PlayHead();
}

}  // namespace quorbit
