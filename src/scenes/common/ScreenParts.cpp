/*
 * Builds shared screen parts in code: each builder places an object through UiFactory, dresses it
 * from the UI skin, wires up its button or label and returns a bare pointer or a small struct of
 * them. Skinned is the base for most plates and leaves them deaf to touches, so builders that need
 * a tap turn that on themselves. Header, RouteHeader and StorageButton are put together from the
 * smaller builders above them. AfterFirstFrame stands apart: it puts an action off by one frame
 * and keeps the count in TouchBlockerCounter balanced around the wait.
 */
#include "scenes/common/ScreenParts.h"

#include <exception>

#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Task.h"
#include "engine/skeleton/SkeletonGraphic.h"
#include "scenes/UnbuiltScenes.h"
#include "ui/UiFactory.h"
#include "ui/UiSkin.h"
#include "ui/front/TouchBlockerCounter.h"
#include "ui/reward/UserResourceUi.h"
#include "ui/skeleton/SkeletonAssetCache.h"
#include "ui/skeleton/SkeletonExtension.h"
#include "ui/widgets/LocalizedText.h"

namespace quorbit::ScreenParts {
namespace {

// The handle and the action are taken by value, so the coroutine holds its own copies after
// AfterFirstFrame has returned. The owner may be destroyed during the wait, which is why it is
// looked up again afterwards.
engine::Task<void> RunNextFrame(engine::Handle<engine::Component> owner,
                                std::function<void()> action) {
    co_await engine::NextFrame{};
    // The blocker comes off before the owner is checked; otherwise an owner destroyed within the
    // frame would leave its block on touches in place. An empty action is passed over in the same
    // way as a dead owner.
    TouchBlockerCounter::ReduceBlocker();
    if (owner.GetIfExists() && action)
        action();
}

}  // namespace

void AfterFirstFrame(engine::Component& owner, std::function<void()> action) {
    // Added here and not in the coroutine, so touches are blocked by the time this returns. Each
    // call adds one blocker and RunNextFrame takes one off, so several calls in one frame can
    // overlap.
    TouchBlockerCounter::AddBlocker();
    RunNextFrame(engine::Handle<engine::Component>(&owner), std::move(action)).Forget();
}

engine::Image* Skinned(engine::Object& object, const std::string& spriteName,
                       engine::Color fallback) {
    auto* image = object.AddComponent<engine::Image>();
    if (!UiSkin::Dress(*image, spriteName))
        image->SetColor(fallback);
    // Off by default, so that decoration laid over a button does not take its touches.
    image->SetRaycastTarget(false);
    return image;
}

VnButton* Button(engine::Object& parent, const std::string& name, engine::Vec2 size,
                 engine::Vec2 offset, const std::string& colour, const std::string& textKey,
                 float fontSize) {
    engine::Object* o = UiFactory::Centered(parent, name, size, offset);
    auto* plate = o->AddComponent<engine::Image>();
    // This colour is what shows when the skin has no plate to give; DressButton comes after it and
    // after the target graphic is set.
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
        // Style() is read into a local copy, so the changes reach the label only through SetStyle.
        // Auto size lets a long translation shrink, down to 12, instead of running out of the
        // plate.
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
    // Skinned has just turned this off; the plate is the part that must catch the tap, while the
    // icon over it stays deaf.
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

HeaderBand Header(engine::Object& canvas, const HeaderBandLook& look) {
    HeaderBand band;
    // Centred at y 440 and 80 high, the band runs from 400 to 480. The back button, 64 wide at
    // -232, starts at -264, six points inside the band's left edge at -270.
    band.root = UiFactory::Centered(canvas, "Header", {540, 80}, {0, 440});
    Skinned(*band.root, "header_band", UiPalette::TitleBand);
    // The plain back button is given an empty text key, so it gets a plate and no label.
    band.back = look.iconBack ? IconButton(*band.root, "BackButton", {64, 64}, {-232, 0},
                                           "button_back_normal")
                              : Button(*band.root, "BackButton", {64, 64}, {-232, 0}, "back", "");
    band.title = Label(*band.root, look.titleName, {300, 50}, {0, 0}, 32, engine::Color::White());
    LocalizedText::Attach(band.title->GetObject(), look.titleKey);
    if (look.tips)
        band.tips = IconButton(*band.root, "OpenSceneTipsButton", {56, 56}, {232, 0}, "icon_tips");
    return band;
}

HeaderBand RouteHeader(engine::Object& canvas) {
    HeaderBand band;
    band.root = UiFactory::Stretched(canvas, "HeaderUi", 0, 880, 0, 0);
    Skinned(*band.root, "header_band", engine::Color::FromBytes(58, 51, 88));
    band.back = IconButton(*band.root, "BackButton", {64, 64}, {-228, 0}, "button_back_normal");
    // Replaces the common sound that IconButton has set.
    band.back->ChangeSe(VnButton::SeType::Cancel);
    return band;
}

UserResourceUi* ResourceHeader(engine::Object& canvas) {
    // 56 high at y 372, the row runs from 344 to 400 and so meets the lower edge of Header's band.
    engine::Object* resources = UiFactory::Centered(canvas, "Resources", {540, 56}, {0, 372});
    return UserResourceUi::Create(*resources);
}

VnButton* StorageButton(engine::Object& parent, engine::Vec2 size, engine::Vec2 offset) {
    VnButton* button = IconButton(parent, "StorageButton", size, offset, "icon_storage");
    // The button is made and returned even when hidden, so callers can set its callback without a
    // null check. Whether it shows is decided once, here.
    button->GetObject().SetActive(UnbuiltScenes::IsBuilt("Storage"));
    return button;
}

Clerk ClerkFigure(engine::Object& clerk, const std::string& skeleton, engine::Object& balloonParent,
                  const BalloonLook& look) {
    Clerk parts;
    engine::Object* figure = UiFactory::Centered(clerk, "_charaSkeleton", {0, 0}, {0, -80});
    figure->Transform().SetLocalScale(1.05f);
    parts.figure = figure->AddComponent<engine::SkeletonGraphic>();
    parts.figure->SetRaycastTarget(false);
    // A skeleton that fails to load costs only the picture: the failure is logged, and the tap
    // area and the balloon are still built. parts.figure is set either way, so a non-null figure
    // does not prove that there is something to animate.
    try {
        SkeletonAssetCache::Setup(*parts.figure, skeleton);
        SkeletonExtension::PlayAnimation(*parts.figure, "wait", true);
    } catch (const std::exception& e) {
        engine::Log::Warning("the clerk " + skeleton + " has no figure: " + e.what());
    }
    engine::Object* button = UiFactory::Stretched(clerk, "_charaButton");
    // A fully transparent rectangle with touches on gives the button an area to hit, as the figure
    // itself takes none.
    auto* hit = UiFactory::AddRect(*button, engine::Color(1, 1, 1, 0), true);
    parts.button = button->AddComponent<VnButton>();
    parts.button->SetTargetGraphic(hit);
    parts.button->ChangeSe(VnButton::SeType::None);

    parts.balloon = UiFactory::Centered(balloonParent, "_balloonRoot", look.size, look.offset);
    // With the pivot near a corner instead of the middle, scaling the balloon makes it grow out of
    // that corner.
    parts.balloon->Transform().SetPivot({0.1f, 0.2f});
    Skinned(*parts.balloon, "balloon", engine::Color::White());
    engine::Object* voice = UiFactory::Stretched(*parts.balloon, "_voiceText", look.left, look.top,
                                                 look.right, look.bottom);
    parts.voice = UiFactory::AddLabel(*voice, "", look.fontSize, UiPalette::BodyText,
                                      engine::TextAlign::MiddleCenter, true);
    engine::TextStyle style = parts.voice->Style();
    style.autoSize = true;
    style.minFontSize = look.minFontSize;
    parts.voice->SetStyle(style);
    return parts;
}

}  // namespace quorbit::ScreenParts
