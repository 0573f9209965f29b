// The detail of one reward: its icon (no count), a body and a notice; close only.
#pragma once

#include <optional>
#include <string>

#include "data/master/MasterDataEnums.h"
#include "ui/popup/PopupBase.h"

namespace quorbit {

// Create must come before Init, because Init writes through the pointers that Create fills.
class IconPopup : public PopupBase {
public:
    static IconPopup* Create(engine::Object& parent);

    void Init(PopupBaseData popupBaseData, GlobalRewardType globalRewardType,
              std::int32_t globalRewardId, const std::optional<std::string>& body,
              const std::optional<std::string>& notice);

    engine::Text* BodyText() const { return _bodyText; }
    engine::Text* NoticeText() const { return _noticeText; }
    engine::Object* RewardIcon() const { return _rewardIconUi; }

    std::string TypeName() const override { return "quorbit::IconPopup"; }

private:
    engine::Text* _bodyText = nullptr;
    engine::Text* _noticeText = nullptr;
    // Holds only a place: Init moves the body to its height when the notice is absent or empty.
    engine::RectTransform* _bodyTextPosWithoutNotice = nullptr;
    // The object Init draws the reward's icon into. Init dereferences it without a check, so it
    // must be set by then.
    engine::Object* _rewardIconUi = nullptr;
};

}  // namespace quorbit
