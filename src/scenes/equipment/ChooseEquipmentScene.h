// The duplicate choice's screen: the owned piece and the drawn one side by side, the new
// figures with their differences, the sale price, and Keep and Change.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "scenes/equipment/ChooseEquipmentModel.h"
#include "scenes/equipment/common/ElementButtonUi.h"
#include "services/sprites/EquipmentIconSpriteProvider.h"
#include "ui/front/View.h"

namespace quorbit {
class UserEquipmentBaseData;
}

namespace quorbit::ChooseEquipment {

// The parts both info panels share.
class EquipmentInfoUiBase : public engine::Component {
public:
    engine::Text* _equipmentNameText = nullptr;
    engine::Image* _icon = nullptr;
    engine::RectTransform* _iconFitRect = nullptr;
    EquipmentIconSpriteProvider* _equipmentIconSpriteProvider = nullptr;
    engine::Object* _atkRoot = nullptr;
    engine::Text* _atkText = nullptr;
    engine::Object* _defRoot = nullptr;
    engine::Text* _defText = nullptr;
    engine::Object* _hitRoot = nullptr;
    engine::Text* _hitText = nullptr;
    engine::Object* _dodgeRoot = nullptr;
    engine::Text* _dodgeText = nullptr;
    engine::Text* _elementTitleText = nullptr;
    Common::WeaponElementUi* _weaponElementUi = nullptr;
    Common::ProtectorElementUi* _protectorElementUi = nullptr;
    Common::ElementCallback ShowElementDetail;

protected:
    // Name, element title, icon; the four stat rows hidden.
    void SetCommon(std::int32_t equipmentId, std::int64_t baseLevel);
    void InitElements(const UserEquipmentBaseData& record);
};

class CurrentEquipmentInfoUi : public EquipmentInfoUiBase {
public:
    void SetEquipmentInfo(std::int32_t equipmentId);
    std::string TypeName() const override { return "quorbit::CurrentEquipmentInfoUi"; }
};

class NewEquipmentInfoUi : public EquipmentInfoUiBase {
public:
    void SetEquipmentInfo(std::int32_t equipmentId, const NewEquipmentData& newEquipment);
    // baseText, then "(<#0F0>+d</color>)" for a gain or "(<#F00>-d</color>)" for a loss.
    static std::string GetDiffTextWithFormat(const std::string& baseText, std::int64_t diff);
    std::string TypeName() const override { return "quorbit::NewEquipmentInfoUi"; }
};

class ChooseEquipmentView : public View {
public:
    void Init() override {}
    void OnSetEquipmentData(const NewEquipmentData& data, std::int32_t stageId);

    VnButton* KeepEquipmentButton = nullptr;
    VnButton* ChangeEquipmentButton = nullptr;
    CurrentEquipmentInfoUi* CurrentInfoUi = nullptr;
    NewEquipmentInfoUi* NewInfoUi = nullptr;
    engine::Text* _descText = nullptr;
    engine::Text* _duplicatedEquipmentPriceText = nullptr;

    std::string TypeName() const override { return "quorbit::ChooseEquipmentView"; }
};

class ChooseEquipmentPresenter : public Presenter<ChooseEquipmentModel, ChooseEquipmentView> {
protected:
    void Init() override;
    void SubscribeModel() override {}
    void SubscribeView() override;
};

void Build(engine::Scene& scene);

}  // namespace quorbit::ChooseEquipment
