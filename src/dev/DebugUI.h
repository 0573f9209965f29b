// The developer panel and its floating button.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Text.h"

namespace quorbit::dev {

// Read-outs of the game clock every 0.1 s ("—" until the login has fetched the server
// time, when reading it would throw) and buttons for the developer scenes.
class DebugUI : public engine::Component {
public:
    static constexpr float RefreshSeconds = 0.1f;
    static DebugUI* Create(engine::Object& parent);

    // The four read-out lines for a server time (nothing: before login).
    static std::vector<std::string> ReadOuts(const std::optional<std::int64_t>& serverUnixTime,
                                             std::optional<std::int32_t> stamina);
    void Refresh();

    std::string TypeName() const override { return "quorbit::dev::DebugUI"; }

protected:
    void Update() override;

private:
    std::vector<engine::Text*> _readOuts;
    float _sinceRefresh = 0;
};

// Dragged anywhere over its parent; a click (not after a drag) shows or hides the panel.
class DebugFloatingButton : public engine::Component,
                            public engine::IPointerDownHandler,
                            public engine::IDragHandler,
                            public engine::IPointerClickHandler {
public:
    static DebugFloatingButton* Create(engine::Object& parent);

    void OnPointerDown(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnPointerClick(engine::PointerEventData& e) override;
    DebugUI* Panel() const { return _debugUI; }

    std::string TypeName() const override { return "quorbit::dev::DebugFloatingButton"; }

private:
    DebugUI* _debugUI = nullptr;
    bool _dragged = false;
};

}  // namespace quorbit::dev
