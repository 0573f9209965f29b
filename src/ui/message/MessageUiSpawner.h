// Makes toasts from its template as its own children, so the spawner's place on screen
// is where toasts start. The front canvas holds the common one; some screens hold their
// own for their failure messages.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "ui/message/MessageUi.h"

namespace quorbit {

class MessageUiSpawner : public engine::Component {
public:
    using Template = std::function<MessageUi*(engine::Object& parent)>;

    MessageUiSpawner() : _template(&MessageUi::Create) {}
    void SetTemplate(Template make) { _template = std::move(make); }

    MessageUi* ShowMessage(const std::string& text);

    std::string TypeName() const override { return "quorbit::MessageUiSpawner"; }

private:
    Template _template;
};

}  // namespace quorbit
