// The front canvas's banner that announces achieved missions one after another: it
// slides in from the right edge, trades its cleared mark for the mission's reward, and
// slides out while fading. Notices queue and never overlap; one takes 2.4 s.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "player/records/MissionNotificationData.h"

namespace quorbit {

class MissionNoticeUi : public engine::Component {
public:
    static constexpr float MoveDuration = 0.3f;
    static constexpr float KeepClearMarkDuration = 0.5f;
    static constexpr float FadeDuration = 0.5f;
    static constexpr float KeepRewardDuration = 0.8f;

    // The banner under the parent, just off its right edge near the top.
    static MissionNoticeUi* Create(engine::Object& parent);

    // The banner starts invisible.
    void Init();
    // Joins the queue; plays at once when nothing is playing.
    void EnqueueNotification(const MissionNotificationData& data);

    std::size_t QueueLength() const { return _notificationQueue.size(); }
    bool IsPlaying() const { return !_notificationQueue.empty(); }
    engine::RectTransform& AnimationRoot() const { return *_animationRoot; }
    engine::CanvasGroup& RootCanvasGroup() const { return *_rootCanvasGroup; }
    engine::Text& DescText() const { return *_descText; }
    engine::Graphic& ClearedMark() const { return *_clearedMark; }
    engine::CanvasGroup& RewardRoot() const { return *_rewardRoot; }

    std::string TypeName() const override { return "quorbit::MissionNoticeUi"; }

private:
    void PlayHead();
    void Finish();

    engine::RectTransform* _animationRoot = nullptr;
    engine::CanvasGroup* _rootCanvasGroup = nullptr;
    engine::Text* _descText = nullptr;
    engine::Graphic* _clearedMark = nullptr;
    engine::CanvasGroup* _rewardRoot = nullptr;
    engine::Object* _rewardSlot = nullptr;
    std::deque<MissionNotificationData> _notificationQueue;
};

}  // namespace quorbit
