#include "ui/message/ItemMessageUi.h"

#include "data/text/LocalizedString.h"
#include "engine/core/Exception.h"
#include "engine/tween/Tweens.h"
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
    ui->_coloredImageList.push_back(
        UiFactory::AddRect(*band, engine::Color::FromBytes(120, 130, 150)));
    engine::Object* iconFrame = engine::Object::Create("IconFrame", animationRoot);
    iconFrame->Transform().AnchorAt({0, 0.5f}, {56, 56}, {0, 0.5f});
    iconFrame->Transform().SetAnchoredPosition({6, 0});
    ui->_coloredImageList.push_back(
        UiFactory::AddRect(*iconFrame, engine::Color::FromBytes(90, 100, 120)));
    engine::Object* icon = UiFactory::Stretched(*iconFrame, "ItemIcon", 4, 4, 4, 4);
    ui->_itemIcon = UiFactory::AddRect(*icon, engine::Color::White());
    ui->_itemIcon->SetPreserveAspect(true);
    engine::Object* text = UiFactory::Stretched(*animationRoot, "MessageText", 70, 4, 10, 4);
    ui->_messageText = UiFactory::AddLabel(*text, "", 20, engine::Color::White(),
                                           engine::TextAlign::MiddleLeft, true);
    return ui;
}

void ItemMessageUi::SetText(const std::string& text) {
    _messageText->SetText(text);
}

void ItemMessageUi::SetBoostedSourceItemId(std::int32_t itemId) {
    if (ItemIconSprite) {
        if (auto sprite = ItemIconSprite(itemId))
            _itemIcon->SetSprite(sprite);
    }
    if (itemId != EnhanceExplorationRewardItemId) {
        throw engine::InvalidOperationException("Invalid boostedSourceItemId");
    }
    _messageText->SetText(LocalizedString::Instance().Get("co_boost_exploration"));
    for (engine::Image* image : _coloredImageList)
        image->SetColor(engine::Color::FromBytes(94, 174, 255));
}

void ItemMessageUi::Show() {
    GetObject().SetActive(true);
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
