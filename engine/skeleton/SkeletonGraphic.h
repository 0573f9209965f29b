// A skeleton drawn as a UI graphic: its skeleton and animation state, advanced every
// frame by the game's scaled time times the graphic's own time scale. The skeleton's
// origin sits at the graphic's pivot, one drawing unit to one layout unit; a negative x
// scale mirrors it, masks above clip it, and its colour tints every slot. Each run of
// parts on one atlas page is one geometry call. Sprites come from a resolver that maps
// region names to atlas sprites; what it found is kept in a table that graphics drawing
// from the same atlases may share.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/ui/Graphic.h"

namespace engine {

// The sprites a resolver found, by region name, each asked for once. Graphics that share
// one (the pages of a pager showing one monster after another) find a region any of them
// drew before without asking again; the table holds the sprites (and with the resolver
// the atlases) for as long as a graphic holds it.
class RegionSprites {
public:
    using Resolver = std::function<std::shared_ptr<const Sprite>(const std::string& region)>;

    explicit RegionSprites(Resolver resolver) : _resolver(std::move(resolver)) {}
    // The region's sprite, asked of the resolver the first time; null when it has none.
    const Sprite* Find(const std::string& region);
    std::size_t Count() const { return _sprites.size(); }

private:
    Resolver _resolver;
    std::unordered_map<std::string, std::shared_ptr<const Sprite>> _sprites;
};

class SkeletonGraphic : public Graphic {
public:
    using RegionResolver = RegionSprites::Resolver;

    // Sets the data and builds the skeleton and state afresh (overwriting them).
    void SetSkeletonData(std::shared_ptr<const SkeletonData> data);
    const std::shared_ptr<const SkeletonData>& SkeletonDataPointer() const { return _data; }
    // A table of the graphic's own for the resolver.
    void SetRegionResolver(RegionResolver resolver);
    // A table shared with other graphics (null draws nothing).
    void SetRegionSprites(std::shared_ptr<RegionSprites> sprites);
    const std::shared_ptr<RegionSprites>& GetRegionSprites() const { return _sprites; }

    // What a fresh skeleton starts with.
    const std::string& InitialSkinName() const { return _initialSkinName; }
    void SetInitialSkinName(std::string name) { _initialSkinName = std::move(name); }
    const std::string& StartingAnimation() const { return _startingAnimation; }
    bool StartingLoop() const { return _startingLoop; }
    void SetStartingAnimation(std::string name, bool loop);

    // Builds the skeleton and state from the data (when overwrite, also when they exist).
    void Initialize(bool overwrite);
    bool IsValid() const { return _skeleton != nullptr; }
    Skeleton* GetSkeleton() const { return _skeleton.get(); }
    AnimationState* GetAnimationState() const { return _state.get(); }

    // The graphic's own speed factor.
    float TimeScale() const { return _timeScale; }
    void SetTimeScale(float scale) { _timeScale = std::isfinite(scale) ? scale : 0; }
    bool Freeze() const { return _freeze; }
    void SetFreeze(bool freeze) { _freeze = freeze; }

    // Advances by delta seconds (times the time scales) and poses the skeleton; 0 poses at
    // once.
    void Update(float delta);
    // The bounds of what is drawn, in drawing units of the graphic's local space.
    Rect Bounds() const;

    void Draw(DrawContext& context, float groupAlpha) override;

    std::string TypeName() const override { return "engine::SkeletonGraphic"; }

protected:
    void Awake() override;
    void Update() override;

private:
    const Sprite* SpriteFor(std::size_t slotIndex, const RegionAttachment& attachment);
    void Flush(DrawContext& context, const Texture* texture);

    std::shared_ptr<const SkeletonData> _data;
    std::shared_ptr<Skeleton> _skeleton;
    std::shared_ptr<AnimationState> _state;
    std::string _initialSkinName;
    std::string _startingAnimation;
    bool _startingLoop = false;
    float _timeScale = 1;
    bool _freeze = false;

    struct SlotSprite {
        const RegionAttachment* attachment = nullptr;
        const Sprite* sprite = nullptr;
    };
    std::vector<SlotSprite> _slotSprites;
    std::uint64_t _spritesForSkin = 0;
    std::shared_ptr<RegionSprites> _sprites;
    std::vector<Vertex> _vertices;
    std::vector<int> _indices;
};

}  // namespace engine
