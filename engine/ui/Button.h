// The engine's UI button: an interactable flag (also off under a non-interactable
// canvas group), a target graphic tinted by state (normal, highlighted, pressed,
// disabled), and a general click event. The pointer handlers are virtual so that a game
// button can put its own rules in front of them.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class Graphic;

class Button : public Component,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerEnterHandler,
               public IPointerExitHandler,
               public IPointerClickHandler {
public:
    struct ColorBlock {
        Color normal{1, 1, 1, 1};
        Color highlighted{0.96f, 0.96f, 0.96f, 1};
        Color pressed{0.78f, 0.78f, 0.78f, 1};
        Color disabled{0.6f, 0.6f, 0.6f, 0.6f};
    };

    // Listeners run in the order they were added.
    class ClickEvent {
    public:
        void AddListener(std::function<void()> listener) {
            _listeners.push_back(std::move(listener));
        }
        void RemoveAllListeners() { _listeners.clear(); }
        std::size_t ListenerCount() const { return _listeners.size(); }
        void Invoke() const;

    private:
        std::vector<std::function<void()>> _listeners;
    };

    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable);
    // Interactable, and no canvas group above refuses interaction.
    bool IsInteractable() const;

    Graphic* TargetGraphic() const;
    void SetTargetGraphic(Graphic* graphic);
    const ColorBlock& Colors() const { return _colors; }
    void SetColors(const ColorBlock& colors);

    // The press that began on this button is still held (the pointer may be elsewhere).
    bool IsPointerDown() const { return _pointerDown; }
    bool IsPointerInside() const { return _pointerInside; }
    // Pressed and the pointer is over the button.
    bool IsPressed() const { return IsActiveAndEnabled() && _pointerDown && _pointerInside; }

    ClickEvent& OnClick() { return _onClick; }

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnPointerClick(PointerEventData& e) override;

    std::string TypeName() const override { return "engine::Button"; }

protected:
    void OnEnable() override { UpdateVisual(); }
    void OnDisable() override;
    void UpdateVisual();

private:
    bool _interactable = true;
    bool _pointerDown = false;
    bool _pointerInside = false;
    Handle<Component> _target;
    bool _hasTarget = false;
    ColorBlock _colors;
    ClickEvent _onClick;
};

}  // namespace engine
