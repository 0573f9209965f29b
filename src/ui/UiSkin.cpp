/*
 * Opens the ui atlas on demand and puts its sprites on images and buttons. Get and Dress go
 * through Atlas, which keeps the loaded atlas in a component on the front canvas. DressButton also
 * adds a ButtonSkin, which compares the button's state with the plate shown in each LateUpdate and
 * swaps the sprite when they differ. When a sprite cannot be had, the image is left as it was, so
 * callers set their plain colours first and may ignore the result.
 */
#include "ui/UiSkin.h"

#include <map>

#include "core/AssetPaths.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/sdl/Application.h"
#include "engine/sdl/AtlasLoader.h"
#include "ui/button/VnButton.h"
#include "ui/front/FrontCanvas.h"

namespace quorbit {
namespace {

// Holds the ui atlas on the front canvas, so that it goes with the front canvas, before
// the renderer. The sprite holder's icons and shaped buttons come from the same atlas,
// shared (with its alpha kept for their hit tests).
class UiSkinHolder : public engine::Component {
public:
    std::shared_ptr<engine::SpriteAtlas> atlas;
    // Set before the first attempt to load, so a failure is logged once and not tried again on
    // every lookup.
    bool tried = false;
    std::string TypeName() const override { return "quorbit::UiSkinHolder"; }
};

// The pointer returned belongs to the holder on the front canvas, so callers use it at once and do
// not keep it.
engine::SpriteAtlas* Atlas() {
    FrontCanvas* front = FrontCanvas::Instance();
    engine::Application* app = engine::Application::Current();
    // Returns before tried is set, so a call that comes too early does not use up the one attempt.
    if (!front || !app || !app->Renderer())
        return nullptr;
    auto* holder = front->GetObject().GetComponent<UiSkinHolder>();
    if (!holder)
        holder = front->GetObject().AddComponent<UiSkinHolder>();
    if (!holder->tried) {
        holder->tried = true;
        // A missing or unreadable atlas must not stop the game: the exception ends here and the
        // holder's atlas stays null.
        try {
            holder->atlas = engine::AtlasLoader(app->Renderer(), AssetPaths::Root() + "/art")
                                .Shared("ui", true);
        } catch (const std::exception& e) {
            engine::Log::Warning(std::string("the UI keeps its plain colours: ") + e.what());
        }
    }
    return holder->atlas.get();
}

}  // namespace

std::shared_ptr<const engine::Sprite> UiSkin::Get(const std::string& spriteName) {
    engine::SpriteAtlas* atlas = Atlas();
    return atlas ? atlas->GetSprite(spriteName) : nullptr;
}

bool UiSkin::Dress(engine::Image& image, const std::string& spriteName) {
    auto sprite = Get(spriteName);
    if (!sprite)
        return false;
    // The border has to be read before the sprite is moved into the image on the next line.
    image.SetType(sprite->HasBorder() ? engine::Image::Type::Sliced : engine::Image::Type::Simple);
    image.SetSprite(std::move(sprite));
    // The image's earlier fill colour would otherwise tint the sprite.
    image.SetColor(engine::Color::White());
    return true;
}

bool UiSkin::DressButton(VnButton& button, engine::Image& plate, const std::string& colour) {
    if (!Dress(plate, "button_" + colour + "_normal"))
        return false;
    // The plates show the states; no tint on top of them.
    button.SetColors({engine::Color::White(), engine::Color::White(), engine::Color::White(),
                      engine::Color::White()});
    // Dressing a button again reuses its ButtonSkin, so two of them never compete for one plate.
    auto* skin = button.GetObject().GetComponent<ButtonSkin>();
    if (!skin)
        skin = button.GetObject().AddComponent<ButtonSkin>();
    skin->Init(button, plate, colour);
    return true;
}

void ButtonSkin::Init(VnButton& button, engine::Image& plate, std::string colour) {
    _button = &button;
    _plate = &plate;
    _colour = std::move(colour);
    // Matches the plate that DressButton has just put on, so the first LateUpdate changes nothing
    // unless the button is pressed or disabled.
    _shown = "normal";
}

void ButtonSkin::LateUpdate() {
    // The handle is typed as a plain component, but Init stores only a VnButton in it, which makes
    // the downcast valid. Both handles are checked because the button or the plate may go before
    // this component does.
    auto* button = static_cast<VnButton*>(_button.Get());
    engine::Image* plate = _plate.Get();
    if (!button || !plate)
        return;
    // Disabled comes first, so a button switched off while held down shows its disabled plate.
    const char* state = !button->IsInteractable() ? "disabled"
                        : button->IsPressed()     ? "pressed"
                                                  : "normal";
    if (_shown == state)
        return;
    // _shown changes only when the sprite was found. If it is missing, the old plate stays and the
    // lookup is repeated next frame.
    if (auto sprite = UiSkin::Get("button_" + _colour + "_" + state)) {
        plate->SetSprite(std::move(sprite));
        _shown = state;
    }
}

}  // namespace quorbit
