// The bonus shop of a run, pushed over the run screen when a shop lane is taken or a run
// resumes in one: three offers of the floor, bought with the run's coins, restocked as
// often as the run's abilities allow (across all shops of the run), and left for good by
// closing, which uses the shop's lane up. Every change is saved at once, so a resumed run
// reopens the shop exactly as it was.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "app/SceneBases.h"
#include "data/master/ChallengeBonusSettingData.h"
#include "player/challenge/UserChallengeBattleNodeShopData.h"
#include "scenes/challenge/ChallengeEnvironment.h"

namespace quorbit::ChallengeBattleBonusShopScene {

struct BonusShopItemCellData {
    std::int32_t CellIndex = 0;
    std::int32_t BonusSettingId = 0;
    // Bought: the bonus's level now; not bought: the level a purchase reaches.
    std::int32_t Level = 0;
    bool HasBought = false;
    bool HasEnoughCoin = false;
    const ChallengeBonusSettingData& SettingData() const;
};

class ChallengeBattleBonusShopModel : public Model {
public:
    // With the game's scenes, popups and saving.
    ChallengeBattleBonusShopModel();
    explicit ChallengeBattleBonusShopModel(std::shared_ptr<ChallengeEnvironment> environment);

    void Init() override;
    void Buy(std::int32_t index);
    void RefillShopItemList();
    // Empties the offers, unloads the shop and tells the run that its shop node is used up.
    void UnloadSceneWithTransitionToNext();
    void AddInventoryScene();
    void ShowTips();

    const std::vector<BonusShopItemCellData>& CellDataList() const { return _cellDataList; }
    // Restocks left in this run, and the run's allowance.
    static std::int32_t RemainingRefillCount();
    static std::int32_t RefillableCount();

    std::function<void()> OnBuyItem;
    std::function<void(const std::vector<std::int32_t>& refilledIndexList)> OnRefillItem;

    std::string TypeName() const override {
        return "quorbit::ChallengeBattleBonusShopScene::ChallengeBattleBonusShopModel";
    }

private:
    static UserChallengeBattleNodeShopData& ShopData();
    void BuildCellDataList();

    std::shared_ptr<ChallengeEnvironment> _environment;
    std::vector<BonusShopItemCellData> _cellDataList;
    bool _closing = false;
};

}  // namespace quorbit::ChallengeBattleBonusShopScene
