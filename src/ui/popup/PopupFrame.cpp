/*
 * Builds the object tree that the popups share and hands back pointers to its parts. Build makes a
 * root with three children, created from back to front: blur, underlay and animation root; the
 * panel hangs under the last one. AddButton and AddText then fill that panel, with offsets
 * measured from its centre. Colours come from the palette first, and the skin may dress the plates
 * over them. The blur fills itself in later, when its component starts, so Build doesn't wait for
 * a screen capture.
 */
#include "ui/popup/PopupFrame.h"

#include "engine/ui/FrameCapture.h"

#include "ui/UiFactory.h"
#include "ui/UiSkin.h"
#include "ui/button/VnButton.h"

namespace quorbit {
namespace {

// The skin's button colour for a palette colour.
std::string SkinColourOf(engine::Color color) {
    // Alpha is left out, so a palette colour with another alpha still finds its skin. The channels
    // must match exactly: a tint one shade off falls through to blue.
    const auto same = [&](engine::Color c) {
        return c.r == color.r && c.g == color.g && c.b == color.b;
    };
    if (same(UiPalette::OkButton))
        return "green";
    if (same(UiPalette::CancelButton))
        return "grey";
    // Two palette colours share the red skin, so a close button and a fatal one look alike once
    // dressed.
    if (same(UiPalette::CloseButton) || same(UiPalette::Fatal))
        return "red";
    return "blue";
}

// The blur of a popup that no popup template reads back itself (a popup scene's own
// frame): on its first update, the screen it opens over is read back once, blurred.
class BlurUnderPopup : public engine::Component {
public:
    std::string TypeName() const override { return "quorbit::BlurUnderPopup"; }

    // Looks for the image on its own object, so the component has to sit beside the Image it
    // fills. An image that already has a sprite is left as it is.
    void Start() override {
        auto* image = GetObject().GetComponent<engine::Image>();
        if (!image || image->GetSprite())
            return;
        // With no capture the image keeps the plain colour it was built with, and nothing here
        // tries again.
        if (auto sprite = engine::FrameCapture::CaptureBlurred()) {
            image->SetSprite(sprite);
            // The image's colour tints its sprite; left at the dark colour from Build, it would
            // darken the captured screen.
            image->SetColor(engine::Color::White());
        }
    }
};

}  // namespace

// Returns plain pointers into the new tree, which the parent holds. Without withTitle no band is
// made and title stays null, so a caller that passes false must not use it.
PopupFrame PopupFrame::Build(engine::Object& parent, const std::string& name,
                             engine::Vec2 panelSize, bool withTitle) {
    PopupFrame f;
    f.root = UiFactory::Stretched(parent, name);
    engine::Object* blur = UiFactory::Stretched(*f.root, "Blur");
    // Until the frame is read back the blur is a plain dim.
    f.blur = UiFactory::AddRect(*blur, engine::Color(0.12f, 0.13f, 0.2f, 1));
    blur->AddComponent<BlurUnderPopup>();
    engine::Object* underlay = UiFactory::Stretched(*f.root, "CloseUnderlay");
    // The underlay always takes the taps around the panel, closing or not.
    auto* underlayImage = UiFactory::AddRect(*underlay, UiPalette::Underlay, true);
    f.underlay = underlay->AddComponent<VnButton>();
    f.underlay->SetTargetGraphic(underlayImage);
    // White in every state keeps the button from tinting the underlay, which would otherwise
    // flicker over the whole screen on a press.
    f.underlay->SetColors({engine::Color::White(), engine::Color::White(), engine::Color::White(),
                           engine::Color::White()});
    f.underlay->ChangeSe(VnButton::SeType::Cancel);

    // Only what hangs under this object moves with the popup's animation. Blur and underlay are
    // its siblings, so they stay still and keep covering the screen.
    engine::Object* rootObject = UiFactory::Centered(*f.root, "PopupAnimationRoot", panelSize);
    f.animationRoot = rootObject->AddComponent<engine::CanvasGroup>();
    // Negative insets push the outline 4 past the panel on each side: a 470 x 560 panel gets a 478
    // x 568 outline, of which a 4-wide edge shows.
    engine::Object* outline = UiFactory::Stretched(*rootObject, "Outline", -4, -4, -4, -4);
    UiFactory::AddRect(*outline, UiPalette::PanelOutline, true);
    f.panel = UiFactory::Stretched(*rootObject, "Panel");
    // The skin's frame has its own edge.
    if (UiSkin::Dress(*UiFactory::AddRect(*f.panel, UiPalette::Panel, true), "popup_frame"))
        outline->SetActive(false);
    if (withTitle) {
        engine::Object* band = engine::Object::Create("TitleBand", f.panel);
        // Anchored to both top corners with the pivot on the top edge, the band takes the panel's
        // width and hangs 64 down from its top.
        band->Transform().SetAnchors({0, 1}, {1, 1});
        band->Transform().SetPivot({0.5f, 1});
        band->Transform().SetSizeDelta({0, 64});
        band->Transform().SetAnchoredPosition({0, 0});
        UiSkin::Dress(*UiFactory::AddRect(*band, UiPalette::TitleBand), "header_band");
        engine::Object* title = UiFactory::Stretched(*band, "TitleText", 16, 4, 16, 4);
        f.title = UiFactory::AddLabel(*title, "", 28, engine::Color::White(),
                                      engine::TextAlign::MiddleCenter, false);
        f.title->SetStyle([&] {
            engine::TextStyle s = f.title->Style();
            s.autoSize = true;
            s.minFontSize = 16;
            return s;
        }());
    }
    return f;
}

VnButton* PopupFrame::AddButton(engine::Object& panel, const std::string& name, engine::Vec2 offset,
                                engine::Vec2 size, engine::Color color, engine::Text** label) {
    engine::Object* o = UiFactory::Centered(panel, name, size, offset);
    auto* plate = UiFactory::AddRect(*o, color, true);
    auto* button = o->AddComponent<VnButton>();
    button->SetTargetGraphic(plate);
    // The colour does two jobs: it fills the flat plate above and picks the skin here.
    UiSkin::DressButton(*button, *plate, SkinColourOf(color));
    button->SetAnimationType(VnButton::AnimationType::Shrink);
    // The target is the button's whole object, so the label shrinks together with the plate.
    button->SetAnimationTarget(&o->Transform());
    engine::Object* text = UiFactory::Stretched(*o, "Text", 8, 2, 8, 2);
    engine::Text* t = UiFactory::AddLabel(*text, "", 26, UiPalette::ButtonText,
                                          engine::TextAlign::MiddleCenter, false);
    engine::TextStyle s = t->Style();
    s.autoSize = true;
    s.minFontSize = 14;
    t->SetStyle(s);
    // Pass null when the label is not needed later; the text object is made either way, with an
    // empty text.
    if (label)
        *label = t;
    return button;
}

engine::Text* PopupFrame::AddText(engine::Object& panel, const std::string& name,
                                  engine::Vec2 offset, engine::Vec2 size, float fontSize,
                                  engine::Color color) {
    engine::Object* o = UiFactory::Centered(panel, name, size, offset);
    return UiFactory::AddLabel(*o, "", fontSize, color, engine::TextAlign::MiddleCenter, true);
}

}  // namespace quorbit
