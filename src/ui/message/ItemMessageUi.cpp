/*
 * Builds the strip's object tree in code, then fills it, recolours it, slides it in or hides it.
 * Create stores the pointers that the other methods use without a check, so a component added in
 * another way has nothing to work on. Setting content and showing are separate: neither setter
 * activates the strip, and Show changes neither text nor colours.
 */
#include "ui/message/ItemMessageUi.h"

#include "data/text/LocalizedString.h"
#include "engine/core/Exception.h"
#include "engine/tween/Tweens.h"
#include "services/sprites/ItemIconSpriteProvider.h"
#include "ui/UiFactory.h"
#include "ui/animation/TweenExtension.h"
#include "ui/util/RectUtil.h"

namespace quorbit {

ItemMessageUi* ItemMessageUi::Create(engine::Object& parent) {
    engine::Object* root = UiFactory::Centered(parent, "ItemMessageUi", {440, 64});
    auto* ui = root->AddComponent<ItemMessageUi>();
    engine::Object* animationRoot = UiFactory::Centered(*root, "AnimationRoot", {440, 64});
    ui->_animationRoot = animationRoot->AddComponent<engine::CanvasGroup>();
    engine::Object* band = UiFactory::Stretched(*animationRoot, "Band");
    // The band and the icon frame go into the list that SetBoostedSourceItemId recolours; other
    // images keep their colour.
    ui->_coloredImageList.push_back(
        UiFactory::AddRect(*band, engine::Color::FromBytes(120, 130, 150)));
    engine::Object* iconFrame = engine::Object::Create("IconFrame", animationRoot);
    iconFrame->Transform().AnchorAt({0, 0.5f}, {56, 56}, {0, 0.5f});
    iconFrame->Transform().SetAnchoredPosition({6, 0});
    ui->_coloredImageList.push_back(
        UiFactory::AddRect(*iconFrame, engine::Color::FromBytes(90, 100, 120)));
    engine::Object* iconArea = UiFactory::Stretched(*iconFrame, "ItemIconArea", 4, 4, 4, 4);
    // This is the inner area, not the frame: 56 less 4 on each side leaves 48, the size of the
    // icon.
    ui->_itemIconFrame = &iconArea->Transform();
    engine::Object* icon = UiFactory::Centered(*iconArea, "ItemIcon", {48, 48});
    ui->_itemIcon = icon->AddComponent<engine::Image>();
    ui->_itemIcon->SetPreserveAspect(true);
    ui->_itemIconSpriteProvider = root->AddComponent<ItemIconSpriteProvider>();
    // The frame ends at 6 + 56 = 62, so a left inset of 70 keeps the text 8 clear of it.
    engine::Object* text = UiFactory::Stretched(*animationRoot, "MessageText", 70, 4, 10, 4);
    ui->_messageText = UiFactory::AddLabel(*text, "", 20, engine::Color::White(),
                                           engine::TextAlign::MiddleLeft, true);
    return ui;
}

void ItemMessageUi::SetText(const std::string& text) {
    _messageText->SetText(text);
}

void ItemMessageUi::SetBoostedSourceItemId(std::int32_t itemId) {
    // Checked before anything is touched, so a refused id leaves icon, text and colours as they
    // were.
    if (itemId != EnhanceExplorationRewardItemId) {
        throw engine::InvalidOperationException("Invalid boostedSourceItemId");
    }
    _itemIconSpriteProvider->SetIcon(*_itemIcon, GlobalRewardType::Item, itemId, _itemIconFrame);
    _messageText->SetText(LocalizedString::Instance().Get("co_boost_exploration"));
    // Nothing here brings back the colours from Create, so a later SetText keeps this blue.
    for (engine::Image* image : _coloredImageList)
        image->SetColor(engine::Color::FromBytes(94, 174, 255));
}

void ItemMessageUi::Show() {
    GetObject().SetActive(true);
    // The start pose is set before the tweens exist, so the strip does not appear at its resting
    // place first. Only the inner root moves, from -40 to 0, which leaves the component's own
    // position to its parent.
    RectUtil::SetLocalY(_animationRoot->Transform(), ShowStartY);
    _animationRoot->SetAlpha(ShowStartAlpha);
    auto sequence = TweenExtension::CreateSequenceWithAddTo(_animationRoot->GetObject());
    sequence->Append(engine::Tweens::LocalMoveY(_animationRoot->Transform(), 0, ShowDuration))
        .Join(engine::Tweens::Fade(*_animationRoot, 1, ShowDuration));
}

void ItemMessageUi::Hide() {
    GetObject().SetActive(false);
}

}  // namespace quorbit
