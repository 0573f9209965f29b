// What the two redraw popups of a pet share: the pet they were opened for, how many
// redraws are left today and the next one's price (coins for the day's first, a video
// after, none at the limit), and the redraw itself: not enough coins shows a tip, else a
// confirmation, then the paid redraw, which saves by itself. Once it is done the screens
// below are told and the popup replaces itself with a fresh copy that shows the new
// state. A video can answer late: the redraw stands then, but the screens are only told
// and the popup only replaced while this popup is still the top scene.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "app/SceneBases.h"
#include "player/reward/CostData.h"

namespace quorbit {
class UserPetUnitData;
}

namespace quorbit::PetScene {

class RedrawPopupModel : public Model {
public:
    // The opener's entry, before Init.
    void InitInfo(std::int32_t petId) { _targetPetId = petId; }
    // The daily reset first, then the count left and the price.
    void Init() override;

    std::int32_t TargetPetId() const { return _targetPetId; }
    const UserPetUnitData& TargetPet() const;
    // Redraws left today, never below 0 (a limit lowered below today's count shows 0).
    std::int32_t RemainCount() const { return _remainCount; }
    const std::optional<CostData>& Cost() const { return _costData; }

    // The redraw button.
    void OnClickRedraw();

protected:
    virtual const char* PopupSceneName() const = 0;
    virtual std::int32_t LimitPerDay() const = 0;
    virtual std::int32_t CountToday(const UserPetUnitData& pet) const = 0;
    virtual std::optional<CostData> CreateCost(const UserPetUnitData& pet) const = 0;
    virtual const char* ConfirmBodyKey() const = 0;
    virtual void Redraw(UserPetUnitData& pet, const CostData& cost,
                        std::function<void()> onFinish) = 0;
    // Tells the loaded screens below about the new values.
    virtual void RefreshScenesBelow() const = 0;

private:
    void RedrawAfterConfirm();
    void OnFinishRedraw();
    void ReenterScene();

    std::int32_t _targetPetId = 0;
    std::int32_t _remainCount = 0;
    std::optional<CostData> _costData;
    bool _isRedrawing = false;
};

}  // namespace quorbit::PetScene
