/*
 * Creates child objects and puts images and labels on them, so that callers can build a layout in
 * a few lines. Stretched and Centered make and place an object under its parent; AddRect and
 * AddLabel then add what is drawn on it.
 */
#include "ui/UiFactory.h"

namespace quorbit {

engine::Object* UiFactory::Stretched(engine::Object& parent, const std::string& name, float left,
                                     float bottom, float right, float top) {
    engine::Object* o = engine::Object::Create(name, &parent);
    o->Transform().StretchToParent(left, bottom, right, top);
    return o;
}

engine::Object* UiFactory::Centered(engine::Object& parent, const std::string& name,
                                    engine::Vec2 size, engine::Vec2 offset) {
    engine::Object* o = engine::Object::Create(name, &parent);
    // Anchored to the middle of the parent, so the offset counts from there and {0, 0} centres the
    // child.
    o->Transform().AnchorAt({0.5f, 0.5f}, size);
    o->Transform().SetAnchoredPosition(offset);
    return o;
}

engine::Image* UiFactory::AddRect(engine::Object& object, engine::Color color, bool raycastTarget) {
    auto* image = object.AddComponent<engine::Image>();
    image->SetColor(color);
    // Off unless the caller asks for it, so a decorative rectangle does not catch pointer input.
    image->SetRaycastTarget(raycastTarget);
    return image;
}

engine::Text* UiFactory::AddLabel(engine::Object& object, const std::string& text, float size,
                                  engine::Color color, engine::TextAlign align, bool wrap) {
    auto* label = object.AddComponent<engine::Text>();
    engine::TextStyle style;
    style.fontSize = size;
    style.align = align;
    style.wrap = wrap;
    label->SetStyle(style);
    label->SetText(text);
    label->SetColor(color);
    // Keeps a label from catching the pointer input meant for the button plate it lies on.
    label->SetRaycastTarget(false);
    return label;
}

}  // namespace quorbit
