// A text drop-down: a caption that shows the chosen option, and, while open, the option
// list in a vertical scroll view over a screen-wide blocker. A tap on an option chooses
// it and closes the list; a tap anywhere else closes it without a choice. The list is
// built anew each time it opens, as the last child of the drop-down's root canvas, so
// that it is drawn above everything of its canvas; OnListCreated lets an owner add its
// own components to the list object (which carries the ScrollRect) before it shows.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class Object;
class ScrollRect;
class Text;

class Dropdown : public Component, public IPointerClickHandler {
public:
    struct Look {
        float itemHeight = 64;
        float maxListHeight = 384;
        float fontSize = 28;
        Color listColor = Color(0.16f, 0.18f, 0.26f, 1);
        Color itemColor = Color(0.22f, 0.25f, 0.35f, 1);
        Color selectedColor = Color(0.36f, 0.55f, 0.86f, 1);
        Color textColor = Color::White();
        Color scrollbarColor = Color(1, 1, 1, 0.5f);
    };

    const std::vector<std::string>& Options() const { return _options; }
    // Replaces the options; the value is clamped into them silently.
    void SetOptions(std::vector<std::string> options);

    int Value() const { return _value; }
    void SetValue(int value);
    void SetValueWithoutNotify(int value);

    // The label that shows the chosen option's text.
    void SetCaption(Text* caption);
    const Look& GetLook() const { return _look; }
    void SetLook(const Look& look) { _look = look; }

    void Show();
    void Hide();
    bool IsExpanded() const { return _list.Get() != nullptr; }
    // The open option list (with its ScrollRect), or nullptr.
    Object* ListObject() const { return _list.Get(); }
    // The item objects of the open list, in option order.
    const std::vector<Handle<Object>>& Items() const { return _items; }

    std::function<void(int value)> OnValueChanged;
    std::function<void(Object& list)> OnListCreated;

    void OnPointerClick(PointerEventData& e) override;

    std::string TypeName() const override { return "engine::Dropdown"; }

protected:
    void OnDisable() override { Hide(); }
    void OnDestroy() override { Hide(); }

private:
    void Set(int value, bool notify);
    void RefreshCaption();
    Object& ListParent() const;

    std::vector<std::string> _options;
    int _value = 0;
    Handle<Text> _caption;
    Look _look;
    Handle<Object> _list;
    Handle<Object> _blocker;
    std::vector<Handle<Object>> _items;
};

}  // namespace engine
