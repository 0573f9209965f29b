#include "scenes/common/ScreenParts.h"

#include "engine/core/Handle.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Task.h"
#include "ui/UiFactory.h"
#include "ui/UiSkin.h"
#include "ui/front/TouchBlockerCounter.h"
#include "ui/widgets/LocalizedText.h"

namespace quorbit::ScreenParts {
namespace {

engine::Task<void> RunNextFrame(engine::Handle<engine::Component> owner,
                                std::function<void()> action) {
    co_await engine::NextFrame{};
    TouchBlockerCounter::ReduceBlocker();
    if (owner.GetIfExists() && action)
        action();
}

}  // namespace

void AfterFirstFrame(engine::Component& owner, std::function<void()> action) {
    TouchBlockerCounter::AddBlocker();
    RunNextFrame(engine::Handle<engine::Component>(&owner), std::move(action)).Forget();
}

engine::Image* Skinned(engine::Object& object, const std::string& spriteName,
                       engine::Color fallback) {
    auto* image = object.AddComponent<engine::Image>();
    if (!UiSkin::Dress(*image, spriteName))
        image->SetColor(fallback);
    image->SetRaycastTarget(false);
    return image;
}

VnButton* Button(engine::Object& parent, const std::string& name, engine::Vec2 size,
                 engine::Vec2 offset, const std::string& colour, const std::string& textKey,
                 float fontSize) {
    engine::Object* o = UiFactory::Centered(parent, name, size, offset);
    auto* plate = o->AddComponent<engine::Image>();
    plate->SetColor(UiPalette::OkButton);
    plate->SetRaycastTarget(true);
    auto* button = o->AddComponent<VnButton>();
    button->SetTargetGraphic(plate);
    UiSkin::DressButton(*button, *plate, colour);
    button->SetAnimationType(VnButton::AnimationType::Shrink);
    button->SetAnimationTarget(&o->Transform());
    button->ChangeSe(VnButton::SeType::Common);
    if (!textKey.empty()) {
        engine::Object* text = UiFactory::Stretched(*o, "Text", 10, 6, 10, 8);
        engine::Text* label = UiFactory::AddLabel(*text, "", fontSize, UiPalette::ButtonText,
                                                  engine::TextAlign::MiddleCenter, false);
        engine::TextStyle style = label->Style();
        style.autoSize = true;
        style.minFontSize = 12;
        label->SetStyle(style);
        LocalizedText::Attach(*text, textKey);
    }
    return button;
}

VnButton* IconButton(engine::Object& parent, const std::string& name, engine::Vec2 size,
                     engine::Vec2 offset, const std::string& spriteName) {
    engine::Object* o = UiFactory::Centered(parent, name, size, offset);
    engine::Image* plate = Skinned(*o, "icon_base", UiPalette::Panel);
    plate->SetRaycastTarget(true);
    engine::Object* icon = UiFactory::Stretched(*o, "Icon", 8, 8, 8, 8);
    Skinned(*icon, spriteName, UiPalette::TitleBand)->SetPreserveAspect(true);
    auto* button = o->AddComponent<VnButton>();
    button->SetTargetGraphic(plate);
    button->SetAnimationType(VnButton::AnimationType::Shrink);
    button->SetAnimationTarget(&o->Transform());
    button->ChangeSe(VnButton::SeType::Common);
    return button;
}

engine::Object* Badge(engine::Object& parent, const std::string& name, engine::Vec2 offset) {
    engine::Object* o = UiFactory::Centered(parent, name, {32, 32}, offset);
    Skinned(*o, "badge", engine::Color::FromBytes(255, 77, 94));
    o->SetActive(false);
    return o;
}

engine::Text* Label(engine::Object& parent, const std::string& name, engine::Vec2 size,
                    engine::Vec2 offset, float fontSize, engine::Color color,
                    engine::TextAlign align) {
    engine::Object* o = UiFactory::Centered(parent, name, size, offset);
    return UiFactory::AddLabel(*o, "", fontSize, color, align, false);
}

}  // namespace quorbit::ScreenParts
