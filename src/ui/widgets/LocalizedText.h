// A label bound to a text key: it shows the key's text in the current language and fills
// itself again when the texts are reloaded in another language (the settings popup
// switches it), on its next frame or when it is shown again. An optional format turns
// the looked-up text into what is shown (placeholders filled).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Text.h"

namespace quorbit {

class LocalizedText : public engine::Component {
public:
    using Format = std::function<std::string(const std::string& text)>;

    // Adds the label to an object that has (or gets) an engine::Text, bound to the key.
    static LocalizedText* Attach(engine::Object& object, std::string key, Format format = {});

    void SetKey(std::string key, Format format = {});
    const std::string& Key() const { return _key; }
    // Fills the text now.
    void Refresh();
    // The language switch's reload: the same as Refresh, for a label shown or not.
    void LoadText() { Refresh(); }

    engine::Text* Label() const { return _label; }

    std::string TypeName() const override { return "quorbit::LocalizedText"; }

protected:
    void OnEnable() override { RefreshIfStale(); }
    void Update() override { RefreshIfStale(); }

private:
    void RefreshIfStale();

    engine::Text* _label = nullptr;
    std::string _key;
    Format _format;
    std::uint64_t _generation = 0;
    bool _filled = false;
};

}  // namespace quorbit
