/*
 * Builds a skeleton graphic on an object of its own and restarts a named clip on it whenever it is
 * asked to play.
 */
#include "scenes/battle/view/BattleEffect.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "ui/skeleton/SkeletonAssetCache.h"
#include "ui/skeleton/SkeletonExtension.h"

namespace quorbit::BattleScene {

BattleEffect* BattleEffect::Create(engine::Object& parent, const std::string& name,
                                   const std::string& skeleton, engine::Vec2 position,
                                   float scale) {
    engine::Object* o = engine::Object::Create(name, &parent);
    o->Transform().SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    o->Transform().SetSizeDelta({0, 0});
    o->Transform().SetAnchoredPosition(position);
    o->Transform().SetLocalScale(scale);
    auto* graphic = o->AddComponent<engine::SkeletonGraphic>();
    graphic->SetRaycastTarget(false);
    SkeletonAssetCache::Setup(*graphic, skeleton);
    auto* effect = o->AddComponent<BattleEffect>();
    // Play and SetSpeed reach the skeleton through this handle and do nothing to it when the
    // handle gives null.
    effect->_graphic = graphic;
    return effect;
}

void BattleEffect::Play(const std::string& animationName) {
    GetObject().SetActive(true);
    // Counted before the graphic is checked, so a play on an effect with no valid skeleton still
    // shows the object and still adds one.
    ++_playCount;
    engine::SkeletonGraphic* graphic = _graphic.Get();
    if (!graphic || !graphic->IsValid())
        return;
    SkeletonExtension::ClearAnimation(*graphic);
    SkeletonExtension::PlayAnimation(*graphic, animationName, false);
}

void BattleEffect::SetSpeed(float speed) {
    if (engine::SkeletonGraphic* graphic = _graphic.Get())
        graphic->SetTimeScale(speed);
}

void BattleEffect::Hide() {
    GetObject().SetActive(false);
}

}  // namespace quorbit::BattleScene
