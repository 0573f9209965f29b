/*
 * Builds the widget trees of the equipment popups in code and wires the pointers that the widgets'
 * Init and ApplyInfo methods later use. SkinnedImage and Label are the base pieces; the buttons
 * and composite widgets are assembled from them and from UiFactory objects. Offsets are measured
 * from the parent's centre. The trees come back without a piece's data, so the caller still has to
 * initialise them and set callbacks.
 */
#include "scenes/equipment/common/EquipmentUiParts.h"

#include "services/sprites/SpriteAtlasHolder.h"
#include "ui/UiFactory.h"

namespace quorbit::Common {
namespace {

// Null when there is no holder or its Ui sheet is not there, which SkinnedImage answers with its
// fallback colour.
std::shared_ptr<const engine::Sprite> UiSprite(const std::string& name) {
    SpriteAtlasHolder* holder = SpriteAtlasHolder::Instance();
    if (!holder || !holder->HasSheet(SpriteAtlasHolder::Sheet::Ui))
        return nullptr;
    return holder->Find(SpriteAtlasHolder::Sheet::Ui, name);
}

}  // namespace

engine::Image* EquipmentUiParts::SkinnedImage(engine::Object& object, const std::string& spriteName,
                                              bool stretch, engine::Color fallback) {
    auto* image = object.AddComponent<engine::Image>();
    if (auto sprite = UiSprite(spriteName)) {
        image->SetSprite(sprite);
        image->SetType(stretch ? engine::Image::Type::Sliced : engine::Image::Type::Simple);
        // White leaves the sprite's own colours untinted; the fallback colour is meant for a plain
        // plate.
        image->SetColor(engine::Color::White());
    } else {
        image->SetColor(fallback);
    }
    // Off by default so that decoration does not take presses meant for what lies beneath. Callers
    // that need a pressable plate turn it on again, as Button and ElementButton do.
    image->SetRaycastTarget(false);
    return image;
}

VnButton* EquipmentUiParts::Button(engine::Object& parent, const std::string& name,
                                   engine::Vec2 size, engine::Vec2 offset, const std::string& skin,
                                   const std::string& label, engine::Text** labelText) {
    engine::Object* o = UiFactory::Centered(parent, name, size, offset);
    engine::Image* plate =
        SkinnedImage(*o, "button_" + skin + "_normal", true, UiPalette::OkButton);
    // Must follow SkinnedImage, which has just switched this off; without it the plate would not
    // catch the pointer for the button.
    plate->SetRaycastTarget(true);
    auto* button = o->AddComponent<VnButton>();
    button->SetTargetGraphic(plate);
    button->SetAnimationType(VnButton::AnimationType::Shrink);
    button->SetAnimationTarget(&o->Transform());
    button->ChangeSe(VnButton::SeType::Common);
    // An empty label still gets its text object when the caller asks for the pointer, so the text
    // can be filled in later. With neither, no child is made.
    if (!label.empty() || labelText) {
        engine::Object* text = UiFactory::Stretched(*o, "Text", 8, 4, 8, 4);
        engine::Text* t = UiFactory::AddLabel(*text, label, 24, UiPalette::ButtonText,
                                              engine::TextAlign::MiddleCenter, false);
        // Style is edited as a copy, so it takes effect only through SetStyle. Auto sizing lets a
        // long label shrink from 24, with 12 as the floor.
        engine::TextStyle s = t->Style();
        s.autoSize = true;
        s.minFontSize = 12;
        t->SetStyle(s);
        if (labelText)
            *labelText = t;
    }
    return button;
}

engine::Text* EquipmentUiParts::Label(engine::Object& parent, const std::string& name,
                                      engine::Vec2 size, engine::Vec2 offset, float fontSize,
                                      engine::Color color, const std::string& text) {
    engine::Object* o = UiFactory::Centered(parent, name, size, offset);
    return UiFactory::AddLabel(*o, text, fontSize, color, engine::TextAlign::MiddleCenter, false);
}

ElementButtonUi* EquipmentUiParts::ElementButton(engine::Object& parent, const std::string& name,
                                                 engine::Vec2 offset) {
    engine::Object* o = UiFactory::Centered(parent, name, {64, 84}, offset);
    auto* ui = o->AddComponent<ElementButtonUi>();
    // Plate, icon and level all hang under this object because ElementButtonUi::Init passes it to
    // ChangeAllChildrenColor; a part placed elsewhere would stay bright on a detached element.
    engine::Object* dummy = UiFactory::Stretched(*o, "ButtonDummyImage");
    engine::Object* plate = UiFactory::Stretched(*dummy, "Plate");
    engine::Image* plateImage = SkinnedImage(*plate, "icon_base", true, UiPalette::Panel);
    plateImage->SetRaycastTarget(true);
    engine::Object* icon = UiFactory::Centered(*dummy, "Icon", {44, 44}, {0, 10});
    ui->_icon = icon->AddComponent<engine::Image>();
    ui->_icon->SetRaycastTarget(false);
    ui->_levelText = Label(*dummy, "LevelText", {60, 26}, {0, -26}, 20, UiPalette::BodyText);
    ui->_buttonDummyImage = dummy;
    // Needed for the icon to appear at all: ElementButtonUi::Init skips it when the provider is
    // null.
    ui->_itemIconSpriteProvider = o->AddComponent<ItemIconSpriteProvider>();
    ui->Button = o->AddComponent<VnButton>();
    // The plate serves as both press area and target graphic, while the shrink animation works on
    // the whole button, icon and level included.
    ui->Button->SetTargetGraphic(plateImage);
    ui->Button->SetAnimationType(VnButton::AnimationType::Shrink);
    ui->Button->SetAnimationTarget(&o->Transform());
    ui->Button->ChangeSe(VnButton::SeType::Common);
    return ui;
}

WeaponElementUi* EquipmentUiParts::WeaponElements(engine::Object& parent, engine::Vec2 offset) {
    engine::Object* o = UiFactory::Centered(parent, "WeaponElementUi", {420, 90}, offset);
    auto* ui = o->AddComponent<WeaponElementUi>();
    // Pointers to the widget's fields, so the loop can fill them. The order must match names
    // below, or an element would land under another's name and place.
    ElementButtonUi** slots[] = {&ui->_fireUi, &ui->_waterUi, &ui->_windUi,
                                 &ui->_holyUi, &ui->_earthUi, &ui->_darkUi};
    const char* names[] = {"FireElement", "WaterElement", "WindElement",
                           "HolyElement", "EarthElement", "DarkElement"};
    // Centres run from -175 to 175 in steps of 70, symmetric about the middle. Buttons 64 wide
    // leave gaps of 6, and the outer edges at ±207 stay inside the 420 wide root.
    for (int i = 0; i < 6; ++i)
        *slots[i] = ElementButton(*o, names[i], {-175.0f + 70.0f * static_cast<float>(i), 0});
    return ui;
}

ProtectorElementUi* EquipmentUiParts::ProtectorElement(engine::Object& parent,
                                                       engine::Vec2 offset) {
    engine::Object* o = UiFactory::Centered(parent, "ProtectorElementUi", {90, 90}, offset);
    auto* ui = o->AddComponent<ProtectorElementUi>();
    ui->_elementUi = ElementButton(*o, "Element", {0, 0});
    return ui;
}

RequiredInfoUi* EquipmentUiParts::RequiredInfo(engine::Object& parent, engine::Vec2 offset) {
    engine::Object* o = UiFactory::Centered(parent, "RequiredInfoUi", {420, 130}, offset);
    engine::Object* back = UiFactory::Stretched(*o, "Back");
    // White labels on the dark plate: a colour tag multiplies the label's colour.
    SkinnedImage(*back, "panel_dark", true, UiPalette::TitleBand);
    auto* ui = o->AddComponent<RequiredInfoUi>();
    // Two rows share the 130 high panel: levels and arrow centred at y 32, costs at y -28. With
    // heights up to 40 they span 12 to 52 and -48 to -8, so they do not overlap.
    ui->_beforeLevelText =
        Label(*o, "_beforeLevelText", {120, 40}, {-110, 32}, 30, engine::Color::White());
    engine::Object* arrow = UiFactory::Centered(*o, "Arrow", {36, 36}, {0, 32});
    SkinnedImage(*arrow, "arrow_right", false, UiPalette::TitleBand);
    ui->_afterLevelText =
        Label(*o, "_afterLevelText", {120, 40}, {110, 32}, 30, engine::Color::White());
    // Left without a sprite here, since the item depends on the enhancement;
    // RequiredInfoUi::SetItemInfo chooses it.
    engine::Object* itemIcon = UiFactory::Centered(*o, "_requiredItemIcon", {40, 40}, {-170, -28});
    ui->_requiredItemIcon = itemIcon->AddComponent<engine::Image>();
    ui->_requiredItemIcon->SetRaycastTarget(false);
    // Has to exist before the coin icon is set below, and serves the item icon later as well.
    ui->_itemIconSpriteProvider = o->AddComponent<ItemIconSpriteProvider>();
    ui->_requiredItemCountText =
        Label(*o, "_requiredItemCountText", {140, 36}, {-80, -28}, 26, engine::Color::White());
    engine::Object* coinIcon = UiFactory::Centered(*o, "CoinIcon", {40, 40}, {30, -28});
    // No pointer is kept in the widget: the coin picture is the same for every enhancement, so it
    // is set once here.
    engine::Image* coin = coinIcon->AddComponent<engine::Image>();
    coin->SetRaycastTarget(false);
    ui->_itemIconSpriteProvider->SetCoinIcon(*coin);
    ui->_requiredCoinCountText =
        Label(*o, "_requiredCoinCountText", {150, 36}, {125, -28}, 26, engine::Color::White());
    return ui;
}

}  // namespace quorbit::Common
