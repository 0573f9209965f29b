// The popup that takes the run inventory's ten status values apart: for each, the total,
// its parts (the pet's own value, the permanent abilities, the run's bonuses, the max HP
// gained on recovery nodes, the rates it is multiplied by) and the computation written
// out with the actual numbers. It reads the saved state once, when shown.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "core/Decimal.h"
#include "engine/ui/Text.h"
#include "ui/popup/PopupBase.h"

namespace quorbit::ChallengeBattleInventoryScene {

// What one value's widget shows.
struct StatusDetailTexts {
    std::string total;
    // By the widget's text names ("_defaultText", "_abilityValueText", ...), in the order
    // the widget shows them.
    std::vector<std::pair<std::string, std::string>> parts;
    std::string formula;

    const std::string& Part(const std::string& name) const;
};

enum class StatusValue {
    MaxHp,
    Atk,
    EvasionPercent,
    NormalAttackDamage,
    NormalAttackHitPercent,
    HardAttackDamage,
    HardAttackHitPercent,
    RareMobFrequencyPercent,
    ChallengeCoinAmountPercent,
    RushBasePoint,
};
constexpr std::size_t StatusValueCount = 10;
// The text keys of the ten values' names, in StatusValue order.
extern const char* const StatusLabelKeys[StatusValueCount];

// The ten values of the run in progress, in StatusValue order. The totals are those of
// the inventory's status tab.
std::array<StatusDetailTexts, StatusValueCount> ComposeStatusDetails();
// (100 + addedPercent) / 100 with two decimals: "1.10", "1.00".
std::string RateText(std::int32_t addedPercent);
// A decimal written with exactly two places, halves away from zero.
std::string TwoPlaces(const Decimal& value);

// One value's widget; texts it does not have stay null.
class StatusDetailUi {
public:
    // Shows the widget and writes its texts.
    void Init(const StatusDetailTexts& texts);

    engine::Object* _root = nullptr;
    engine::Text* _totalText = nullptr;
    engine::Text* _formulaText = nullptr;
    // By text name, as in StatusDetailTexts::parts.
    std::vector<std::pair<std::string, engine::Text*>> _partTexts;

    engine::Text* PartText(const std::string& name) const;
};

class StatusDetailPopup : public PopupBase {
public:
    // The popup's template: a close-only popup with the ten widgets, hidden until Show.
    static StatusDetailPopup* Create(engine::Object& parent);

    // The popup base as a close-only popup with blur and a closing underlay, then the
    // widgets in order.
    void Show();

    std::array<StatusDetailUi, StatusValueCount> DetailUis;
    StatusDetailUi& MaxHpDetailUi() { return DetailUis[0]; }
    StatusDetailUi& AtkDetailUi() { return DetailUis[1]; }
    StatusDetailUi& EvasionPercentDetailUi() { return DetailUis[2]; }
    StatusDetailUi& NormalAttackDamageDetailUi() { return DetailUis[3]; }
    StatusDetailUi& NormalAttackHitPercentDetailUi() { return DetailUis[4]; }
    StatusDetailUi& HardAttackDamageDetailUi() { return DetailUis[5]; }
    StatusDetailUi& HardAttackHitPercentDetailUi() { return DetailUis[6]; }
    StatusDetailUi& RareMobFrequencyPercentDetailUi() { return DetailUis[7]; }
    StatusDetailUi& ChallengeCoinAmountPercentDetailUi() { return DetailUis[8]; }
    StatusDetailUi& RushBasePointDetailUi() { return DetailUis[9]; }

    std::string TypeName() const override {
        return "quorbit::ChallengeBattleInventoryScene::StatusDetailPopup";
    }
};

}  // namespace quorbit::ChallengeBattleInventoryScene
