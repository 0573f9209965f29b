/*
 * Sells permanent ability levels for ability points and takes them all back after a rewarded ad.
 * ReloadItemList turns the master rows and the player's data into cells whose price and status are
 * fixed when they are built, and OnReloadList passes them to the screen. Trade takes a position in
 * that list, so an index is meaningful only for the latest reload. Both Trade and Withdraw change
 * the player's data, save it and rebuild the list, because every older cell may then hold an
 * outdated status.
 */
#include "scenes/challenge/ability_shop/ChallengeAbilityShopModel.h"

#include <algorithm>
#include <string>

#include "data/master/MasterData.h"
#include "data/master/SettingDataUtil.h"
#include "data/text/LocalizeUtil.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Exception.h"
#include "player/UserData.h"
#include "scenes/challenge/GameChallengeEnvironment.h"
#include "ui/tutorial/AdditionalTutorial.h"

namespace quorbit::ChallengeAbilityShopScene {

namespace {

UserChallengeAbilityData& Abilities() {
    return UserData::Instance().ChallengeData().AbilityData();
}

std::string Text(const char* key) {
    return LocalizedString::Instance().Get(key);
}

}  // namespace

// Works out the next level on sale, its price and the row's status from the values passed in;
// later changes to the player's data do not reach the cell. _targetLevel reads _maxLevel in its
// initializer, so _maxLevel must stay declared before it in the class.
AbilityItemCellData::AbilityItemCellData(std::int32_t cellIndex,
                                         const ChallengeAbilitySettingData& settingData,
                                         std::int32_t currentLevel, std::int32_t abilityPoint)
    : _cellIndex(cellIndex),
      _settingData(&settingData),
      _currentLevel(currentLevel),
      _maxLevel(SettingDataUtil::GetMaxLevel(settingData)),
      _targetLevel(currentLevel >= _maxLevel ? currentLevel : currentLevel + 1) {
    // Prices are listed from level 1, so the price of level n sits at n - 1: at level 2 of 5 the
    // target is 3 and prices[2] is read. At 5 of 5 the target stays 5 and prices[4] is read, so a
    // maxed ability needs a valid price too. A target outside the list gives 0 and throws below.
    const auto& prices = settingData.required_ability_point_list;
    const std::int32_t price =
        _targetLevel >= 1 && static_cast<std::size_t>(_targetLevel) <= prices.size()
            ? prices[static_cast<std::size_t>(_targetLevel - 1)]
            : 0;
    if (price < 1) {
        throw engine::InvalidOperationException(
            "必要ポイントの指定が不正なアイテムです。対象になるのは必要数が0を超えるアイテムのみで"
            "す。 id:" +
            std::to_string(settingData.id));
    }
    _requiredPoint = price;
    // The maximum is tested first, so a maxed ability reads LevelMax even when the points would
    // not cover its price. Points equal to the price are enough.
    _status = currentLevel >= _maxLevel       ? TradeItemStatus::LevelMax
              : abilityPoint < _requiredPoint ? TradeItemStatus::InsufficientPoint
                                              : TradeItemStatus::Tradable;
}

ChallengeAbilityShopModel::ChallengeAbilityShopModel()
    : _environment(std::make_shared<GameChallengeEnvironment>(*this)) {}

ChallengeAbilityShopModel::ChallengeAbilityShopModel(
    std::shared_ptr<ChallengeEnvironment> environment)
    : _environment(std::move(environment)) {}

void ChallengeAbilityShopModel::Init() {
    _environment->ShowAdditionalTutorialIfUnconfirmed(
        static_cast<std::int32_t>(AdditionalTutorial::Type::ChallengeAbilityShop), true);
}

// The row order decides each CellIndex, which comes back later as the argument of Trade.
void ChallengeAbilityShopModel::ReloadItemList() {
    std::vector<const ChallengeAbilitySettingData*> rows =
        MasterData::Instance().ChallengeAbility().Array();
    // The sort works on a local vector of pointers, and rows with an equal display_order keep
    // their master-data order.
    std::stable_sort(rows.begin(), rows.end(), [](const auto* a, const auto* b) {
        return a->display_order < b->display_order;
    });
    const UserChallengeAbilityData& abilities = Abilities();
    std::vector<AbilityItemCellData> list;
    list.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        list.emplace_back(static_cast<std::int32_t>(i), *rows[i],
                          abilities.CurrentLevel(rows[i]->id), abilities.AbilityPoint());
    }
    // The new list is stored before the callback runs, so a listener that calls ItemList() sees
    // the same rows it was handed.
    _itemList = std::move(list);
    if (OnReloadList)
        OnReloadList(_itemList);
}

// Buys one level of the ability at this list position. A row that is too expensive or already
// maxed only opens a message; a bad index or an unknown status throws before anything is changed.
void ChallengeAbilityShopModel::Trade(std::int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= _itemList.size())
        throw engine::ArgumentOutOfRangeException("index", std::to_string(index));
    // Taken as a copy because ReloadItemList below replaces the vector that the element lives in.
    const AbilityItemCellData cell = _itemList[static_cast<std::size_t>(index)];
    const std::int32_t id = cell.SettingData().id;
    switch (cell.Status()) {
        case TradeItemStatus::InsufficientPoint:
            _environment->OpenMessagePopup(Text("cas_insufficient_body"));
            return;
        case TradeItemStatus::LevelMax:
            _environment->OpenMessagePopup(Text("cas_already_max"));
            return;
        case TradeItemStatus::Tradable:
            break;
        default:
            throw engine::InvalidOperationException(
                "取得するアビリティの状態が不正です。cellData.Status:" +
                std::to_string(static_cast<std::int32_t>(cell.Status())) +
                ", id:" + std::to_string(id));
    }
    UserChallengeAbilityData& abilities = Abilities();
    // The status dates from the last reload, so the current balance is compared again before any
    // points are taken.
    if (abilities.AbilityPoint() < cell.RequiredPoint()) {
        throw engine::InvalidOperationException(
            "ポイントが足りません。cellData.Status:" +
            std::to_string(static_cast<std::int32_t>(cell.Status())) +
            ", id:" + std::to_string(id));
    }
    _environment->PlaySound(ChallengeSound::LevelUp);
    // The price leaves the balance and is added to the invested total, which is the figure the
    // withdrawal prompt shows.
    abilities.ChangePoint(-cell.RequiredPoint());
    abilities.AddInvestedPoint(cell.RequiredPoint());
    if (abilities.HasAbility(id))
        abilities.Enhance(id, 1);
    else
        abilities.Add(id, 1);
    ReloadItemList();
    _environment->Save();
}

// Leads to Withdraw in two steps: the player confirms, then the rewarded ad reports success. A
// failed ad only opens an error message and leaves the abilities as they were.
void ChallengeAbilityShopModel::OnClickWithdrawButton() {
    const UserChallengeAbilityData& abilities = Abilities();
    if (!abilities.HasAnyAbility()) {
        _environment->OpenMessagePopup(Text("cas_withdraw_unavailable"));
        return;
    }
    const std::string body = LocalizedString::Instance().ReplaceWithKey(
        "cas_withdraw_confirm_body", "point", abilities.InvestedAbilityPoint());
    // Held weakly: an environment that keeps its popups would otherwise keep itself.
    std::weak_ptr<ChallengeEnvironment> environment = _environment;
    _environment->OpenConfirmPopup(body, [this, environment] {
        auto env = environment.lock();
        if (!env)
            return;
        env->ShowRewardedAd(
            [this] { Withdraw(); },
            [environment](const std::string& message, std::int32_t code) {
                if (auto failed = environment.lock())
                    failed->OpenMessagePopup(LocalizeUtil::CreateAdErrorBody(message, code));
            });
    });
}

// Reached only through the success callback of the rewarded ad. The reload follows the change, so
// the rows and the remaining points show the state after the withdrawal.
void ChallengeAbilityShopModel::Withdraw() {
    _environment->PlaySound(ChallengeSound::Withdraw);
    Abilities().Withdraw();
    _environment->Save();
    ReloadItemList();
    _environment->OpenMessagePopup(Text("cas_withdraw_complete_body"));
}

}  // namespace quorbit::ChallengeAbilityShopScene
