/*
 * Sells lab shop items for gems, holding the list of item cells, the one selected and the count to
 * buy. A cell works out its status and largest count when it is built, so the list is rebuilt
 * after a purchase instead of being updated. Count changes go through SetCount, which clamps the
 * value and tells the listeners. Purchase computes the selected item afresh, takes the gems,
 * grants the reward, records the trade and saves, then clears the selection and reloads the list.
 */
#include "scenes/shops/lab_shop/LabShopModel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/SceneLoader.h"
#include "core/Constant.h"
#include "data/master/MasterData.h"
#include "player/UserData.h"
#include "player/records/UserLabShopTradeData.h"
#include "player/reward/GlobalRewardUtil.h"
#include "scenes/common/ScreenParts.h"
#include "services/audio/AudioManager.h"
#include "ui/front/FrontCanvas.h"

namespace quorbit::LabShopScene {
namespace {

constexpr std::int64_t PurchaseCountMin = Constant::LabShop::PurchaseCountMin;

GlobalRewardType RewardType(const LabShopItemSettingData& row) {
    return static_cast<GlobalRewardType>(row.reward_type);
}

}  // namespace

// ---- a cell

LabShopItemCellData::LabShopItemCellData(std::int32_t settingDataId)
    : _settingDataId(settingDataId) {
    const UserData& user = UserData::Instance();
    const LabShopItemSettingData& row = SettingData();
    const std::int64_t purchased = PurchasedCount();
    const std::int64_t remaining = std::max<std::int64_t>(0, row.purchase_limit - purchased);
    // A price of zero or less counts as nothing affordable, which also avoids a division by zero.
    const std::int64_t affordable = row.required_gem > 0 ? user.Gem() / row.required_gem : 0;
    const std::int64_t holdable =
        GlobalRewardUtil::GetObtainableCount(RewardType(row), row.reward_id);
    // The tightest of the three limits wins. With a limit of 10 and 7 bought, 400 gems at 150 each
    // and room for 99, it is min(3, 2, 99) = 2.
    _purchasableCountMax = std::max<std::int64_t>(0, std::min({remaining, affordable, holdable}));
    // The order decides which reason is given when several apply: an item that is both sold out
    // and too expensive reports PurchasingLimit, not InsufficientGem.
    if (row.is_unavailable_until_infinite_trial == Constant::FlagOn &&
        !user.IsInfiniteTrialAppeared()) {
        _status = WillPurchaseStatus::UnavailableYet;
    } else if (purchased >= row.purchase_limit) {
        _status = WillPurchaseStatus::PurchasingLimit;
    } else if (holdable <= 0) {
        _status = WillPurchaseStatus::HoldingLimit;
    } else if (user.Gem() < row.required_gem || row.required_gem <= 0) {
        _status = WillPurchaseStatus::InsufficientGem;
    } else {
        _status = WillPurchaseStatus::Purchasable;
    }
}

const LabShopItemSettingData& LabShopItemCellData::SettingData() const {
    return MasterData::Instance().LabShopItem().Get(_settingDataId);
}

// Read from the user data on each call, unlike the status and the maximum, which stay as they were
// when the cell was built.
std::int64_t LabShopItemCellData::PurchasedCount() const {
    return UserData::Instance().LabShopTradeData().GetPurchasedCount(_settingDataId);
}

// ---- the selection

WillPurchaseInfo::WillPurchaseInfo(std::shared_ptr<const LabShopItemCellData> cell)
    : _cell(std::move(cell)), _count(_cell ? PurchaseCountMin : 0) {}

std::int64_t WillPurchaseInfo::Price() const {
    if (!_cell)
        return 0;
    std::int64_t price = 0;
    // The count never passes what the gems pay for; an overflow would be a fault.
    if (__builtin_mul_overflow(_count, _cell->SettingData().required_gem, &price))
        return std::numeric_limits<std::int64_t>::max();
    return price;
}

void WillPurchaseInfo::SetPurchaseCount(std::int64_t desired) {
    if (!_cell)
        return;
    // The lower bound is applied last, so it wins when the maximum is 0: the count then stays at
    // PurchaseCountMin, and the status check in Purchase refuses the item.
    _count = std::max(PurchaseCountMin, std::min(_cell->PurchasableCountMax(), desired));
}

// ---- the model

void LabShopModel::Init() {
    UserData& user = UserData::Instance();
    if (user.HasShownLabShopAdditionalGuide())
        return;
    // The guide's popups blur the screen behind them: they wait for its first frame.
    ScreenParts::AfterFirstFrame(
        *this, [] { FrontCanvas::OpenContinuousMessagePopup("ls_scene_tips", {}, 1); });
    // Set and saved at once, without waiting for the popup, so the guide is not queued again on
    // the next visit.
    user.SetHasShownLabShopAdditionalGuide(true);
    user.Save();
}

void LabShopModel::InitAfterSceneInit() {
    ReloadItemCellList();
    _willPurchaseInfo = {};
    RaiseChangePurchaseInfo();
}

void LabShopModel::ReloadItemCellList() {
    _displayedItemCellList.clear();
    // Every reload makes new cell objects, so a selection made earlier no longer points into the
    // list.
    for (const auto& [id, row] : MasterData::Instance().LabShopItem())
        _displayedItemCellList.push_back(std::make_shared<const LabShopItemCellData>(id));
    if (OnReloadDisplayedItemList)
        OnReloadDisplayedItemList(_displayedItemCellList);
}

void LabShopModel::RaiseChangePurchaseInfo() {
    if (OnChangePurchaseInfo)
        OnChangePurchaseInfo();
}

// Gives no value when nothing is selected, and -1 when the selected cell is not in the current
// list. Cells are compared by pointer, so one from before a reload is not found even if its item
// is still listed.
std::optional<std::int32_t> LabShopModel::SelectedIndex() const {
    const auto& selected = _willPurchaseInfo.SelectedCellData();
    if (!selected)
        return std::nullopt;
    const auto it =
        std::find(_displayedItemCellList.begin(), _displayedItemCellList.end(), selected);
    return it == _displayedItemCellList.end()
               ? -1
               : static_cast<std::int32_t>(it - _displayedItemCellList.begin());
}

// An index outside the list keeps the present selection and raises no change.
void LabShopModel::SelectWillPurchaseIndex(std::int32_t index) {
    if (index < 0 || index >= static_cast<std::int32_t>(_displayedItemCellList.size()))
        return;
    _willPurchaseInfo = PurchaseInfo(_displayedItemCellList[static_cast<std::size_t>(index)]);
    RaiseChangePurchaseInfo();
}

void LabShopModel::SetCount(std::int64_t desired) {
    if (!_willPurchaseInfo.SelectedCellData())
        return;
    _willPurchaseInfo.SetPurchaseCount(desired);
    RaiseChangePurchaseInfo();
}

void LabShopModel::OnChangeTradeCountWithSlider(float inaccurateCount) {
    const double value = inaccurateCount;
    const auto& cell = _willPurchaseInfo.SelectedCellData();
    if (!std::isfinite(value) || !cell)
        return;
    // The upper bound is raised to at least PurchaseCountMin, because std::clamp needs its low
    // bound not to exceed its high one, and an item that cannot be bought has a maximum of 0.
    const auto max = static_cast<double>(std::max(PurchaseCountMin, cell->PurchasableCountMax()));
    // Clamped as a double first: a float beyond the 64-bit range has no integer value.
    const double clamped =
        std::clamp(std::trunc(value), static_cast<double>(PurchaseCountMin), max);
    // With a maximum of 5, a slider value of 3.9 gives 3 and 7.2 gives 5. At the top the integer
    // maximum is used directly, since a large one may not survive the trip through double.
    SetCount(clamped >= max ? cell->PurchasableCountMax() : static_cast<std::int64_t>(clamped));
}

// Stepping past either end needs no test here or in DecrementPurchaseCount, as SetCount clamps the
// result and ignores the call when nothing is selected.
void LabShopModel::IncrementPurchaseCount() {
    SetCount(_willPurchaseInfo.WillPurchaseCount() + 1);
}

void LabShopModel::DecrementPurchaseCount() {
    SetCount(_willPurchaseInfo.WillPurchaseCount() - 1);
}

void LabShopModel::ChangePurchaseCountToMax() {
    if (const auto& cell = _willPurchaseInfo.SelectedCellData())
        SetCount(cell->PurchasableCountMax());
}

void LabShopModel::ChangePurchaseCountToMin() {
    SetCount(PurchaseCountMin);
}

void LabShopModel::Purchase() {
    const auto& selected = _willPurchaseInfo.SelectedCellData();
    if (!selected)
        return;
    // Everything is tested against the state of now, before a gem is taken: the status
    // and the maximum as they would be computed afresh, and the whole grant.
    const LabShopItemCellData current(selected->SettingDataId());
    const std::int64_t count = _willPurchaseInfo.WillPurchaseCount();
    // The count was clamped against the cell's older maximum, so it is compared with the fresh
    // one. A refusal changes nothing and leaves the selection in place.
    if (current.Status() != WillPurchaseStatus::Purchasable || count < PurchaseCountMin ||
        count > current.PurchasableCountMax()) {
        return;
    }
    const LabShopItemSettingData& row = current.SettingData();
    const GlobalRewardData reward(RewardType(row), row.reward_id, count);
    UserData& user = UserData::Instance();
    // Read before the selection is cleared below, after which Price() would return 0.
    const std::int64_t price = _willPurchaseInfo.Price();
    if (user.Gem() < price || !GlobalRewardUtil::CanObtain(reward) ||
        user.LabShopTradeData().RemainingPurchasableCount(row.id) < count) {
        return;
    }
    // From here no step can refuse: the gems, the reward and the trade count change together and
    // are written by a single save.
    user.ChangeGemCount(-price);
    user.ObtainReward(reward);
    user.LabShopTradeData().AddPurchasedCount(row.id, count);
    user.Save();
    if (AudioManager* audio = AudioManager::Instance())
        audio->PlayLabShopBuySE();
    // Cleared before the reload, so listeners to the new list do not meet a selection that belongs
    // to the old one.
    _willPurchaseInfo = {};
    RaiseChangePurchaseInfo();
    ReloadItemCellList();
    if (OnFinishPurchase)
        OnFinishPurchase();
}

void LabShopModel::TransitionToLabTop() {
    SceneLoader::Instance().TransitionScene("LabTop");
}

void LabShopModel::OpenSceneTips() {
    FrontCanvas::OpenContinuousMessagePopup("ls_scene_tips", {}, 1);
}

}  // namespace quorbit::LabShopScene
