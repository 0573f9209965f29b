/*
 * Builds a popup around a scrolling list and stacks rows in it from the top. BuildShopFrame
 * creates the empty list root, each AddRow call hangs one row under it and moves the running y on,
 * and FinishRows turns the final y into the content height. Nothing is kept between calls: the
 * caller owns y and carries it through to FinishRows.
 */
#include "scenes/challenge/ChallengeShopParts.h"

#include "engine/list/ScrollRect.h"
#include "engine/ui/Canvas.h"
#include "scenes/common/ScreenParts.h"
#include "ui/UiFactory.h"
#include "ui/popup/PopupFrame.h"
#include "ui/widgets/LocalizedText.h"

namespace quorbit::ChallengeShopParts {

ShopFrame BuildShopFrame(engine::Object& canvas, PopupView& view, const std::string& titleKey,
                         const std::string& pointLabelKey) {
    PopupFrame frame = PopupFrame::Build(canvas, "Popup", {520, 860}, true);
    view.SetCloseUnderlayButton(frame.underlay);
    view.SetPopupRoot(frame.animationRoot);
    LocalizedText::Attach(frame.title->GetObject(), titleKey);
    engine::Object& panel = *frame.panel;
    view.SetCloseButton(
        ScreenParts::IconButton(panel, "CloseButton", {56, 56}, {236, 406}, "button_close_normal"));
    ShopFrame out;
    out.panel = &panel;
    engine::Text* label = ScreenParts::Label(panel, "PointLabel", {220, 36}, {-100, 330}, 22,
                                             engine::Color::FromBytes(43, 43, 58));
    LocalizedText::Attach(label->GetObject(), pointLabelKey);
    out.title = frame.title;
    out.pointLabel = label;
    out.remainPointText = ScreenParts::Label(panel, "RemainPointText", {160, 44}, {110, 330}, 32,
                                             engine::Color::FromBytes(43, 43, 58));
    engine::Object* viewport = UiFactory::Centered(panel, "List", {500, 620}, {0, -10});
    UiFactory::AddRect(*viewport, engine::Color(0, 0, 0, 0), true);
    viewport->AddComponent<engine::RectMask>();
    auto* scroll = viewport->AddComponent<engine::ScrollRect>();
    scroll->SetHorizontal(false);
    scroll->SetMovement(engine::ScrollRect::MovementType::Elastic);
    engine::Object* content = engine::Object::Create("ListRoot", viewport);
    // Pinned to the viewport's top edge and stretched over its width, with the pivot at the top,
    // so the content grows downwards. Its height stays 0 until FinishRows sets it.
    content->Transform().SetAnchors({0, 1}, {1, 1});
    content->Transform().SetPivot({0.5f, 1});
    content->Transform().SetSizeDelta({0, 0});
    content->Transform().SetAnchoredPosition({0, 0});
    scroll->SetContent(content);
    out.listRoot = content;
    return out;
}

// The row starts y below the list's top and y then advances by the full height, while the row
// itself is 8 shorter to leave a gap. With height 100 and y at 0, the row is 92 high and the next
// one starts at 100.
engine::Object* AddRow(engine::Object& listRoot, const std::string& name, float height, float& y) {
    engine::Object* o = engine::Object::Create(name, &listRoot);
    auto& t = o->Transform();
    t.SetAnchors({0.5f, 1}, {0.5f, 1});
    t.SetPivot({0.5f, 1});
    t.SetSizeDelta({480, height - 8});
    t.SetAnchoredPosition({0, -y});
    y += height;
    ScreenParts::Skinned(*o, "panel_cell", engine::Color::FromBytes(250, 240, 222));
    return o;
}

// Both vertical anchors sit on the top edge, so the y size delta is the height itself; the x delta
// of 0 keeps the viewport's width.
void FinishRows(engine::Object& listRoot, float y) {
    listRoot.Transform().SetSizeDelta({0, y});
}

engine::Color PriceColor(bool affordable) {
    return affordable ? engine::Color::White() : engine::Color(1, 0, 0, 1);
}

}  // namespace quorbit::ChallengeShopParts
