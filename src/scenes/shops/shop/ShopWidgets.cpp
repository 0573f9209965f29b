/*
 * Paints the shop's widgets from values handed to them and reports taps and slider moves through
 * callbacks. A cell is set up by Init, which reads its price from the master data and starts its
 * pop-in; the trade panel and the mode button are repainted by UpdateView. The clerk remembers her
 * last tapped line and face and hands them to the next pick.
 */
#include "scenes/shops/shop/ShopWidgets.h"

#include <string>

#include "core/Constant.h"
#include "data/DataUtil.h"
#include "data/master/MasterData.h"
#include "data/text/LocalizeUtil.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Object.h"
#include "engine/tween/Tweens.h"
#include "scenes/common/ClerkVoice.h"
#include "scenes/shops/shop/ShopModel.h"
#include "ui/animation/AnimationUtil.h"
#include "ui/animation/TweenExtension.h"
#include "ui/skeleton/SkeletonExtension.h"
#include "ui/util/ColorUtil.h"

namespace quorbit::ShopScene {
namespace {

std::string Text(std::string_view key) {
    return LocalizedString::Instance().Get(key);
}

const engine::Color Grey(0.5f, 0.5f, 0.5f, 1);

}  // namespace

// ---- a cell

void TradeItemUi::Init(std::int32_t index, std::int32_t itemId, ShopMode mode,
                       IndexCallback onClick, IndexCallback onLongPress) {
    _index = index;
    _itemId = itemId;
    GetObject().SetName("Cell_" + std::to_string(itemId));
    // Reads _itemId, so it must follow the assignment above.
    SetIsSoldOut(mode);
    _itemIconSpriteProvider->SetItemIcon(*_icon, itemId);
    _selectButton->SetOnPointerClickCallback([onClick, index] {
        if (onClick)
            onClick(index);
    });
    _selectButton->SetOnLongPressCallback([onLongPress, index] {
        if (onLongPress)
            onLongPress(index);
    });
    // A cell takes no tap until its price tag has appeared.
    _selectButton->SetInteractable(false);
    const ItemSettingData& row = MasterData::Instance().Item().Get(itemId);
    const std::int32_t price = mode == ShopMode::Buy ? row.price_buy : row.price_sell;
    _priceText->SetText(std::to_string(price) + "<size=30%> </size><color=#0007>G</color>");
    _selectedMark->SetActive(false);
    _priceBase->SetColor(mode == ShopMode::Sell ? ColorUtil::ToColor("#ffde00")
                                                : engine::Color::White());
    PlayAppearanceAnimation(index);
}

// All cells can be given the same index: the one whose own index matches shows its mark, and an
// empty selection hides it.
void TradeItemUi::OnUpdateIsSelected(std::optional<std::int32_t> selectedIndex) {
    _selectedMark->SetActive(selectedIndex && *selectedIndex == _index);
}

void TradeItemUi::SetIsSoldOut(ShopMode mode) {
    // Only buying can be sold out; in sell mode the mark is hidden and the icon gets its full
    // colour back.
    const bool soldOut = mode == ShopMode::Buy && ShopModel::IsSoldOut(_itemId);
    _soldOutMark->SetActive(soldOut);
    _icon->SetColor(soldOut ? Grey : engine::Color::White());
}

// Runs in two steps: the icon pops in, then, after a wait that grows with the index, the price tag
// follows. Cell 4 has its icon in place at 0.12, waits 4 * 0.05 = 0.2, and its price tag pops from
// 0.32 to 0.44, when the button starts to take taps.
void TradeItemUi::PlayAppearanceAnimation(std::int32_t index) {
    // Ends earlier tweens before the start values are set, or a pop-in still running could
    // overwrite them.
    TweenExtension::Kill(GetObject(), false);
    for (engine::CanvasGroup* group : {_priceCanvasGroup, _iconBase}) {
        group->Transform().SetLocalScale(0.6f);
        group->SetAlpha(0);
    }
    auto sequence = engine::Tweens::CreateSequence();
    auto iconScale = engine::Tweens::Scale(_iconBase->Transform(), 1, PopDuration);
    auto iconFade = engine::Tweens::Fade(*_iconBase, 1, PopDuration);
    auto priceFade = engine::Tweens::Fade(*_priceCanvasGroup, 1, PopDuration);
    auto priceScale = engine::Tweens::Scale(_priceCanvasGroup->Transform(), 1, PopDuration);
    for (const auto& t : {iconScale, iconFade, priceFade, priceScale})
        t->SetEase(engine::Ease::InSine);
    sequence->Append(iconScale);
    sequence->Join(iconFade);
    sequence->AppendInterval(static_cast<float>(index) * PriceDelayPerIndex);
    sequence->Append(priceFade);
    sequence->Join(priceScale);
    // A handle rather than the bare pointer, since the button may be destroyed before the sequence
    // completes; the null check covers that case.
    engine::Handle<VnButton> button(_selectButton);
    sequence->OnComplete([button] {
        if (VnButton* b = button.Get())
            b->SetInteractable(true);
    });
    AnimationUtil::PlaySequenceClearly(sequence, *this);
}

// ---- the trade panel

void TradeUi::Init() {
    _tradeCountSlider->SetValueWithoutNotify(static_cast<float>(Constant::Shop::TradeCountMin));
    // The member callback is looked up at each move, so it may be assigned after Init.
    _tradeCountSlider->OnValueChanged = [this](float value) {
        if (OnChangeCountSliderValue)
            OnChangeCountSliderValue(value);
    };
}

void TradeUi::Show(bool main, bool input, bool adjust) {
    _mainUi->SetActive(main);
    for (engine::Object* part : _inputParts)
        part->SetActive(main && input);
    for (engine::Object* part : _adjustParts)
        part->SetActive(main && input && adjust);
}

void TradeUi::UpdateView(const ShopTradeInfo& info) {
    // An empty status does not equal Tradable, so the input parts are hidden; the switch below
    // treats it as Tradable only to blank the notice.
    const bool tradable = info.Status() == TradeItemStatus::Tradable;
    const std::int64_t max = info.TradeCountMax();
    // With a maximum of 1 there is nothing to adjust, so the count picker is hidden and the slider
    // below is left alone.
    Show(info.TradeItemId().has_value(), tradable, max != 1);
    if (!info.TradeItemId())
        return;
    _itemNameText->SetText(LocalizeUtil::GetItemName(*info.TradeItemId()));
    switch (info.Status().value_or(TradeItemStatus::Tradable)) {
        case TradeItemStatus::Tradable:
            _noticeText->SetText("");
            break;
        case TradeItemStatus::InsufficientCoin:
            _noticeText->SetText(Text("sh_insufficient_coin"));
            break;
        case TradeItemStatus::LimitOfPossession:
            _noticeText->SetText(Text("sh_limit_body"));
            break;
    }
    if (!tradable)
        return;
    const std::int64_t count = info.TradeCount().value_or(0);
    if (max != 1) {
        // The range first: the slider clamps a value to the range it has.
        _tradeCountSlider->SetRange(static_cast<float>(Constant::Shop::TradeCountMin),
                                    static_cast<float>(max));
        // Set without notifying, so painting a snapshot does not come back as a slider move by the
        // player.
        _tradeCountSlider->SetValueWithoutNotify(static_cast<float>(count));
    }
    const bool sell = info.Mode() == ShopMode::Sell;
    _sellButtonIcon->SetActive(sell);
    _buyButtonIcon->SetActive(!sell);
    _tradeCountText->SetText("<#5FFF97>" + std::to_string(count) + "</color>/" +
                             std::to_string(max));
    _priceText->SetText(std::to_string(info.Price().value_or(0)));
    _tradeButtonModeText->SetText(Text(sell ? "sh_btn_sell" : "sh_btn_buy"));
}

// ---- the mode button

void TradeModeUi::UpdateView(ShopMode mode) {
    // The button shows where a tap leads, not the current mode: while selling, it has the buy text
    // and the buy icon.
    const bool sell = mode == ShopMode::Sell;
    _nextModeText->SetText(Text(sell ? "sh_change_mode_buy" : "sh_change_mode_sell"));
    _modeBuyIcon->SetActive(sell);
    _modeSellIcon->SetActive(!sell);
}

// ---- the clerk

void CharaUi::Init() {
    _voiceText->SetText(Text("sh_chara_default"));
    PlayBalloonAnimation();
    _randomeVoiceNumberList.clear();
    for (std::int32_t n = 1; n <= TapVoiceNumberCount; ++n)
        _randomeVoiceNumberList.push_back(n);
    _charaButton->SetOnPointerClickCallback([this] { OnClickCharaButton(); });
}

void CharaUi::OnClickCharaButton() {
    // The last tapped number goes in, and the picked one is kept for the next tap. With no pick
    // the balloon stays as it is.
    const auto n = ClerkVoice::PickOther(_randomeVoiceNumberList, _beforeDisplayedVoiceNumber);
    if (!n)
        return;
    _beforeDisplayedVoiceNumber = n;
    _voiceText->SetText(Text("sh_chara_" + std::to_string(*n)));
    PlayBalloonAnimation();
}

void CharaUi::OnFinishTrade(ShopMode mode) {
    IRandomGenerator& random = DataUtil::CosmeticRandomGenerator();
    const bool sell = mode == ShopMode::Sell;
    // The range is 1 to 3 after buying and 1 to 1 after selling. The last tapped number is not
    // touched, so a trade does not affect the next tap's pick.
    const std::int32_t n = DataUtil::GetRandomNumber(
        random, 1, sell ? OnFinishSellVoiceNumberCount : OnFinishBuyVoiceNumberCount);
    _voiceText->SetText(Text((sell ? "sh_sell_message_" : "sh_buy_message_") + std::to_string(n)));
    PlayBalloonAnimation();
}

void CharaUi::PlayBalloonAnimation() {
    ClerkVoice::PlayBalloon(*this, *_balloonRoot, 1.0f);
    static const std::vector<std::int32_t> faces{1, 2, 3};
    const auto face = ClerkVoice::PickOther(faces, _currentFaceId);
    if (!face)
        return;
    // Remembered even when there is no valid skeleton to dress. Face 2 selects the skin face_2.
    _currentFaceId = face;
    if (_charaSkeleton && _charaSkeleton->IsValid())
        SkeletonExtension::ChangeSkin(*_charaSkeleton, "face_" + std::to_string(*face));
}

}  // namespace quorbit::ShopScene
