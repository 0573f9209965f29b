/*
 * Opens and closes a list of options and keeps the chosen index inside them. The setters,
 * SetOptions and a tapped item all go through Set, which clamps the index, refreshes the caption
 * and may notify. Show builds a blocker, the list and its items under the outermost sorting
 * canvas, and Hide destroys them. _list alone decides whether the drop-down counts as open. The
 * click listeners hold a Handle to the drop-down, so a click that arrives after it is gone does
 * nothing.
 */
#include "engine/widgets/Dropdown.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/Screen.h"
#include "engine/list/ScrollRect.h"
#include "engine/list/Scrollbar.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {

void Dropdown::SetOptions(std::vector<std::string> options) {
    _options = std::move(options);
    Set(_value, false);
}

void Dropdown::Set(int value, bool notify) {
    const int last = static_cast<int>(_options.size()) - 1;
    // An empty list gives 0. With three options a value of 7 becomes 2; if 2 was chosen already,
    // the caption is rewritten but no event fires.
    const int clamped = last < 0 ? 0 : std::clamp(value, 0, last);
    const bool changed = clamped != _value;
    _value = clamped;
    RefreshCaption();
    if (changed && notify && OnValueChanged)
        OnValueChanged(_value);
}

void Dropdown::SetValue(int value) {
    Set(value, true);
}
void Dropdown::SetValueWithoutNotify(int value) {
    Set(value, false);
}

void Dropdown::SetCaption(Text* caption) {
    _caption = caption;
    RefreshCaption();
}

void Dropdown::RefreshCaption() {
    Text* caption = _caption.Get();
    if (!caption)
        return;
    caption->SetText(_options.empty() ? std::string() : _options[static_cast<std::size_t>(_value)]);
}

void Dropdown::OnPointerClick(PointerEventData&) {
    if (!IsActiveAndEnabled())
        return;
    if (IsExpanded()) {
        Hide();
    } else {
        Show();
    }
}

Object& Dropdown::ListParent() const {
    Object* top = &GetObject();
    // The climb does not stop at the first sorting canvas, so the last one found is the outermost.
    // Without any, the drop-down's own object serves as parent.
    for (Object* o = &GetObject(); o; o = o->Parent()) {
        if (auto* canvas = o->GetComponent<Canvas>(); canvas && canvas->IsSortingRoot())
            top = o;
    }
    return *top;
}

void Dropdown::Show() {
    if (IsExpanded() || !IsActiveAndEnabled())
        return;
    Object& parent = ListParent();

    // Made before the list, so that as an earlier sibling it is drawn under it and hit-tested
    // after it.
    Object* blocker = Object::Create("Dropdown Blocker", &parent);
    blocker->Transform().SetAnchors({0, 0}, {1, 1});
    blocker->Transform().SetSizeDelta({0, 0});
    Image* blockerImage = blocker->AddComponent<Image>();
    blockerImage->SetColor(Color::Clear());
    Button* close = blocker->AddComponent<Button>();
    close->OnClick().AddListener([self = Handle<Dropdown>(this)] {
        if (Dropdown* d = self.Get())
            d->Hide();
    });
    _blocker = blocker;

    // Below the drop-down, or above it when the screen ends first.
    const Rect own = Transform().WorldRect();
    const float contentHeight = _look.itemHeight * static_cast<float>(_options.size());
    const float height = std::min(contentHeight, _look.maxListHeight);
    // The list hangs from this height by its upper-left pivot. With a bottom edge at 100, an upper
    // edge at 160, a list height of 192 and a 960-high screen, it would end at -92, so top becomes
    // 352. If neither side has room, it stays below.
    float top = own.y;
    if (top - height < 0 && own.YMax() + height <= Screen::Height())
        top = own.YMax() + height;

    Object* list = Object::Create("Dropdown List", &parent);
    RectTransform& lt = list->Transform();
    lt.SetAnchors({0, 0}, {0, 0});
    lt.SetPivot({0, 1});
    lt.SetSizeDelta({own.width, height});
    lt.SetWorldPosition({own.x, top});
    list->AddComponent<Image>()->SetColor(_look.listColor);
    list->AddComponent<RectMask>();
    ScrollRect* scroll = list->AddComponent<ScrollRect>();
    scroll->SetHorizontal(false);
    scroll->SetVertical(true);
    scroll->SetMovement(ScrollRect::MovementType::Clamped);

    Object* content = Object::Create("Content", list);
    RectTransform& ct = content->Transform();
    ct.SetAnchors({0, 1}, {1, 1});
    ct.SetPivot({0.5f, 1});
    ct.SetSizeDelta({0, contentHeight});
    ct.SetAnchoredPosition({0, 0});
    scroll->SetContent(content);

    _items.clear();
    for (std::size_t i = 0; i < _options.size(); ++i) {
        Object* item = Object::Create("Item " + std::to_string(i), content);
        RectTransform& it = item->Transform();
        it.SetAnchors({0, 1}, {1, 1});
        it.SetPivot({0.5f, 1});
        // Each item is 2 shorter than its row and starts 1 lower, leaving a gap of 2: at a height
        // of 64, item 1 spans -65 to -127 and item 2 starts at -129.
        it.SetSizeDelta({0, _look.itemHeight - 2});
        it.SetAnchoredPosition({0, -_look.itemHeight * static_cast<float>(i) - 1});
        Image* background = item->AddComponent<Image>();
        background->SetColor(static_cast<int>(i) == _value ? _look.selectedColor : _look.itemColor);
        Button* button = item->AddComponent<Button>();
        button->SetTargetGraphic(background);
        const int index = static_cast<int>(i);
        button->OnClick().AddListener([self = Handle<Dropdown>(this), index] {
            Dropdown* d = self.Get();
            if (!d)
                return;
            // Closing first means that OnValueChanged finds the drop-down closed and can open it
            // again.
            d->Hide();
            d->SetValue(index);
        });
        Object* label = Object::Create("Label", item);
        label->Transform().StretchToParent(16, 0, 16, 0);
        Text* text = label->AddComponent<Text>();
        TextStyle style;
        style.fontSize = _look.fontSize;
        style.align = TextAlign::MiddleLeft;
        style.wrap = false;
        text->SetStyle(style);
        text->SetColor(_look.textColor);
        // A raycast returns the object of the graphic it hits; a label that took input would be
        // returned in place of the item that carries the button.
        text->SetRaycastTarget(false);
        text->SetText(_options[i]);
        _items.emplace_back(item);
    }

    if (contentHeight > height) {
        Object* barObject = Object::Create("Scrollbar", list);
        RectTransform& bt = barObject->Transform();
        bt.SetAnchors({1, 0}, {1, 1});
        bt.SetPivot({1, 0.5f});
        bt.SetSizeDelta({8, 0});
        bt.SetAnchoredPosition({0, 0});
        Image* track = barObject->AddComponent<Image>();
        track->SetColor(Color::Clear());
        Scrollbar* bar = barObject->AddComponent<Scrollbar>();
        Object* handle = Object::Create("Handle", barObject);
        handle->AddComponent<Image>()->SetColor(_look.scrollbarColor);
        bar->SetHandle(handle);
        scroll->SetVerticalScrollbar(bar);
    }
    scroll->SetVerticalNormalizedPosition(1);
    // Set once the list is built, so the owner's callback finds IsExpanded() true and the items
    // complete.
    _list = list;
    if (OnListCreated)
        OnListCreated(*list);
}

// Also runs on disable and destroy, open or not. Resetting the handles makes IsExpanded() false at
// once, so Show can build a new list straight away.
void Dropdown::Hide() {
    if (Object* list = _list.Get())
        Object::Destroy(list);
    if (Object* blocker = _blocker.Get())
        Object::Destroy(blocker);
    _list.Reset();
    _blocker.Reset();
    _items.clear();
}

}  // namespace engine
