/*
 * Fills the storage popup's widgets from the player's data and the item master table. Each fill
 * reads the counts at that moment, so a later change shows only when the widget is filled again.
 * The consumables tab is built in one go, while the microchip and equipment tabs answer a
 * scrolling list that asks for a number of rows and then has cells filled by index. Those two tabs
 * pull their rows through function members, which have to be set before the list asks; until then
 * the row count is 0.
 */
#include "scenes/shops/storage/StorageWidgets.h"

#include <algorithm>

#include "core/CheckedMath.h"
#include "core/Constant.h"
#include "data/master/MasterData.h"
#include "data/text/LocalizeUtil.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Exception.h"
#include "engine/core/Object.h"
#include "player/UserData.h"
#include "player/equipment/EquipmentUtil.h"
#include "player/equipment/UserEquipmentData.h"
#include "player/records/UserBattleBaseData.h"
#include "player/records/UserItemData.h"
#include "ui/util/ColorUtil.h"
#include "ui/util/ImageUtil.h"
#include "ui/util/SceneObjectUtil.h"

namespace quorbit::StorageScene {
namespace {

std::int64_t OwnedCount(std::int32_t itemId) {
    return UserData::Instance().ItemData().GetItemCount(itemId);
}

// Two decimal places, halves away from zero, padded ("12.3" -> "12.30").
std::string TwoPlaces(const Decimal& value) {
    std::string s = value.Round(2, Decimal::Rounding::HalfAwayFromZero).ToString();
    const auto dot = s.find('.');
    // A whole number may print without a dot, so "12" becomes "12.00" here.
    if (dot == std::string::npos)
        return s + ".00";
    // For "12.3" the dot is at 2 and the size is 4, so one digit follows the dot and one zero is
    // added. The rounding above leaves at most two digits; with three, this unsigned subtraction
    // would wrap round to a huge count.
    s.append(2 - (s.size() - dot - 1), '0');
    return s;
}

// The item's icon in the size the layout gave the image (the provider sets the sprite's
// own size).
void SetItemIconKeepingSize(ItemIconSpriteProvider& provider, engine::Image& image,
                            std::int32_t itemId) {
    const engine::Vec2 size = image.GetObject().Transform().SizeDelta();
    provider.SetItemIcon(image, itemId);
    image.GetObject().Transform().SetSizeDelta(size);
}

}  // namespace

// ---- consumables

void HealItemUi::Init(std::int32_t itemId, ItemCallback onClick, ItemCallback onLongPress) {
    // The lambda keeps its own copies of the callback and the id, because it runs after Init has
    // returned. Calling an empty std::function throws, hence the test before the call.
    _button->SetOnPointerClickCallback([onClick, itemId] {
        if (onClick)
            onClick(itemId);
    });
    _button->SetOnLongPressCallback([onLongPress, itemId] {
        if (onLongPress)
            onLongPress(itemId);
    });
    SetItemIconKeepingSize(*_itemIconSpriteProvider, *_icon, itemId);
    const ItemSettingData& row = MasterData::Instance().Item().Get(itemId);
    // Held over limit: 3 held with a limit of 99 reads "3/99".
    _countText->SetText(std::to_string(OwnedCount(itemId)) + "/" +
                        std::to_string(row.limit_of_possession));
}

void NonHealItemUi::Init(std::int32_t itemId, ItemCallback onDesireShowItemDetail) {
    // Tap and long press do the same here, so one lambda serves both.
    const auto detail = [onDesireShowItemDetail, itemId] {
        if (onDesireShowItemDetail)
            onDesireShowItemDetail(itemId);
    };
    _button->SetOnPointerClickCallback(detail);
    _button->SetOnLongPressCallback(detail);
    SetItemIconKeepingSize(*_itemIconSpriteProvider, *_icon, itemId);
    _nameText->SetText(LocalizeUtil::GetItemName(itemId));
    // The escape is the multiplication sign, so five held reads "×5"; the limit is not shown here,
    // unlike in the heal slots.
    _countText->SetText("\u00d7" + std::to_string(OwnedCount(itemId)));
}

void ConsumableItemListUi::Init(ItemCallback onDesireShowItemDetail) {
    const std::vector<std::int32_t> healIds = StorageModel::HealItemIds();
    // The content rules keep one heal item per slot; a table that slipped past them
    // stops here rather than reading past the list.
    if (healIds.size() < _healItemUiList.size()) {
        throw engine::InvalidOperationException("The storage has " +
                                                std::to_string(_healItemUiList.size()) +
                                                " heal slots but the item table only " +
                                                std::to_string(healIds.size()) + " heal items");
    }
    // The loop runs over the slots and not over the ids, so the check above is what keeps
    // healIds[i] in range: three slots need at least three ids.
    for (std::size_t i = 0; i < _healItemUiList.size(); ++i)
        _healItemUiList[i]->Init(healIds[i], onDesireShowItemDetail, onDesireShowItemDetail);

    // Rows of an earlier fill go first, otherwise a second Init would append the same items again.
    SceneObjectUtil::DestroyAllChildren(*_nonHealItemListRoot);
    int index = 0;
    for (const std::int32_t id : StorageModel::NonHealItemIds()) {
        NonHealItemUi* row = _nonHealItemCellTemplate(*_nonHealItemListRoot, index++);
        row->Init(id, onDesireShowItemDetail);
        // A row is switched on only once its texts, icon and callbacks are in place.
        row->GetObject().SetActive(true);
    }
    const UserData& user = UserData::Instance();
    _coinCountText->SetText(std::to_string(user.Coin()));
    _gemCountText->SetText(std::to_string(user.Gem()));
}

// ---- microchips

std::string MicrochipListCell::GetChipDetailText(const ItemSettingData& setting,
                                                 std::int64_t count) {
    // The text is filled in two passes: the lookup by key (id 7 gives "chip_detail_7") puts in the
    // effect of one chip, then the second replacement puts in the total. With an effect of 3 and 4
    // chips held, these are 3 and 12.
    const LocalizedString& text = LocalizedString::Instance();
    const std::string key = "chip_detail_" + std::to_string(setting.id);
    std::string detail =
        text.ReplaceWithKey(key, "effect_per_one", std::to_string(setting.effect_value));
    // Multiplied as 64-bit numbers, since the count is 64-bit and the product can exceed 32 bits.
    const std::int64_t total = checked::Mul<std::int64_t>(setting.effect_value, count);
    return LocalizedString::Replace(detail, "total_effect", std::to_string(total));
}

void MicrochipListCell::Init(const MicrochipListCellData& row, ItemCallback onShowDetail) {
    // The id is copied out so that the callback does not depend on the row, which belongs to the
    // caller's list.
    const std::int32_t id = row.ItemId;
    const auto detail = [onShowDetail, id] {
        if (onShowDetail)
            onShowDetail(id);
    };
    _showDetailButton->SetOnPointerClickCallback(detail);
    _showDetailButton->SetOnLongPressCallback(detail);
    SetItemIconKeepingSize(*_itemIconSpriteProvider, *_itemIcon, id);
    _nameText->SetText(LocalizeUtil::GetItemName(id));
    const std::int64_t count = OwnedCount(id);
    const ItemSettingData& setting = MasterData::Instance().Item().Get(id);
    _detailText->SetText(GetChipDetailText(setting, count));
    // A reused cell still has the range of the chip it showed before, so the range is set ahead of
    // the value.
    _progressSlider->SetRange(0, static_cast<float>(setting.limit_of_possession));
    _progressSlider->SetValueWithoutNotify(static_cast<float>(count));
    _currentCountText->SetText(std::to_string(count));
    _limitCountText->SetText(std::to_string(setting.limit_of_possession));
    GetObject().SetName("Chip_" + std::to_string(id));
}

void MicrochipListUi::Init() {
    // The scroller gets a plain pointer to this object, which therefore has to live as long as the
    // scroller may ask it for cells.
    _listScroller->SetDataSource(this);
}

int MicrochipListUi::GetNumberOfCells(engine::Scroller&) {
    // Without a row source the list is empty, so there is no valid index for GetCellView, which
    // calls the source without this test.
    return GetCellDataList ? static_cast<int>(GetCellDataList().size()) : 0;
}

float MicrochipListUi::GetCellViewSize(engine::Scroller&, int) {
    return CellViewSize();
}

engine::ScrollerCell* MicrochipListUi::GetCellView(engine::Scroller& scroller, int dataIndex, int) {
    // The cell may have shown another chip before, which is why Init sets every text, icon and
    // callback again. The template has to produce MicrochipListCell objects, as the result of the
    // cast is used directly.
    auto* cell = dynamic_cast<MicrochipListCell*>(scroller.Dequeue(_cellTemplate));
    cell->GetObject().SetActive(true);
    // at() throws for an index outside the rows instead of reading past them.
    cell->Init(GetCellDataList().at(static_cast<std::size_t>(dataIndex)), OnShowDetail);
    return cell;
}

// ---- the equipment collection

void EquipmentButtonUi::Init(std::int32_t equipmentId) {
    const bool owned = UserData::Instance().EquipmentData().HasEquipment(equipmentId);
    _onRoot->SetActive(owned);
    _offRoot->SetActive(!owned);
    // A piece not owned shows the off side alone; its icon and colour are not touched.
    if (!owned)
        return;
    _equipmentIconSpriteProvider->SetSprite(*_icon, equipmentId);
    // Fitting follows the sprite change so that it works on the new sprite.
    ImageUtil::FitToSpecifiedRect(*_icon, *_iconFitRect, true);
    _equipmentColorImage->SetColor(ColorUtil::GetEquipmentColor(equipmentId));
}

void EquipmentListCell::Init(const EquipmentListCellData& row) {
    const std::vector<std::int32_t>& ids = row.PieceIds;
    const UserEquipmentData& equipment = UserData::Instance().EquipmentData();
    bool ownsAny = false;
    // One owned piece is enough, and once it is found the || skips the remaining lookups.
    for (const std::int32_t id : ids)
        ownsAny = ownsAny || equipment.HasEquipment(id);
    // The stage's name stays hidden behind the "co_secret" text until the player owns one of its
    // pieces.
    _stageNameText->SetText(ownsAny ? LocalizeUtil::GetStageName(row.StageId)
                                    : LocalizedString::Instance().Get("co_secret"));
    // Pieces are matched to buttons by position, so the order of PieceIds does not matter: a helm
    // listed first still goes to _helmUi. If two ids share a position, the first is shown.
    const std::pair<EquipmentPosition, EquipmentButtonUi*> buttons[] = {
        {EquipmentPosition::Weapon, _weaponUi},
        {EquipmentPosition::Shield, _shieldUi},
        {EquipmentPosition::Armor, _armorUi},
        {EquipmentPosition::Helm, _helmUi}};
    for (const auto& [position, button] : buttons) {
        const auto it = std::find_if(ids.begin(), ids.end(), [position](std::int32_t id) {
            return EquipmentUtil::CalcPosition(id) == position;
        });
        // The content rules give every listed stage a piece of each position.
        if (it == ids.end()) {
            throw engine::InvalidOperationException(
                "Stage " + std::to_string(row.StageId) + " has no piece of position " +
                std::to_string(static_cast<std::int32_t>(position)));
        }
        button->Init(*it);
    }
    GetObject().SetName("Stage_" + std::to_string(row.StageId));
}

void EquipmentListUi::Init() {
    _equipmentListScroller->Init(*this);
}

std::int32_t EquipmentListUi::NumberOfTotalSubCells() {
    return GetEquipmentCellDataList ? static_cast<std::int32_t>(GetEquipmentCellDataList().size())
                                    : 0;
}

void EquipmentListUi::UpdateSubCell(MultiCellScrollListSubCell& cell) {
    const auto& rows = GetEquipmentCellDataList();
    const auto index = static_cast<std::size_t>(cell.SubCellIndex());
    // Two stages share a row, so an odd number leaves a place over: with 5 stages, index 5 fails
    // this test and the cell is left unfilled. The cast relies on the grid being built from
    // EquipmentListCell cells.
    if (index < rows.size())
        static_cast<EquipmentListCell&>(cell).Init(rows[index]);
}

void EquipmentListUi::SetSubCellVisibility(MultiCellScrollListSubCell& cell, bool isVisible) {
    cell.GetObject().SetActive(isVisible);
}

// ---- footers

void ItemFooterUi::Init() {
    const UserBattleBaseData& battle = UserData::Instance().BattleBaseData();
    _levelText->SetText(std::to_string(battle.Level()));
    // Both numbers count within the current level, not from the start of the game.
    _expText->SetText(std::to_string(battle.ExpOnCurrentLevel()) + "/" +
                      std::to_string(battle.GetRequiredExpOnCurrentLevel()));
}

std::string EquipmentFooterUi::FormatPercent(const Decimal& ratio) {
    // Scaled before rounding: 0.12345 becomes 12.345 and then "12.35%". Rounding the ratio first
    // would give 0.12 and lose the decimals.
    return TwoPlaces(ratio * Decimal(100)) + "%";
}

std::string EquipmentFooterUi::FormatBonusPercent(const Decimal& percent) {
    // The value is already a percentage and is not scaled: 6.165 gives "+6.17%". The plus is fixed
    // text, so zero reads "+0.00%".
    return "+" + TwoPlaces(percent) + "%";
}

void EquipmentFooterUi::Init() {
    const UserEquipmentData& equipment = UserData::Instance().EquipmentData();
    // The possessed rate is a ratio and the bonus below a percentage; swapping the two formatters
    // would put the shown value off by a factor of 100.
    _possessedEquipmentPercentText->SetText(FormatPercent(equipment.PossessedRate()));
    _attackSpeedBonusPercentText->SetText(
        FormatBonusPercent(equipment.EquipmentCountAttackSpeedBonusPercent()));
}

}  // namespace quorbit::StorageScene
