// The rate list over the gacha screen: the chance of each rarity and, rarity by rarity
// from 4 down, each reward with its own chance, in thousandths of a percent. A tap or a
// long press on a reward opens its detail. Nothing is saved.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "app/SceneBases.h"
#include "engine/core/Scene.h"
#include "engine/ui/Text.h"
#include "player/gacha/GachaRateTable.h"
#include "ui/button/VnButton.h"
#include "ui/front/PopupView.h"
#include "ui/reward/RewardIconUi.h"

namespace quorbit::GachaRateDetailScene {

using RateMap = std::map<std::int32_t, GachaRateDetailRarityData>;

// Owns the event id and its rate table. Init is empty because it receives no event id; InitList
// does the loading and must be called before the presenter reads the table.
class GachaRateDetailModel : public Model {
public:
    static constexpr const char* SceneName = "GachaRateDetail";

    void InitList(std::int32_t gachaEventId);
    void Init() override {}
    void ShowRewardDetail(std::int32_t rarity, std::int32_t indexInRarityGroup);

    std::int32_t GachaEventId() const { return _gachaEventId; }
    const RateMap& GachaRateDetailDic() const { return _gachaRateDetailDic; }

    std::string TypeName() const override {
        return "quorbit::GachaRateDetailScene::GachaRateDetailModel";
    }

private:
    std::int32_t _gachaEventId = 0;
    // Keyed by rarity. The view relies on the map's sorted order to list the groups from the
    // highest down.
    RateMap _gachaRateDetailDic;
};

// One reward's line. The group creates the widgets and sets these pointers before calling Init,
// which does not check them for null.
class GachaRateDetailCell : public engine::Component {
public:
    void Init(std::int32_t rarity, const GachaRateDetailCellData& cellData,
              const std::function<void(std::int32_t, std::int32_t)>& showRewardDetailCallback);

    engine::Text* _nameText = nullptr;
    engine::Text* _percentText = nullptr;
    RewardIconUi* _rewardIconUi = nullptr;
    VnButton* _detailButton = nullptr;

    std::string TypeName() const override {
        return "quorbit::GachaRateDetailScene::GachaRateDetailCell";
    }
};

// One rarity's row, with its stars and cells. The view sets the star list and the root before
// calling Init.
class GachaRateDetailRarityGroupUi : public engine::Component {
public:
    // The view sizes the row with these two heights and Init places the cells with them, so both
    // places must keep using the same values.
    static constexpr float HeaderHeight = 56;
    static constexpr float CellHeight = 88;

    void Init(const GachaRateDetailRarityData& group,
              const std::function<void(std::int32_t, std::int32_t)>& showRewardDetailCallback);

    std::vector<engine::Object*> _rarityIconList;
    // The view passes the row object itself, so the cells become direct children of the row.
    engine::Object* _cellListRoot = nullptr;

    std::string TypeName() const override {
        return "quorbit::GachaRateDetailScene::GachaRateDetailRarityGroupUi";
    }
};

class GachaRateDetailView : public PopupView {
public:
    void Init() override;
    // Adds rows without removing earlier ones, so it is meant to be called once per popup.
    void InitGachaInfo(std::int32_t gachaEventId, const RateMap& map);

    engine::Text* _titleText = nullptr;
    std::vector<engine::Text*> _rarityPercentTextList;  // rarity 1 first
    engine::Object* _rarityGroupUiListRoot = nullptr;

    // Takes rarity and index in the group. It must be set before InitGachaInfo, which hands copies
    // to the cells.
    std::function<void(std::int32_t, std::int32_t)> ShowRewardDetailCallback;

    std::string TypeName() const override {
        return "quorbit::GachaRateDetailScene::GachaRateDetailView";
    }
};

// Has nothing to subscribe on the model, whose table is read once in Init and not watched
// afterwards.
class GachaRateDetailPresenter : public Presenter<GachaRateDetailModel, GachaRateDetailView> {
protected:
    void Init() override;
    void SubscribeModel() override {}
    void SubscribeView() override;
};

void Build(engine::Scene& scene);

}  // namespace quorbit::GachaRateDetailScene
