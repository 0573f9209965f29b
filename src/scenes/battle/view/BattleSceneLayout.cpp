/*
 * Builds the whole object tree of the battle scene in code and stores each widget in the field of
 * the view part that drives it. Build makes one root for the model, view and presenter and a
 * second for the canvas, then calls one builder per part; each builder returns its component with
 * the pointers filled in. Fighters go into a scaled field, while status blocks, buttons and
 * messages sit on the unscaled canvas. Pictures are given a fallback colour, and a failed load of
 * the monster's skeletons or of the backgrounds is logged and the build goes on.
 */
#include "scenes/battle/view/BattleSceneLayout.h"

#include <string>

#include "core/AssetPaths.h"
#include "core/Constant.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/sdl/Application.h"
#include "engine/sdl/AtlasLoader.h"
#include "engine/ui/Canvas.h"
#include "player/records/UserItemData.h"
#include "scenes/UnbuiltScenes.h"
#include "scenes/battle/BattleModel.h"
#include "scenes/battle/view/BattlePresenter.h"
#include "scenes/battle/view/BattleView.h"
#include "scenes/equipment/common/EquipmentUiParts.h"
#include "services/sprites/SpriteAtlasHolder.h"
#include "ui/UiFactory.h"
#include "ui/front/BackKeyActionRegister.h"
#include "ui/skeleton/SkeletonAssetCache.h"
#include "ui/widgets/LocalizedText.h"

namespace quorbit::BattleScene {

namespace {

using Parts = Common::EquipmentUiParts;

// The fighters stand on a field drawn larger than the layout units of their skeletons.
constexpr float FieldScale = 1.3f;
// Shared by the fighters' roots and all their move points, so a move between two points is purely
// horizontal. With the field at -40 and scaled by 1.3, the feet stand at -40 - 136.5 = -176.5 on
// the canvas.
constexpr float FeetY = -105.0f;

// A zero-size object that draws nothing and is used for its transform, as a place to move to or as
// a parent that carries others along.
engine::Object* Point(engine::Object& parent, const std::string& name, engine::Vec2 at) {
    return UiFactory::Centered(parent, name, {0, 0}, at);
}

// The text starts empty; the part that owns the label, or the caller, sets it later.
engine::Text* Label(engine::Object& parent, const std::string& name, engine::Vec2 size,
                    engine::Vec2 at, float fontSize, engine::Color color,
                    engine::TextAlign align = engine::TextAlign::MiddleCenter) {
    engine::Object* o = UiFactory::Centered(parent, name, size, at);
    return UiFactory::AddLabel(*o, "", fontSize, color, align, false);
}

// For captions that never change in play: the text comes from the localization key, so no field
// has to keep the label.
engine::Text* KeyLabel(engine::Object& parent, const std::string& name, engine::Vec2 size,
                       engine::Vec2 at, float fontSize, engine::Color color,
                       const std::string& key) {
    engine::Text* text = Label(parent, name, size, at, fontSize, color);
    LocalizedText::Attach(text->GetObject(), key);
    return text;
}

// A bar: its back, the trailing damage fill (optional) and the value fill.
engine::Image* FillImage(engine::Object& parent, const std::string& name, const char* sprite,
                         engine::Color fallback) {
    // The margin of 3 on each side leaves the back visible as a frame. In the player's 226 by 22
    // hit point bar, the fill is 220 by 16.
    engine::Object* o = UiFactory::Stretched(parent, name, 3, 3, 3, 3);
    engine::Image* image = Parts::SkinnedImage(*o, sprite, true, fallback);
    // The image is cut off from the right as the value falls, so the fill keeps its size and its
    // picture is not squeezed.
    image->SetType(engine::Image::Type::Filled);
    image->SetFillMethod(engine::Image::FillMethod::Horizontal, engine::Image::FillOrigin::Left);
    image->SetRaycastTarget(false);
    return image;
}

engine::Object* BarBack(engine::Object& parent, const std::string& name, engine::Vec2 size,
                        engine::Vec2 at) {
    engine::Object* bar = UiFactory::Centered(parent, name, size, at);
    Parts::SkinnedImage(*bar, "bar_back", true, engine::Color::FromBytes(58, 51, 88))
        ->SetRaycastTarget(false);
    return bar;
}

// Makes a damage or recovery number that starts inactive, so nothing shows when the scene opens.
DamageText* NumberTemplate(engine::Object& parent, const std::string& name, engine::Vec2 at,
                           float fontSize) {
    engine::TextStyle style;
    style.fontSize = fontSize;
    style.align = engine::TextAlign::MiddleCenter;
    style.wrap = false;
    style.richText = false;
    DamageText* text = DamageText::Create(parent, name, style, at, {220, 60});
    text->GetObject().SetActive(false);
    return text;
}

// A shaped button whose picture is its hit area (the ui sheet keeps the alpha for it).
VnButton* ShapedButton(engine::Object& parent, const std::string& name, const char* kind,
                       engine::Vec2 at, float scale) {
    // Without the atlas holder or the sprite, the button becomes a flat 112 by 112 block before
    // scaling. It can still be pressed, so a missing picture does not block the battle.
    SpriteAtlasHolder* holder = SpriteAtlasHolder::Instance();
    auto sprite = holder ? holder->Find(SpriteAtlasHolder::Sheet::Ui,
                                        std::string("button_") + kind + "_normal")
                         : nullptr;
    // The scale multiplies the picture's own size. The fallback of 112 with the attack button's
    // 1.2 gives 134.4 on each side.
    const engine::Vec2 native = sprite ? sprite->NativeSize() : engine::Vec2{112, 112};
    // Sized rather than scaled: the press animation returns the button to scale 1.
    engine::Object* o = UiFactory::Centered(parent, name, {native.x * scale, native.y * scale}, at);
    auto* image = o->AddComponent<engine::Image>();
    if (sprite)
        image->SetSprite(sprite);
    else
        image->SetColor(UiPalette::OkButton);
    // The picture must take raycasts here, since it is the only graphic on the button.
    image->SetRaycastTarget(true);
    auto* button = o->AddComponent<VnButton>();
    button->SetTargetGraphic(image);
    button->SetAnimationType(VnButton::AnimationType::Shrink);
    button->SetAnimationTarget(&o->Transform());
    button->ChangeSe(VnButton::SeType::Common);
    return button;
}

// A square button with an icon in place of a caption. The icon takes no raycasts, so a press on it
// goes to the plate below, and 40 on 60 leaves a border of 10 all round.
VnButton* IconButton(engine::Object& parent, const std::string& name, const char* icon,
                     engine::Vec2 at) {
    VnButton* button = Parts::Button(parent, name, {60, 60}, at, "blue", "");
    engine::Object* picture = UiFactory::Centered(button->GetObject(), "Icon", {40, 40});
    Parts::SkinnedImage(*picture, icon, false, engine::Color::White())->SetRaycastTarget(false);
    return button;
}

// The player's widgets hang under two parents: the fighter under the scaled field, the status
// block under the canvas. One PlayerUi component holds pointers into both, so removing either
// branch leaves it with dangling parts.
PlayerUi* BuildPlayer(engine::Object& canvas, engine::Object& field) {
    engine::Object* panel = UiFactory::Stretched(field, "PlayerUi");
    auto* ui = panel->AddComponent<PlayerUi>();

    // This is the object that moves. The balloon, effects and numbers are its children, so they
    // travel with the player. It starts exactly on the wait point, so change the two together.
    engine::Object* moveRoot = Point(*panel, "_playerSkeletonMoveRoot", {-110, FeetY});
    ui->_playerSkeletonMoveRoot = &moveRoot->Transform();
    engine::Object* skeleton = Point(*moveRoot, "PlayerSkeletonUi", {0, 0});
    ui->_playerSkeletonUi = PlayerSkeletonUi::Create(*skeleton, {0, 0}, {-95, 0});
    // A player may have no pet, in which case there is nothing to scale.
    if (engine::SkeletonGraphic* pet = ui->_playerSkeletonUi->PetSkeleton())
        pet->GetObject().Transform().SetLocalScale(0.75f);
    // The three points are siblings of the move root, so their positions can be used for it
    // directly. Attacking takes the player 85 units to the right of the wait point, losing 40
    // units to the left.
    ui->_playerSkeletonAttackPoint =
        &Point(*panel, "_playerSkeletonAttackPoint", {-25, FeetY})->Transform();
    ui->_playerSkeletonWaitPoint =
        &Point(*panel, "_playerSkeletonWaitPoint", {-110, FeetY})->Transform();
    ui->_playerSkeletonLosePoint =
        &Point(*panel, "_playerSkeletonLosePoint", {-150, FeetY})->Transform();

    engine::Object* balloon =
        UiFactory::Centered(*moveRoot, "_playerVoiceBalloon", {110, 76}, {20, 128});
    // The field's scale applies on top of this one: 0.8 times 1.3 is 1.04, so the balloon and its
    // text come out at about canvas size.
    balloon->Transform().SetLocalScale(0.8f);
    Parts::SkinnedImage(*balloon, "balloon", true, engine::Color::White())->SetRaycastTarget(false);
    // The group sits on the balloon itself, so it covers both the picture and the text below it.
    ui->_playerVoiceBalloon = balloon->AddComponent<engine::CanvasGroup>();
    ui->_playerVoiceText =
        Label(*balloon, "_playerVoiceText", {104, 44}, {0, 8}, 22, UiPalette::BodyText);

    ui->_waterEffect =
        BattleEffect::Create(*moveRoot, "_waterEffect", "effect_water", {0, 45}, 0.8f);
    ui->_holyEffect = BattleEffect::Create(*moveRoot, "_holyEffect", "effect_holy", {0, 45}, 0.8f);
    ui->_levelUpAnimator =
        BattleEffect::Create(*moveRoot, "_levelUpAnimator", "effect_level_up", {0, 45}, 0.9f);
    // Damage and holy recovery have separate numbers at different places, so both can be shown at
    // the same time.
    ui->_playerDamageText = NumberTemplate(*moveRoot, "_playerDamageText", {-24, 92}, 34);
    ui->_holyRecoverText = NumberTemplate(*moveRoot, "_holyRecoverText", {0, 60}, 30);

    // The status block at the top left.
    engine::Object* status = UiFactory::Centered(canvas, "PlayerStatus", {250, 104}, {-136, 340});
    Parts::SkinnedImage(*status, "panel_dark", true, UiPalette::TitleBand)->SetRaycastTarget(false);
    ui->_playerLevelText =
        Label(*status, "_playerLevelText", {100, 30}, {-62, 30}, 24,
              engine::Color::FromBytes(255, 216, 74), engine::TextAlign::MiddleLeft);
    engine::Object* hpBar = BarBack(*status, "PlayerHpBar", {226, 22}, {0, 2});
    // The damage fill and the value fill share one back and the same margins, so equal values end
    // at the same x and the difference between them shows as the trailing part.
    ui->_playerDamageSlider = FillImage(*hpBar, "_playerDamageSlider", "bar_damage",
                                        engine::Color::FromBytes(255, 106, 61));
    ui->_playerHpSlider =
        FillImage(*hpBar, "_playerHpSlider", "bar_hp", engine::Color::FromBytes(95, 211, 138));
    ui->_playerHpText = Label(*status, "_playerHpText", {80, 28}, {20, 30}, 22,
                              engine::Color::White(), engine::TextAlign::MiddleRight);
    // The slash stays still while the numbers change. The current value is right-aligned and ends
    // at 20 + 40 = 60, the slash is centred on 68, and the maximum is left-aligned from 100 - 23 =
    // 77.
    Label(*status, "HpSlash", {16, 28}, {68, 30}, 20, engine::Color::White())->SetText("/");
    ui->_playerHpMaxText =
        Label(*status, "_playerHpMaxText", {46, 28}, {100, 30}, 18,
              engine::Color::FromBytes(200, 200, 220), engine::TextAlign::MiddleLeft);
    engine::Object* expBar = BarBack(*status, "PlayerExpBar", {226, 14}, {0, -30});
    ui->_playerExpSlider =
        FillImage(*expBar, "_playerExpSlider", "bar_exp", engine::Color::FromBytes(63, 169, 255));
    Label(*status, "ExpLabel", {60, 20}, {-90, -14}, 16, engine::Color::FromBytes(200, 200, 220))
        ->SetText("EXP");
    return ui;
}

// Mirrors the player's builder: fighter in the field, status block on the canvas, one component
// pointing into both.
MonsterUi* BuildMonster(engine::Object& canvas, engine::Object& field) {
    engine::Object* panel = UiFactory::Stretched(field, "MonsterUi");
    auto* ui = panel->AddComponent<MonsterUi>();
    // Effects and damage numbers are children of this root and follow the monster. It starts on
    // the wait point, x 105, and the attack point at 30 brings it 75 units towards the player.
    engine::Object* root = Point(*panel, "MonsterSkeletonRoot", {105, FeetY});
    ui->MonsterSkeletonRoot = &root->Transform();
    engine::Object* skeleton = Point(*root, "MonsterSkeleton", {0, 0});
    // The group is on the skeleton's own object, not on the root, so fading the monster leaves its
    // effects and damage numbers fully visible.
    ui->_monsterSkeletonCanvasGroup = skeleton->AddComponent<engine::CanvasGroup>();
    ui->MonsterSkeleton = skeleton->AddComponent<engine::SkeletonGraphic>();
    ui->MonsterSkeleton->SetRaycastTarget(false);
    // A failure skips the remaining lines of the block. If the avatar data fails, the monster data
    // is already stored but the graphic is not set up. The component itself exists in either case,
    // so the pointer to it stays valid.
    try {
        ui->_monsterSkeletonData = SkeletonAssetCache::Data("monster");
        ui->_playerSkeletonData = SkeletonAssetCache::Data("avatar");
        SkeletonAssetCache::Setup(*ui->MonsterSkeleton, "monster");
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string("the battle's monster has no skeleton: ") + e.what());
    }
    ui->MonsterSkeletonAttackPoint =
        &Point(*panel, "MonsterSkeletonAttackPoint", {30, FeetY})->Transform();
    ui->MonsterSkeletonWaitPoint =
        &Point(*panel, "MonsterSkeletonWaitPoint", {105, FeetY})->Transform();
    ui->_fireEffect = BattleEffect::Create(*root, "_fireEffect", "effect_fire", {0, 90}, 1.2f);
    ui->_levelUpAnimator =
        BattleEffect::Create(*root, "_levelUpAnimator", "effect_level_up", {0, 90}, 1.2f);
    ui->_baseDamageText = NumberTemplate(*root, "_baseDamageText", {0, 175}, 36);
    ui->_fireDamageText = NumberTemplate(*root, "_fireDamageText", {0, 135}, 30);
    // Parented to the panel and not to the monster's root, so a dropped item stays where it is
    // when the monster moves.
    engine::Object* drop =
        UiFactory::Centered(*panel, "_droppedItemImageTemplate", {56, 56}, {105, 0});
    ui->_droppedItemImageTemplate = drop->AddComponent<engine::Image>();
    ui->_itemIconSpriteProvider = panel->AddComponent<ItemIconSpriteProvider>();

    engine::Object* status = UiFactory::Centered(canvas, "MonsterStatus", {250, 104}, {136, 340});
    Parts::SkinnedImage(*status, "panel_dark", true, UiPalette::TitleBand)->SetRaycastTarget(false);
    engine::Text* name =
        Label(*status, "MonsterNameText", {226, 36}, {0, 22}, 22, engine::Color::White());
    // The style is a copy, so it has to be set back to take effect. Long names may then shrink
    // from 22 down to 14 to fit the block.
    engine::TextStyle style = name->Style();
    style.autoSize = true;
    style.minFontSize = 14;
    name->SetStyle(style);
    ui->MonsterNameText = name;
    engine::Object* hpBar = BarBack(*status, "MonsterHpBar", {226, 24}, {0, -22});
    ui->MonsterDamageSlider = FillImage(*hpBar, "MonsterDamageSlider", "bar_damage",
                                        engine::Color::FromBytes(255, 106, 61));
    ui->MonsterHpSlider = FillImage(*hpBar, "MonsterHpSlider", "bar_monster_hp",
                                    engine::Color::FromBytes(255, 77, 94));
    return ui;
}

InputUi* BuildInput(engine::Object& canvas) {
    engine::Object* o = UiFactory::Stretched(canvas, "InputUi");
    auto* ui = o->AddComponent<InputUi>();
    ui->ShowItemUiButton = ShapedButton(*o, "ShowItemUiButton", "item", {-178, -396}, 1.15f);
    ui->AttackButton = ShapedButton(*o, "AttackButton", "attack", {0, -392}, 1.2f);
    ui->EscapeButton = ShapedButton(*o, "EscapeButton", "escape", {178, -396}, 1.15f);

    ui->ShareButton = IconButton(*o, "ShareButton", "icon_share", {-236, 440});
    ui->StorageButton = IconButton(*o, "StorageButton", "icon_storage", {-172, 440});
    ui->SettingButton = IconButton(*o, "SettingButton", "icon_settings", {-108, 440});
    // Screens that are not built yet keep their buttons hidden.
    ui->StorageButton->GetObject().SetActive(UnbuiltScenes::IsBuilt("Storage"));
    ui->SettingButton->GetObject().SetActive(UnbuiltScenes::IsBuilt("Setting"));

    engine::Object* autoRoot =
        UiFactory::Centered(*o, "_autoModeToggleRoot", {120, 60}, {-196, 252});
    ui->_autoModeToggleRoot = autoRoot;
    // Both pictures lie in the same place, and the toggle is given the pair to switch between.
    // Setting it to off right away gives a known state before the model reports one.
    engine::Object* on = UiFactory::Centered(*autoRoot, "On", {96, 48}, {0, 0});
    Parts::SkinnedImage(*on, "toggle_on", false, engine::Color::FromBytes(72, 209, 122))
        ->SetRaycastTarget(false);
    engine::Object* off = UiFactory::Centered(*autoRoot, "Off", {96, 48}, {0, 0});
    Parts::SkinnedImage(*off, "toggle_off", false, engine::Color::FromBytes(154, 163, 181))
        ->SetRaycastTarget(false);
    KeyLabel(*autoRoot, "Label", {110, 24}, {0, 36}, 18, engine::Color::White(), "battle_auto");
    ui->AutoModeToggle = autoRoot->AddComponent<ToggleableObject>(on, off);
    ui->AutoModeToggle->SetIsOn(false);
    engine::Object* toggleHit = UiFactory::Stretched(*autoRoot, "AutoModeToggleButton");
    // A fully transparent rectangle that exists to catch presses, since the two pictures take
    // none. It fills the 120 by 60 root, so the area to hit is larger than the 96 by 48 picture.
    UiFactory::AddRect(*toggleHit, engine::Color(1, 1, 1, 0), true);
    ui->AutoModeToggleButton = toggleHit->AddComponent<VnButton>();
    ui->AutoModeToggleButton->ChangeSe(VnButton::SeType::Common);

    engine::Object* ticket =
        UiFactory::Centered(*o, "_consumedAutoAttackAnimationRoot", {140, 40}, {-170, 150});
    ui->_consumedAutoAttackAnimationRoot = ticket->AddComponent<engine::CanvasGroup>();
    engine::Object* ticketIcon = UiFactory::Centered(*ticket, "Icon", {34, 34}, {-30, 0});
    auto* ticketImage = ticketIcon->AddComponent<engine::Image>();
    ticketImage->SetRaycastTarget(false);
    // The item is always the auto attack ticket, so its icon is set once here; the text beside it
    // is kept in a field for later changes.
    ticketIcon->AddComponent<ItemIconSpriteProvider>()->SetItemIcon(
        *ticketImage, UserItemData::AutoAttackTicketItemId);
    ui->_consumedAutoItemText = Label(*ticket, "_consumedAutoItemText", {80, 36}, {22, 0}, 26,
                                      engine::Color::FromBytes(255, 216, 74));

    ui->ChangeInfiniteTrialBgmButton =
        Parts::Button(*o, "ChangeInfiniteTrialBgmButton", {110, 56}, {196, 252}, "purple", "");
    KeyLabel(ui->ChangeInfiniteTrialBgmButton->GetObject(), "Label", {60, 24}, {-20, 0}, 18,
             engine::Color::White(), "battle_bgm");
    // The number has its own label beside the localized caption, so it can change without touching
    // the translated text.
    ui->_infiniteTrialBgmIdText =
        Label(ui->ChangeInfiniteTrialBgmButton->GetObject(), "_infiniteTrialBgmIdText", {30, 30},
              {30, 0}, 24, engine::Color::White());

    // Centred on the same spot as the attack button, so the two overlap whenever both are active.
    ui->TurnOffFullAutoButton =
        Parts::Button(*o, "TurnOffFullAutoButton", {170, 150}, {0, -392}, "grey", "");
    KeyLabel(ui->TurnOffFullAutoButton->GetObject(), "Label", {160, 80}, {0, 0}, 22,
             engine::Color::White(), "battle_turn_off_auto");

    engine::Object* hint = UiFactory::Centered(*o, "_tutorialInfoRoot", {300, 52}, {0, -290});
    ui->_tutorialInfoRoot = hint;
    Parts::SkinnedImage(*hint, "balloon", true, engine::Color::White())->SetRaycastTarget(false);
    KeyLabel(*hint, "Text", {280, 40}, {0, 4}, 20, UiPalette::BodyText, "battle_tutorial_attack");
    return ui;
}

// Takes just a parent and returns the component, because ItemUi also stores this function to make
// more of them. Template and later copies therefore share one layout, and a change here reaches
// both.
UsedItemUi* BuildUsedItem(engine::Object& parent) {
    engine::Object* o = UiFactory::Centered(parent, "UsedItemUi", {140, 60}, {0, 0});
    auto* ui = o->AddComponent<UsedItemUi>();
    ui->_rootCanvasGroup = o->AddComponent<engine::CanvasGroup>();
    ui->_itemIconSpriteProvider = o->AddComponent<ItemIconSpriteProvider>();
    engine::Object* icon = UiFactory::Centered(*o, "_icon", {52, 52}, {-36, 0});
    ui->_icon = icon->AddComponent<engine::Image>();
    ui->_icon->SetRaycastTarget(false);
    ui->_icon->SetPreserveAspect(true);
    ui->_recoveredValueText = Label(*o, "_recoveredValueText", {90, 40}, {30, 0}, 28,
                                    engine::Color::FromBytes(95, 211, 138));
    return ui;
}

ItemUi* BuildItems(engine::Object& canvas) {
    engine::Object* o = UiFactory::Centered(canvas, "ItemUi", {524, 270}, {0, -340});
    // The panel takes raycasts itself. It spans y from -475 to -205 and lies over the attack,
    // escape and item buttons, so a press between its cells stops at the panel.
    Parts::SkinnedImage(*o, "panel_base", true, UiPalette::Panel)->SetRaycastTarget(true);
    auto* ui = o->AddComponent<ItemUi>();
    KeyLabel(*o, "Title", {300, 30}, {0, 112}, 22, UiPalette::BodyText, "battle_items");
    VnButton* close = Parts::Button(*o, "HideItemUiButton", {56, 56}, {232, 110}, "red", "");
    engine::Object* cross = UiFactory::Centered(close->GetObject(), "Icon", {44, 44});
    Parts::SkinnedImage(*cross, "button_close_normal", false, engine::Color::White())
        ->SetRaycastTarget(false);
    ui->HideItemUiButton = close;
    // Lays the cells out in three columns and two rows. Cell 4 has 4 % 3 = 1, so x is 0, and it is
    // past the first three, so y is -72. Columns are 166 apart and cells 158 wide, which leaves a
    // gap of 8. The row test knows two rows: with more than six cells, cell 6 would land on cell
    // 3.
    for (int i = 0; i < Constant::Battle::HealItemButtonCount; ++i) {
        const float x = -166.0f + 166.0f * static_cast<float>(i % 3);
        const float y = i < 3 ? 38.0f : -72.0f;
        engine::Object* cell =
            UiFactory::Centered(*o, "ItemButtonUi" + std::to_string(i), {158, 100}, {x, y});
        auto* button = cell->AddComponent<ItemButtonUi>();
        button->_selectButton =
            Parts::Button(*cell, "_selectButton", {158, 100}, {0, 0}, "yellow", "");
        // The icon and labels hang on the button's own object, not on the cell, so they go along
        // with whatever is done to the button.
        engine::Object& plate = button->_selectButton->GetObject();
        engine::Object* icon = UiFactory::Centered(plate, "_icon", {50, 50}, {-46, 10});
        button->_icon = icon->AddComponent<engine::Image>();
        button->_icon->SetRaycastTarget(false);
        button->_icon->SetPreserveAspect(true);
        button->_itemIconSpriteProvider = cell->AddComponent<ItemIconSpriteProvider>();
        button->_nameText = Label(plate, "_nameText", {150, 26}, {0, -30}, 17, UiPalette::BodyText);
        // Item names vary in length with the language, so the text may shrink from 17 to 11 to
        // stay inside the cell.
        engine::TextStyle style = button->_nameText->Style();
        style.autoSize = true;
        style.minFontSize = 11;
        button->_nameText->SetStyle(style);
        button->_currentCountText = Label(plate, "_currentCountText", {44, 30}, {-12, 14}, 24,
                                          UiPalette::BodyText, engine::TextAlign::MiddleRight);
        Label(plate, "Slash", {14, 30}, {18, 14}, 20, UiPalette::BodyText)->SetText("/");
        button->_limitCountText = Label(plate, "_limitCountText", {46, 30}, {50, 12}, 18,
                                        UiPalette::BodyText, engine::TextAlign::MiddleLeft);
        engine::Object* cover = UiFactory::Stretched(plate, "_grayedOutCover", 4, 4, 4, 4);
        // Half transparent, so the item can still be recognised under the cover.
        UiFactory::AddRect(*cover, engine::Color(0.2f, 0.2f, 0.25f, 0.55f), false);
        button->_grayedOutCover = cover;
        // A press has to last half a second to count as long, which keeps a tap apart from a hold
        // on the same button.
        button->_selectButton->SetRequiredLongPressIntervalSec(0.5f);
        // Cells are added in loop order, so entry i of the list is the cell named with i.
        ui->_buttonUiList.push_back(button);
    }
    // A child of the canvas and not of the item panel, so a used item's display does not disappear
    // when the panel's object is switched off.
    engine::Object* begin =
        UiFactory::Centered(canvas, "_usedItemUiBeginPos", {0, 0}, {-140, -120});
    ui->_usedItemUiBeginPos = begin;
    ui->_usedItemUiTemplate = BuildUsedItem(*begin);
    ui->_makeUsedItemUi = &BuildUsedItem;
    return ui;
}

// Builds all four marks of a wave point, so one point can stand for a mob or a boss, reached or
// not, without being rebuilt. The marks share one centre, and ProgressUi keeps this function to
// make further points.
ProgressPoint* BuildProgressPoint(engine::Object& row) {
    engine::Object* o = UiFactory::Centered(row, "ProgressPoint", {24, 24}, {0, 0});
    auto* point = o->AddComponent<ProgressPoint>();
    // Captures the point's object by reference, so it may be used just inside this function.
    const auto mark = [&](const char* name, const char* sprite, float size,
                          engine::Color fallback) {
        engine::Object* m = UiFactory::Centered(*o, name, {size, size});
        Parts::SkinnedImage(*m, sprite, false, fallback)->SetRaycastTarget(false);
        return m;
    };
    point->_mobMarkOff =
        mark("_mobMarkOff", "wave_mob_off", 28, engine::Color::FromBytes(107, 100, 133));
    point->_mobMarkOn =
        mark("_mobMarkOn", "wave_mob_on", 30, engine::Color::FromBytes(255, 200, 58));
    point->_bossMarkOff =
        mark("_bossMarkOff", "wave_boss_off", 40, engine::Color::FromBytes(107, 100, 133));
    point->_bossMarkOn =
        mark("_bossMarkOn", "wave_boss_on", 42, engine::Color::FromBytes(255, 77, 94));
    return point;
}

ProgressUi* BuildProgress(engine::Object& canvas) {
    engine::Object* o = UiFactory::Centered(canvas, "ProgressUi", {240, 80}, {20, 422});
    auto* ui = o->AddComponent<ProgressUi>();
    engine::Object* row = UiFactory::Centered(*o, "_progressPointRoot", {240, 40}, {0, 18});
    // Points are all made at the centre of this row; spreading them out is left to ProgressUi.
    ui->_progressPointRoot = row;
    ui->_progressPointTemplate = &BuildProgressPoint(*row)->GetObject();
    ui->_makePoint = &BuildProgressPoint;
    ui->_infiniteTrialScoreText = Label(*o, "_infiniteTrialScoreText", {300, 30}, {0, -18}, 22,
                                        engine::Color::FromBytes(255, 216, 74));
    return ui;
}

}  // namespace

// Fills an empty scene with the battle. The order matters where a builder needs its parents: the
// canvas comes before everything drawn, and the field before the two fighters.
void Build(engine::Scene& scene) {
    engine::Object* rootObject = engine::Object::CreateRoot("BattleScene", scene);
    rootObject->AddComponent<BattleModel>();
    auto* view = rootObject->AddComponent<BattleView>();
    rootObject->AddComponent<BackKeyActionRegister>();
    // The presenter is added while the view's parts are still null, and its subscriptions follow
    // those pointers. The wiring must therefore run after Build has finished, not while the
    // component is being added.
    rootObject->AddComponent<BattlePresenter>();

    engine::Object* canvas = engine::Object::CreateRoot("Canvas", scene);
    view->SetUiCanvas(canvas->AddComponent<engine::Canvas>());

    engine::Object* background = UiFactory::Stretched(*canvas, "_background");
    view->_background = background->AddComponent<engine::Image>();
    view->_background->SetRaycastTarget(false);
    view->_background->SetColor(engine::Color::FromBytes(120, 170, 220));
    // Without an application or renderer the atlas is left unset and nothing is logged; a load
    // that fails leaves it unset too, but with a warning. The plain colour set above stays on the
    // background in both cases.
    if (engine::Application* app = engine::Application::Current(); app && app->Renderer()) {
        try {
            view->_stageBgSpriteAtlas =
                engine::AtlasLoader(app->Renderer(), AssetPaths::Root() + "/art").Load("stage_bg");
        } catch (const std::exception& e) {
            engine::Log::Warning(std::string("the battle has no backgrounds: ") + e.what());
        }
    }

    engine::Object* field = UiFactory::Centered(*canvas, "Field", {540, 400}, {0, -40});
    // Scales everything inside the field, positions included: the player's wait point at -110 ends
    // up at -143 on the canvas and the monster's at 105 at 136.5, roughly below their status
    // blocks at -136 and 136.
    field->Transform().SetLocalScale(FieldScale);
    view->MonsterUi = BuildMonster(*canvas, *field);
    view->PlayerUi = BuildPlayer(*canvas, *field);

    engine::Object* clock = UiFactory::Centered(*canvas, "CurrentTime", {110, 44}, {210, 440});
    Parts::SkinnedImage(*clock, "panel_dark", true, UiPalette::TitleBand)->SetRaycastTarget(false);
    view->_currentTimeText =
        Label(*clock, "_currentTimeText", {100, 40}, {0, 0}, 24, engine::Color::White());
    view->ProgressUi = BuildProgress(*canvas);

    // Spans y from -326 to -198, so the open item panel, whose top is at -205, covers most of it.
    engine::Object* message = UiFactory::Centered(*canvas, "MessageUi", {524, 128}, {0, -262});
    Parts::SkinnedImage(*message, "message_window", true, UiPalette::TitleBand)
        ->SetRaycastTarget(false);
    view->_messageUi = message->AddComponent<MessageUi>();
    view->_messageUi->_upperText = Label(*message, "_upperText", {484, 58}, {0, 26}, 19,
                                         engine::Color::White(), engine::TextAlign::MiddleLeft);
    view->_messageUi->_lowerText =
        Label(*message, "_lowerText", {484, 58}, {0, -28}, 19,
              engine::Color::FromBytes(255, 236, 170), engine::TextAlign::MiddleLeft);
    // Both lines get the same treatment: they wrap within 484 by 58 and may shrink from 19 to 12,
    // so a long translation stays in its half of the window.
    for (engine::Text* line : {view->_messageUi->_upperText, view->_messageUi->_lowerText}) {
        engine::TextStyle style = line->Style();
        style.wrap = true;
        style.autoSize = true;
        style.minFontSize = 12;
        line->SetStyle(style);
    }

    view->InputUi = BuildInput(*canvas);
    view->ItemUi = BuildItems(*canvas);
    // A zero-size anchor that marks where the spawner sits; it draws nothing itself.
    engine::Object* toasts = UiFactory::Centered(*canvas, "_messageUiSpawner", {0, 0}, {0, 120});
    view->_messageUiSpawner = toasts->AddComponent<MessageUiSpawner>();
}

}  // namespace quorbit::BattleScene
