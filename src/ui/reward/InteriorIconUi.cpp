/*
 * Builds one widget tree and then only switches parts of it on and off. Create makes the icon and
 * four frame objects up front, with the skins looked up at that moment, and Init later picks the
 * sprite and leaves at most one frame active. Init can run again on the same widget, because it
 * resets the frames before choosing.
 */
#include "ui/reward/InteriorIconUi.h"

#include "data/master/MasterData.h"
#include "services/sprites/SpriteAtlasHolder.h"
#include "ui/UiFactory.h"

namespace quorbit {
namespace {

// The sliced skin is used when the UI sheet has the sprite. With no atlas holder, or no such
// sprite, the image stays a flat rectangle in the translucent fallback colour, so the frame is
// still visible.
engine::Object* Frame(engine::Object& parent, const std::string& name, const std::string& sprite,
                      engine::Color fallback) {
    engine::Object* frame = UiFactory::Stretched(parent, name);
    auto* image = frame->AddComponent<engine::Image>();
    image->SetRaycastTarget(false);
    std::shared_ptr<const engine::Sprite> skin;
    if (SpriteAtlasHolder* holder = SpriteAtlasHolder::Instance())
        skin = holder->Find(SpriteAtlasHolder::Sheet::Ui, sprite);
    if (skin) {
        image->SetSprite(skin);
        image->SetType(engine::Image::Type::Sliced);
    } else {
        image->SetColor(fallback);
    }
    return frame;
}

}  // namespace

InteriorIconUi* InteriorIconUi::Create(engine::Object& parent) {
    engine::Object* root = UiFactory::Stretched(parent, "InteriorIconUi");
    auto* ui = root->AddComponent<InteriorIconUi>();
    engine::Object* icon = UiFactory::Stretched(*root, "Icon", 8, 8, 8, 8);
    ui->_icon = icon->AddComponent<engine::Image>();
    ui->_icon->SetPreserveAspect(true);
    ui->_icon->SetRaycastTarget(false);
    ui->_frameNormal = Frame(*root, "FrameNormal", "frame_rarity_1", engine::Color(1, 1, 1, 0.3f));
    ui->_frameRare =
        Frame(*root, "FrameRare", "frame_rarity_2", engine::Color(0.4f, 0.6f, 1, 0.3f));
    ui->_frameSuperRare =
        Frame(*root, "FrameSuperRare", "frame_rarity_3", engine::Color(1, 0.8f, 0.2f, 0.3f));
    ui->_selectedFrameRoot =
        Frame(*root, "SelectedFrame", "frame_selected", engine::Color(0.37f, 1, 0.59f, 0.35f));
    return ui;
}

void InteriorIconUi::Init(std::int32_t interiorId, bool isSelected) {
    SpriteAtlasHolder* holder = SpriteAtlasHolder::Instance();
    _icon->SetSprite(holder ? holder->GetInteriorIconSprite(interiorId) : nullptr);
    // All frames go off first, so a reused widget does not keep the frame of the interior it
    // showed before.
    _frameNormal->SetActive(false);
    _frameRare->SetActive(false);
    _frameSuperRare->SetActive(false);
    _selectedFrameRoot->SetActive(false);
    // Selection wins over rarity and returns before the master data row is read.
    if (isSelected) {
        _selectedFrameRoot->SetActive(true);
        return;
    }
    switch (MasterData::Instance().Interior().Get(interiorId).frame_type) {
        case 1:
            _frameNormal->SetActive(true);
            break;
        case 2:
            _frameRare->SetActive(true);
            break;
        case 3:
            _frameSuperRare->SetActive(true);
            break;
        default:
            break;
    }
}

}  // namespace quorbit
