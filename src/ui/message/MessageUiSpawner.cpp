/*
 * Builds a toast through the template, raises it above its siblings and starts it.
 */
#include "ui/message/MessageUiSpawner.h"

namespace quorbit {

MessageUi* MessageUiSpawner::ShowMessage(const std::string& text) {
    MessageUi* toast = _template(GetObject());
    toast->GetObject().SetAsLastSibling();
    toast->Show(text);
    return toast;
}

}  // namespace quorbit
