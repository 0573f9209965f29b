// The choice over a duplicate drop: keep the owned piece and sell the new one for the
// stage's price, or take the new base stats and elements while the levels stay. Either
// way the player goes on to stage select. The first decision is the only one: a second
// Keep, Change, OK or back key does nothing, so nothing is paid twice.
#pragma once

#include <cstdint>
#include <optional>

#include "app/SceneBases.h"
#include "data/master/MasterDataEnums.h"
#include "player/reward/NewEquipmentData.h"
#include "scenes/battle/IChooseEquipmentModel.h"

namespace quorbit {

class ChooseEquipmentModel : public Model, public BattleScene::IChooseEquipmentModel {
public:
    static constexpr const char* ChooseEquipment = "ChooseEquipment";

    void InitInfo(const NewEquipmentData& newEquipmentData, std::int32_t stageId) override;
    void Init() override {}

    // Keep (also the back key).
    void SellDuplicatedEquipment();
    // Ask, then change on OK; Cancel leaves the choice open.
    void OpenConfirmUpdateEquipment();
    void ShowElementDetail(std::optional<ElementType> elementType, bool isAttached);
    void TransitionToStageSelect();

    const NewEquipmentData& GetNewEquipmentData() const { return _newEquipmentData; }
    std::int32_t StageId() const { return _stageId; }
    bool IsDecided() const { return _isDecided; }
    // The coins a keep adds: the stage's coin_price_for_duplicated_equipment.
    std::int64_t DuplicatedEquipmentPrice() const;

    std::string TypeName() const override { return "quorbit::ChooseEquipmentModel"; }

private:
    void UpdateEquipment();

    NewEquipmentData _newEquipmentData{0, 0, 0, 0, {}};
    std::int32_t _stageId = 0;
    bool _isDecided = false;
    bool _isConfirming = false;
};

}  // namespace quorbit
