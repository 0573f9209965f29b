// Shows one skeleton alone in an off-screen texture (the gacha highlight): every frame the
// skeleton is drawn into a render texture, with this object's rectangle mapped onto the
// whole texture, and a raw image elsewhere shows the texture. The skeleton itself is kept
// off the screen by a clear canvas group on this object.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/skeleton/SkeletonGraphic.h"
#include "engine/widgets/RenderTexture.h"

namespace quorbit {

class InvisibleCanvasForSkeletonEffect : public engine::Component {
public:
    explicit InvisibleCanvasForSkeletonEffect(engine::SkeletonGraphic& entitySkeleton)
        : _entitySkeleton(&entitySkeleton) {}

    // Makes the target texture (at least 1 x 1); a second call frees the first.
    void Init(int width, int height);
    // The texture to show, or null before Init.
    std::shared_ptr<engine::Texture> RenderTexture() const;
    engine::SkeletonGraphic* EntitySkeleton() const { return _entitySkeleton.Get(); }

    // Draws the skeleton into the texture now (every frame after the animations moved).
    void RenderNow();

    std::string TypeName() const override { return "quorbit::InvisibleCanvasForSkeletonEffect"; }

protected:
    void Awake() override;
    void LateUpdate() override { RenderNow(); }

private:
    engine::Handle<engine::SkeletonGraphic> _entitySkeleton;
    std::shared_ptr<engine::RenderTexture> _target;
};

}  // namespace quorbit
