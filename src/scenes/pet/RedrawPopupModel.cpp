#include "scenes/pet/RedrawPopupModel.h"

#include <algorithm>

#include "data/text/LocalizedString.h"
#include "player/ServerTime.h"
#include "player/UserData.h"
#include "ui/front/FrontCanvas.h"

namespace quorbit::PetScene {

void RedrawPopupModel::Init() {
    UserData& user = UserData::Instance();
    user.ProceedDateIfNeeded(ServerTime::Instance().ServerUnixTime());
    const UserPetUnitData& pet = TargetPet();
    _remainCount = std::max(0, LimitPerDay() - CountToday(pet));
    _costData = CreateCost(pet);
}

const UserPetUnitData& RedrawPopupModel::TargetPet() const {
    return UserData::Instance().PetData().GetPetByPetId(_targetPetId);
}

void RedrawPopupModel::OnClickRedraw() {
    if (!_costData || _isRedrawing)
        return;
    const auto& texts = LocalizedString::Instance();
    if (!UserData::Instance().IsSufficientResources(*_costData)) {
        FrontCanvas::OpenTipsPopup(texts.Get("co_insufficient_body"), PopupType::OkOnly);
        return;
    }
    const engine::Handle<RedrawPopupModel> self(this);
    FrontCanvas::OpenConfirmPopup({}, texts.Get(ConfirmBodyKey()), {}, {}, {}, {}, [self] {
        if (RedrawPopupModel* model = self.GetIfExists())
            model->RedrawAfterConfirm();
    });
}

void RedrawPopupModel::RedrawAfterConfirm() {
    UserData& user = UserData::Instance();
    UserPetUnitData& pet = user.PetData().GetPetByPetId(_targetPetId);
    // The price and the limit are those of now: a day that turned under the confirmation
    // is reset first, and a coin price must still be payable.
    user.ProceedDateIfNeeded(ServerTime::Instance().ServerUnixTime());
    const std::optional<CostData> cost = CreateCost(pet);
    if (!cost || !user.IsSufficientResources(*cost))
        return;
    // One redraw per popup: the fresh copy offers the next one.
    _isRedrawing = cost->Type() != CostType::RewardVideo;
    const engine::Handle<RedrawPopupModel> self(this);
    Redraw(pet, *cost, [self] {
        if (RedrawPopupModel* model = self.GetIfExists())
            model->OnFinishRedraw();
    });
}

void RedrawPopupModel::OnFinishRedraw() {
    _isRedrawing = true;
    // A video that ended after the popup moved down the stack (or went) must neither
    // refresh screens nor replace whatever is on top now; the redraw itself is saved.
    if (!SceneLoader::IsCurrentScene(GetObject().GetScene()))
        return;
    RefreshScenesBelow();
    ReenterScene();
}

void RedrawPopupModel::ReenterScene() {
    const std::int32_t petId = _targetPetId;
    SceneLoader::Instance().ReplaceTopScene(PopupSceneName(), [petId](Model& model) {
        if (auto* copy = dynamic_cast<RedrawPopupModel*>(&model))
            copy->InitInfo(petId);
    });
}

}  // namespace quorbit::PetScene
