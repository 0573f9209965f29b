/*
 * Looks up the key's text, passes it through the optional format and puts it on the label, noting
 * the generation of the texts so that the check on each frame is one comparison.
 */
#include "ui/widgets/LocalizedText.h"

#include "data/text/LocalizedString.h"
#include "engine/core/Object.h"

namespace quorbit {

LocalizedText* LocalizedText::Attach(engine::Object& object, std::string key, Format format) {
    auto* self = object.GetComponent<LocalizedText>();
    if (!self)
        self = object.AddComponent<LocalizedText>();
    self->_label = object.GetComponent<engine::Text>();
    if (!self->_label)
        self->_label = object.AddComponent<engine::Text>();
    self->SetKey(std::move(key), std::move(format));
    return self;
}

void LocalizedText::SetKey(std::string key, Format format) {
    _key = std::move(key);
    // A call without a format drops the earlier one.
    _format = std::move(format);
    Refresh();
}

void LocalizedText::Refresh() {
    if (!_label)
        _label = GetObject().GetComponent<engine::Text>();
    if (!_label)
        return;
    const auto& texts = LocalizedString::Instance();
    const std::string text = texts.Get(_key);
    _label->SetText(_format ? _format(text) : text);
    // Noted only once a label was found; until then _filled stays false and RefreshIfStale tries
    // again.
    _generation = texts.Generation();
    _filled = true;
}

void LocalizedText::RefreshIfStale() {
    if (!_filled || _generation != LocalizedString::Instance().Generation())
        Refresh();
}

}  // namespace quorbit
