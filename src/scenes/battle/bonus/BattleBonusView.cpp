/*
 * Shows the bonus box closed, then opened with its contents, and passes on the request to leave
 * once. Init hides the result widgets, OnDefineBonus sets the closed picture and caption, and
 * OnClickOpenBoxButton picks texts and widgets by the concrete type of the bonus data. Two flags
 * guard the flow: _opened stops a second opening and must be set before the next button works, and
 * _hasGoneNext stops a second departure. The back key follows the same path as the taps, using the
 * box button's active state to tell which step is due.
 */
#include "scenes/battle/bonus/BattleBonusView.h"

#include <string>

#include "data/text/LocalizeUtil.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Exception.h"
#include "engine/core/Handle.h"
#include "scenes/battle/bonus/BattleBonusCoinData.h"
#include "scenes/battle/bonus/BattleBonusCrystalData.h"
#include "scenes/battle/bonus/BattleBonusCubeData.h"
#include "scenes/battle/bonus/BattleBonusEggData.h"
#include "scenes/battle/bonus/BattleBonusGemData.h"
#include "scenes/battle/bonus/BattleBonusIconLayout.h"
#include "services/audio/AudioManager.h"
#include "ui/skeleton/SkeletonExtension.h"
#include "ui/util/ImageUtil.h"

namespace quorbit::BattleBonusScene {

namespace {

std::string Text(std::string_view key) {
    return LocalizedString::Instance().Get(key);
}

// The numeric value of the enum becomes part of sprite names and text keys: a value of 3 gives
// "box_3_1" and "bb_box_3". Renumbering the enum would therefore break those lookups.
int Level(BattleBonusBoxType boxType) {
    return static_cast<int>(boxType);
}

// Levels 1 and 2 share a sound, as do 3 and 4. A value outside the enum's cases throws.
const char* OpeningSoundName(BattleBonusBoxType boxType) {
    switch (boxType) {
        case BattleBonusBoxType::Level1:
        case BattleBonusBoxType::Level2:
            return "box_open_12_se";
        case BattleBonusBoxType::Level3:
        case BattleBonusBoxType::Level4:
            return "box_open_34_se";
        case BattleBonusBoxType::Level5:
            return "box_open_5_se";
    }
    throw engine::InvalidOperationException("Invalid box level " + std::to_string(Level(boxType)));
}

}  // namespace

std::string BattleBonusView::FormatDiffPercent(const Decimal& diff) {
    std::string text = diff.Round(2, Decimal::Rounding::HalfAwayFromZero).ToString();
    const auto dot = text.find('.');
    if (dot == std::string::npos)
        return text + ".00";
    // The min keeps the unsigned subtraction from going below zero if the text ever has more than
    // two decimals.
    text.append(2 - std::min<std::size_t>(2, text.size() - dot - 1), '0');
    return text;
}

// Puts the scene in its closed state. The result widgets are built active, so each one left out
// here would be visible before the box is opened.
void BattleBonusView::Init() {
    _iconTemplate->GetObject().SetActive(false);
    _rowTemplate->SetActive(false);
    _countText->GetObject().SetActive(false);
    _boostedCrystalCountMessageUi->Hide();
    _additiveEggRoot->SetActive(false);
    _equipmentRoot->SetActive(false);
    _eggRoot->SetActive(false);
    _coinRoot->SetActive(false);
    TransitionToNextButton->GetObject().SetActive(false);
    OpenBoxButton->GetObject().SetActive(true);
    // The back key callback outlives this call, so it holds a handle and not the bare pointer.
    const engine::Handle<BattleBonusView> self(this);
    SetOnPushBackKey([self] {
        if (BattleBonusView* view = self.GetIfExists())
            view->OnPushBackKeyInView();
    });
    for (std::size_t i = 0; i < _effectList.size(); ++i) {
        engine::SkeletonGraphic* effect = _effectList[i];
        // An effect whose skeleton could not be set up is skipped, and the others still play.
        if (!effect->IsValid())
            continue;
        SkeletonExtension::PlayAnimation(*effect, "loop", true);
        // Starts the loops out of step: effects 0, 1 and 2 begin at 0, 0.2 and 0.4 of the
        // animation. Subtracting the floor keeps the rate below 1 if the list grows past five. The
        // rate applies to the current animation, so PlayAnimation has to come first.
        const float rate = static_cast<float>(i) * 0.2f;
        SkeletonExtension::SetCurrentAnimationTrackTimeRate(*effect, rate - std::floor(rate));
    }
    _effectRoot->SetActive(false);
}

// State 1 is the closed box and 2 the opened one. Without an atlas or a matching sprite the image
// stays as it was, so the flow goes on without the picture.
void BattleBonusView::SetBoxSprite(BattleBonusBoxType boxType, int state) {
    if (!_boxImageAtlas)
        return;
    auto sprite = _boxImageAtlas->GetSprite("box_" + std::to_string(Level(boxType)) + "_" +
                                            std::to_string(state));
    if (!sprite)
        return;
    _boxImage->SetSprite(sprite);
    _boxImage->SetColor(engine::Color::White());
    // Replaces the size given when the scene was built with the sprite's own, as the pictures may
    // differ in size.
    _boxImage->SetNativeSize();
}

void BattleBonusView::OnDefineBonus(const BattleBonusBaseData& bonusData) {
    SetBoxSprite(bonusData.BoxType(), 1);
    _messageText->SetText(Text("bb_box_" + std::to_string(Level(bonusData.BoxType()))));
}

// Reveals what the model has already granted and changes no player data itself. The bonus kind is
// found by a chain of casts, so a new kind of bonus data needs its own branch here or it ends in
// the exception.
void BattleBonusView::OnClickOpenBoxButton(const BattleBonusBaseData& bonusData,
                                           const AdditiveEggData* additiveEggData) {
    if (_opened)
        return;
    // The sound is chosen before _opened is set, so a box level that is not valid throws while the
    // box still counts as closed.
    const char* sound = OpeningSoundName(bonusData.BoxType());
    if (AudioManager* audio = AudioManager::Instance())
        audio->PlaySE(audio->FindClip(sound));
    _opened = true;
    SetBoxSprite(bonusData.BoxType(), 2);
    _effectRoot->SetActive(true);

    std::string text;
    if (const auto* coin = dynamic_cast<const BattleBonusCoinData*>(&bonusData)) {
        text = LocalizeUtil::ReplaceCoinCount(Text("bb_coin"), coin->Count());
        _coinRoot->SetActive(true);
    } else if (const auto* cube = dynamic_cast<const BattleBonusCubeData*>(&bonusData)) {
        text = Text("bb_cube");
        // The part over the limit is passed along with the count, since the icon layout is worked
        // out from both.
        SetMultipleObjectList(GlobalRewardType::Item, cube->ItemId(), cube->Count(),
                              cube->OverLimitedCount());
        if (cube->OverLimitedCount() > 0)
            text += "\n" + Text("bb_item_over_limit");
    } else if (const auto* crystal = dynamic_cast<const BattleBonusCrystalData*>(&bonusData)) {
        text = Text("bb_crystal");
        SetMultipleObjectList(GlobalRewardType::Item, crystal->ItemId(), crystal->Count(),
                              crystal->OverLimitedCount());
        if (crystal->OverLimitedCount() > 0)
            text += "\n" + Text("bb_item_over_limit");
        if (crystal->IsDoubled())
            _boostedCrystalCountMessageUi->Show();
    } else if (const auto* equipment = dynamic_cast<const BattleBonusEquipmentData*>(&bonusData)) {
        text = LocalizeUtil::ReplaceEquipmentNameWithColorTag(
            Text("bb_equipment"), "colored_name", equipment->GetNewEquipmentData().EquipmentId());
        // A first piece also tells how much the attack speed bonus rose: from 1.5 before to 2
        // after, the text gets "0.50". For an owned piece this line is left out, as the player
        // still has to choose between the two.
        if (equipment->IsFirstEquipment()) {
            text += "\n\n" + LocalizedString::Replace(
                                 Text("bb_equipment_bonus"), "diff_percent",
                                 FormatDiffPercent(equipment->AfterAtkSpeedBonusPercent() -
                                                   equipment->BeforeAtkSpeedBonusPercent()));
        }
        SetEquipment(*equipment);
    } else if (const auto* egg = dynamic_cast<const BattleBonusEggData*>(&bonusData)) {
        // The egg picture appears in both cases; the text alone tells whether the egg could be
        // taken.
        text = Text(egg->IsAcquirable() ? "bb_egg" : "bb_egg_full");
        _eggRoot->SetActive(true);
    } else if (const auto* gem = dynamic_cast<const BattleBonusGemData*>(&bonusData)) {
        text = Text("bb_gem");
        // Gems have no item id and no over-limit part here, so both are passed as 0; the reward
        // type selects the icon.
        SetMultipleObjectList(GlobalRewardType::Gem, 0, gem->Count(), 0);
    } else {
        throw engine::InvalidOperationException("Invalid bonus type.");
    }
    _messageText->SetText(text);

    // The extra egg does not depend on the kind of box, so it can appear beside any of the rewards
    // above, a boxed egg included.
    if (additiveEggData) {
        _additiveEggRoot->SetActive(true);
        _additiveEggBonusMessageUi->SetText(
            Text(additiveEggData->IsAcquirable() ? "bb_chip_egg_valid" : "bb_chip_egg_invalid"));
        _additiveEggBonusMessageUi->Show();
    }
    // Swapping the two buttons also moves the back key on to its next step.
    TransitionToNextButton->GetObject().SetActive(true);
    OpenBoxButton->GetObject().SetActive(false);
}

void BattleBonusView::OnClickTransitionToNextButton() {
    if (!_opened || _hasGoneNext)
        return;
    // Set before the callback runs, so a call that comes back in while the scene change is
    // starting is ignored.
    _hasGoneNext = true;
    if (OnTransitionToNext)
        OnTransitionToNext();
}

void BattleBonusView::SetEquipment(const BattleBonusEquipmentData& equipmentData) {
    _equipmentRoot->SetActive(true);
    _equipmentIconSpriteProvider->SetSprite(*_equipmentIcon,
                                            equipmentData.GetNewEquipmentData().EquipmentId());
    // The icon is fitted after its sprite is set, because the fit concerns the picture now in the
    // image.
    ImageUtil::FitToSpecifiedRect(*_equipmentIcon, *_equipmentIconFitRect, true);
    _equipmentNewMark->SetActive(equipmentData.IsFirstEquipment());
}

// Builds the rows from scratch and appends them to _rows without clearing it. That is enough
// because the _opened check lets a box be filled once.
void BattleBonusView::SetMultipleObjectList(GlobalRewardType rewardType, std::int32_t rewardId,
                                            std::int64_t count, std::int64_t overLimitedCount) {
    const BattleBonusIconLayout layout = BattleBonusIconLayout::For(count, overLimitedCount);
    const engine::Object& iconSource = _iconTemplate->GetObject();
    for (std::size_t row = 0; row < layout.rowIconCounts.size(); ++row) {
        engine::Object* rowObject =
            engine::Object::Create("Row" + std::to_string(row), _itemListRoot);
        rowObject->Transform().SetAnchors(_rowTemplate->Transform().AnchorMin(),
                                          _rowTemplate->Transform().AnchorMax());
        rowObject->Transform().SetSizeDelta(_rowTemplate->Transform().SizeDelta());
        const float rowHeight = _rowTemplate->Transform().SizeDelta().y;
        // Rows are one template height plus 5 percent apart: at a height of 70 they sit at 0,
        // -73.5 and -147. A row's scale does not change this distance.
        rowObject->Transform().SetAnchoredPosition(
            {0, -static_cast<float>(row) * rowHeight * 1.05f});
        rowObject->Transform().SetLocalScale(layout.rowScales[row]);
        rowObject->SetActive(true);
        _rows.push_back(rowObject);
        const std::int32_t icons = layout.rowIconCounts[row];
        const float width = iconSource.Transform().SizeDelta().x;
        for (std::int32_t i = 0; i < icons; ++i) {
            engine::Object* icon = engine::Object::Create("Icon" + std::to_string(i), rowObject);
            icon->Transform().SetSizeDelta(iconSource.Transform().SizeDelta());
            // Centres the icons in their row. With a width of 70, five icons sit at -140, -70, 0,
            // 70 and 140, and four at -105, -35, 35 and 105. Dividing as float keeps the half step
            // for even counts.
            icon->Transform().SetAnchoredPosition(
                {(static_cast<float>(i) - static_cast<float>(icons - 1) / 2) * width, 0});
            auto* image = icon->AddComponent<engine::Image>();
            image->SetRaycastTarget(false);
            image->SetPreserveAspect(true);
            if (rewardType == GlobalRewardType::Gem)
                _itemIconSpriteProvider->SetGemIcon(*image);
            else
                _itemIconSpriteProvider->SetItemIcon(*image, rewardId);
            icon->SetActive(true);
        }
    }
    if (layout.showsCount) {
        _countText->SetText(layout.CountText());
        _countText->GetObject().SetActive(true);
    }
}

// While the box button is active, the back key runs the button's own click callback with a blank
// event, so it does just what a tap does. The return keeps one key press from both opening the box
// and leaving the scene.
void BattleBonusView::OnPushBackKeyInView() {
    if (OpenBoxButton->GetObject().ActiveSelf()) {
        if (const auto& click = OpenBoxButton->OnPointerClickCallback()) {
            engine::PointerEventData e;
            click(e);
        }
        return;
    }
    OnClickTransitionToNextButton();
}

}  // namespace quorbit::BattleBonusScene
