// The enhancement popup's screen: name, icon, total stats and base level of one piece,
// its element buttons, and the withdraw, enhance and tips buttons, on a popup-style view.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "scenes/equipment/EnhancementModel.h"
#include "scenes/equipment/common/ElementButtonUi.h"
#include "services/sprites/EquipmentIconSpriteProvider.h"
#include "ui/front/PopupView.h"
#include "ui/message/MessageUiSpawner.h"

namespace quorbit::EnhancementScene {

// Shows one piece and forwards input; it decides nothing about enhancement itself. The pointers
// are plain references into the object tree that Build creates, not owned here, and the methods
// use them unchecked, so a new field must also be filled in Build.
class EnhancementView : public PopupView {
public:
    void Init() override;
    void OnInitEquipmentId(std::int32_t equipmentId);
    void ReloadEquipmentInfo(std::int32_t equipmentId);
    void OnFailEnhanceElementLevel();

    VnButton* WithdrawButton = nullptr;
    VnButton* EnhanceBaseLevelButton = nullptr;
    VnButton* OpenBaseLevelTipsButton = nullptr;
    VnButton* OpenElementTipsButton = nullptr;
    engine::RectTransform* _iconFitRect = nullptr;
    EquipmentIconSpriteProvider* _equipmentIconSpriteProvider = nullptr;
    engine::Image* _icon = nullptr;
    engine::Text* _equipmentNameText = nullptr;
    // A root is the whole row with its title, and the text beside it is the value. Hiding a row
    // means switching off the root.
    engine::Object* _atkRoot = nullptr;
    engine::Text* _atkText = nullptr;
    engine::Object* _defRoot = nullptr;
    engine::Text* _defText = nullptr;
    engine::Object* _hitRoot = nullptr;
    engine::Text* _hitText = nullptr;
    engine::Object* _dodgeRoot = nullptr;
    engine::Text* _dodgeText = nullptr;
    engine::Text* _baseLevelText = nullptr;
    engine::Text* _elementTitleText = nullptr;
    Common::WeaponElementUi* _weaponElementUi = nullptr;
    Common::ProtectorElementUi* _protectorElementUi = nullptr;
    MessageUiSpawner* _messageUiSpawner = nullptr;

    // Assigned by the presenter and passed to both element parts on a reload that finds the piece.
    // The element is optional, so a receiver has to cope with none.
    Common::ElementCallback OnClickEnhanceElementLevelButton;
    Common::ElementCallback OnLongPressEnhanceElementLevelButton;

    std::string TypeName() const override { return "quorbit::EnhancementView"; }
};

class EnhancementPresenter : public Presenter<EnhancementModel, EnhancementView> {
protected:
    // Makes the first fill of the view. An id that was never set arrives as the model's default of
    // 0.
    void Init() override { GetView().OnInitEquipmentId(GetModel().TargetEquipmentId()); }
    void SubscribeModel() override;
    void SubscribeView() override;
};

// Adds the popup's two root objects to the given scene.
void Build(engine::Scene& scene);

}  // namespace quorbit::EnhancementScene
