/*
 * Runs the bonus shop on top of the current challenge run: it fills the offer, sells items for the
 * run's coins, refills bought slots and closes the scene. The offer and its bought flags live in
 * the selected route node, and the cell list is a copy for display that BuildCellDataList makes
 * anew after each change. Init has to run before the cells are used. Closing sets a flag that
 * stops further buying, refilling and inventory opening, then lets the battle model use up the
 * node.
 */
#include "scenes/challenge/bonus_shop/ChallengeBattleBonusShopModel.h"

#include <string>

#include "data/master/MasterData.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Exception.h"
#include "player/UserData.h"
#include "scenes/challenge/GameChallengeEnvironment.h"
#include "scenes/challenge/battle/ChallengeBattleModel.h"
#include "ui/tutorial/AdditionalTutorial.h"

namespace quorbit::ChallengeBattleBonusShopScene {

namespace {

constexpr std::int32_t kShopTips =
    static_cast<std::int32_t>(AdditionalTutorial::Type::ChallengeBonusShop);

UserChallengeBattleData& Run() {
    return UserData::Instance().ChallengeData().BattleData();
}

}  // namespace

const ChallengeBonusSettingData& BonusShopItemCellData::SettingData() const {
    return MasterData::Instance().ChallengeBonus().Get(BonusSettingId);
}

// The model is handed over before its own members are constructed, so the environment's
// constructor may keep the reference but must not use the model yet.
ChallengeBattleBonusShopModel::ChallengeBattleBonusShopModel()
    : ChallengeBattleBonusShopModel(std::make_shared<GameChallengeEnvironment>(*this)) {}

ChallengeBattleBonusShopModel::ChallengeBattleBonusShopModel(
    std::shared_ptr<ChallengeEnvironment> environment)
    : _environment(std::move(environment)) {
    if (!_environment)
        throw engine::InvalidOperationException("The bonus shop needs an environment");
}

UserChallengeBattleNodeShopData& ChallengeBattleBonusShopModel::ShopData() {
    UserChallengeRouteData& route = Run().RouteData();
    if (!route.IsInBonusShop())
        throw engine::InvalidOperationException("お店選択中ではありません");
    // A shop node without data gets an empty record on first access, which Init then recognises by
    // its empty item list.
    auto& shop = route.CurrentSelectedNode()->ShopData();
    if (!shop)
        shop.emplace();
    return *shop;
}

std::int32_t ChallengeBattleBonusShopModel::RefillableCount() {
    return Run().BonusShopItemRefillableCount();
}

// With 2 refills allowed and 1 used this gives 1. Both numbers belong to the run, not to a single
// shop.
std::int32_t ChallengeBattleBonusShopModel::RemainingRefillCount() {
    return RefillableCount() - Run().BonusShopItemListRefilledCount();
}

void ChallengeBattleBonusShopModel::Init() {
    _environment->ShowAdditionalTutorialIfUnconfirmed(kShopTips, false);
    UserChallengeBattleNodeShopData& shop = ShopData();
    // Items are drawn only for an empty list, so a resumed shop keeps its offer and its bought
    // flags. The save at the end stores a new offer before the player can act on it.
    if (shop.ShopItemBonusItemUnitList().empty())
        shop.DecideBonusShopItemSettingIdList(Run().ProgressData()->Floor());
    BuildCellDataList();
    _environment->Save();
}

void ChallengeBattleBonusShopModel::BuildCellDataList() {
    const UserChallengeBattleData& run = Run();
    const auto& units = ShopData().ShopItemBonusItemUnitList();
    _cellDataList.clear();
    for (std::size_t i = 0; i < units.size(); ++i) {
        BonusShopItemCellData cell;
        cell.CellIndex = static_cast<std::int32_t>(i);
        cell.BonusSettingId = units[i].BonusSettingId();
        cell.HasBought = units[i].HasBought();
        const auto* owned = run.BonusData().Get(cell.BonusSettingId);
        const std::int32_t level = owned ? owned->Level() : 0;
        // An unbought cell shows the level a purchase would lead to, a bought one the level now
        // owned. An item not owned yet counts as 0 and shows 1; one owned at level 2 shows 3.
        cell.Level = cell.HasBought ? level : level + 1;
        // Having exactly the price is enough, matching the check in Buy.
        cell.HasEnoughCoin = run.GainedChallengeCoin() >= cell.SettingData().price;
        _cellDataList.push_back(cell);
    }
}

void ChallengeBattleBonusShopModel::Buy(std::int32_t index) {
    if (_closing)
        return;
    auto& units = ShopData().ShopItemBonusItemUnitList();
    if (index < 0 || static_cast<std::size_t>(index) >= units.size())
        throw engine::ArgumentOutOfRangeException("index", std::to_string(index));
    UserChallengeBattleShopUnitData& unit = units[static_cast<std::size_t>(index)];
    const std::int32_t price = unit.BonusSetting().price;
    UserChallengeBattleData& run = Run();
    // The coins are checked before the bought flag, so a bought item the player can no longer
    // afford leads to the message and not to the exception below.
    if (run.GainedChallengeCoin() < price) {
        _environment->OpenMessagePopup(LocalizedString::Instance().Get("cbs_insufficient_body"));
        return;
    }
    if (unit.HasBought())
        throw engine::InvalidOperationException("既に購入済みです:" + std::to_string(index));
    // Coins, bought flag and bonus change together and are stored by the one save at the end,
    // after the cells are rebuilt and the shop view and the battle have been told.
    run.ChangeGainedChallengeCoin(-price);
    unit.SetHasBought(true);
    _environment->PlaySound(ChallengeSound::LevelUp);
    run.BonusData().AddOrEnhance(unit.BonusSettingId());
    // The whole list is rebuilt, not just the bought cell, because the spent coins can make other
    // items too expensive.
    BuildCellDataList();
    if (OnBuyItem)
        OnBuyItem();
    _environment->NotifyChallengeBattle(
        [](ChallengeBattleScene::ChallengeBattleModel& model) { model.NotifyBuyBonusShopItem(); });
    _environment->Save();
}

void ChallengeBattleBonusShopModel::RefillShopItemList() {
    if (_closing)
        return;
    const LocalizedString& text = LocalizedString::Instance();
    UserChallengeBattleNodeShopData& shop = ShopData();
    std::vector<std::int32_t> refilled;
    for (const BonusShopItemCellData& cell : _cellDataList) {
        // Only bought cells with an index below 3 ask for a refill: with 0, 2 and 4 bought the
        // list becomes 0 and 2. It must be collected before RefillAll and the rebuild, since the
        // cells still hold the old bought flags here.
        if (cell.HasBought && cell.CellIndex < 3)
            refilled.push_back(cell.CellIndex);
    }
    // Checked before the limit, so a shop with nothing to refill says so even when no refills
    // remain, and no refill is spent.
    if (refilled.empty()) {
        _environment->OpenMessagePopup(text.Get("cbs_refill_no_need"));
        return;
    }
    UserChallengeBattleData& run = Run();
    if (run.BonusShopItemListRefilledCount() >= run.BonusShopItemRefillableCount()) {
        _environment->OpenMessagePopup(text.Get("cbs_refill_not_remaining"));
        return;
    }
    // The refill is counted only after both refusals are passed.
    run.IncreaseBonusShopItemListRefilledCount();
    shop.RefillAll();
    BuildCellDataList();
    if (OnRefillItem)
        OnRefillItem(refilled);
    _environment->Save();
}

void ChallengeBattleBonusShopModel::UnloadSceneWithTransitionToNext() {
    // A second close (a double tap on the confirmation) would use up a lane twice.
    if (_closing)
        return;
    _closing = true;
    // The list is emptied while the shop node is still selected. The callback below leads to
    // OnCloseBonusShop, which removes that node and saves the run, so the removal and its save
    // wait for the unload.
    ShopData().ClearItemList();
    // The environment outlives this scene only through the callback's own reference.
    std::shared_ptr<ChallengeEnvironment> environment = _environment;
    _environment->UnloadTopScene([environment] {
        environment->NotifyChallengeBattle([](ChallengeBattleScene::ChallengeBattleModel& model) {
            model.GetRouteModel().OnCloseBonusShop();
        });
    });
}

void ChallengeBattleBonusShopModel::AddInventoryScene() {
    if (!_closing)
        _environment->LoadScene(ChallengeSceneName::ChallengeBattleInventory);
}

void ChallengeBattleBonusShopModel::ShowTips() {
    _environment->ShowAdditionalTutorial(kShopTips);
}

}  // namespace quorbit::ChallengeBattleBonusShopScene
