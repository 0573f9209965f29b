/*
 * Loads a named sprite atlas for a screen and hands out its sprites or ready-made images. Attach
 * puts the component on the screen's root and tries the load once; a missing renderer or a failed
 * load leaves the atlas null, which Get and Picture then treat as having no sprites.
 */
#include "scenes/shops/common/ShopArt.h"

#include "core/AssetPaths.h"
#include "engine/core/Log.h"
#include "engine/sdl/Application.h"
#include "engine/sdl/AtlasLoader.h"
#include "ui/UiFactory.h"

namespace quorbit {

ShopArt* ShopArt::Attach(engine::Object& root, const std::string& atlasName) {
    auto* art = root.AddComponent<ShopArt>();
    // The component is returned even when nothing is loaded, so callers can use it without asking
    // whether the atlas is there.
    if (engine::Application* app = engine::Application::Current(); app && app->Renderer()) {
        try {
            art->_atlas =
                engine::AtlasLoader(app->Renderer(), AssetPaths::Root() + "/art").Load(atlasName);
        } catch (const std::exception& e) {
            // The screens keep working on their plain plates.
            engine::Log::Warning("the " + atlasName + " pictures are missing: " + e.what());
        }
    }
    return art;
}

std::shared_ptr<const engine::Sprite> ShopArt::Get(const std::string& spriteName) const {
    return _atlas ? _atlas->GetSprite(spriteName) : nullptr;
}

engine::Image* ShopArt::Picture(engine::Object& parent, const std::string& name,
                                const std::string& spriteName, float inset) const {
    engine::Object* o = UiFactory::Stretched(parent, name, inset, inset, inset, inset);
    auto* image = o->AddComponent<engine::Image>();
    image->SetRaycastTarget(false);
    auto sprite = Get(spriteName);
    image->SetSprite(sprite);
    // Without a sprite the object is switched off but the image is still returned, so a caller can
    // set a sprite later and must then activate the object itself.
    o->SetActive(sprite != nullptr);
    return image;
}

}  // namespace quorbit
