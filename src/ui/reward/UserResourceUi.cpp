/*
 * Builds a bar with a coin and a gem counter and copies the player's totals from UserData into
 * their labels. The label text is the only record of what is on show: ApplyImmediately overwrites
 * it, while ApplyWithAnimation parses it back to find where the count starts. Neither runs by
 * itself, so the labels read "0" until one of them is called.
 */
#include "ui/reward/UserResourceUi.h"

#include <charconv>

#include "player/UserData.h"
#include "services/sprites/ItemIconSpriteProvider.h"
#include "ui/UiFactory.h"
#include "ui/animation/AnimationUtil.h"

namespace quorbit {
namespace {

// The number a label shows; a label that does not read as a number counts from 0.
std::int64_t Shown(const engine::Text& text) {
    // The whole text must parse: "1200" gives 1200, while "1,200" stops at the comma and gives 0.
    // Empty text and a number too large for 64 bits give 0 too.
    const std::string& s = text.GetText();
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    return ec == std::errc() && end == s.data() + s.size() ? value : 0;
}

engine::Text* AddCounter(engine::Object& bar, ItemIconSpriteProvider& icons,
                         const std::string& name, float x, bool coin) {
    // Each plate is 160 wide and the two centres, 20 and 188, lie 168 apart, which leaves a gap of
    // 8 between them.
    engine::Object* plate = UiFactory::Centered(bar, name, {160, 44}, {x, 0});
    UiFactory::AddRect(*plate, engine::Color(0, 0, 0, 0.35f));
    engine::Object* icon = UiFactory::Centered(*plate, "Icon", {40, 40}, {-58, 0});
    auto* image = icon->AddComponent<engine::Image>();
    image->SetRaycastTarget(false);
    if (coin)
        icons.SetCoinIcon(*image);
    else
        icons.SetGemIcon(*image);
    // Set after the icon call, so the picture is 40 x 40 whatever size that call left.
    image->GetObject().Transform().SetSizeDelta({40, 40});
    image->SetPreserveAspect(true);
    engine::Object* label = UiFactory::Stretched(*plate, "CountText", 50, 2, 12, 2);
    return UiFactory::AddLabel(*label, "0", 24, engine::Color::White(),
                               engine::TextAlign::MiddleRight, false);
}

}  // namespace

UserResourceUi* UserResourceUi::Create(engine::Object& parent) {
    engine::Object* bar = engine::Object::Create("UserResourceUi", &parent);
    // Anchored along the parent's top edge with the pivot on top, so the bar takes the parent's
    // width and its 56 units hang downwards.
    bar->Transform().SetAnchors({0, 1}, {1, 1});
    bar->Transform().SetPivot({0.5f, 1});
    bar->Transform().SetSizeDelta({0, 56});
    auto* ui = bar->AddComponent<UserResourceUi>();
    auto* icons = bar->AddComponent<ItemIconSpriteProvider>();
    ui->_coinCountText = AddCounter(*bar, *icons, "Coin", 20, true);
    ui->_gemCountText = AddCounter(*bar, *icons, "Gem", 188, false);
    return ui;
}

void UserResourceUi::ApplyImmediately() {
    const UserData& user = UserData::Instance();
    _coinCountText->SetText(std::to_string(user.Coin()));
    _gemCountText->SetText(std::to_string(user.Gem()));
}

// The start value is read from the label before DOCount takes over, so a call in the middle of a
// count goes on from the number on show and does not jump.
void UserResourceUi::ApplyWithAnimation() {
    const UserData& user = UserData::Instance();
    // DOCount stops a count already running on the label first.
    AnimationUtil::DOCount(*_coinCountText, Shown(*_coinCountText), user.Coin(), CountDuration);
    AnimationUtil::DOCount(*_gemCountText, Shown(*_gemCountText), user.Gem(), CountDuration);
}

}  // namespace quorbit
