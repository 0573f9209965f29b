/*
 * Poses a skeleton from its animation state and draws its slots as textured quads. Initialize
 * builds the skeleton and state from the data, Update advances the state and writes its pose into
 * the skeleton, and Draw reads the resulting bone transforms. Sprites pass through two caches: a
 * table by region name, which graphics may share, and a list by slot that spares the name lookup
 * while a slot keeps its attachment.
 */
#include "engine/skeleton/SkeletonGraphic.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"

namespace engine {

void SkeletonGraphic::SetSkeletonData(std::shared_ptr<const SkeletonData> data) {
    _data = std::move(data);
    Initialize(true);
}

const Sprite* RegionSprites::Find(const std::string& region) {
    // A null answer is stored too, so a region the resolver lacks is asked for once, not on every
    // lookup.
    auto it = _sprites.find(region);
    if (it == _sprites.end())
        it = _sprites.emplace(region, _resolver ? _resolver(region) : nullptr).first;
    return it->second.get();
}

void SkeletonGraphic::SetRegionResolver(RegionResolver resolver) {
    SetRegionSprites(std::make_shared<RegionSprites>(std::move(resolver)));
}

void SkeletonGraphic::SetRegionSprites(std::shared_ptr<RegionSprites> sprites) {
    _sprites = std::move(sprites);
    // The slot entries point at sprites owned by the old table, which may just have been
    // destroyed.
    _slotSprites.assign(_slotSprites.size(), {});
}

void SkeletonGraphic::SetStartingAnimation(std::string name, bool loop) {
    _startingAnimation = std::move(name);
    _startingLoop = loop;
}

void SkeletonGraphic::Awake() {
    Initialize(false);
}

void SkeletonGraphic::Initialize(bool overwrite) {
    // Awake passes false, so a skeleton already built by SetSkeletonData keeps its pose and
    // tracks.
    if (_skeleton && !overwrite)
        return;
    if (!_data) {
        _skeleton = nullptr;
        _state = nullptr;
        return;
    }
    auto skeleton = std::make_shared<Skeleton>(_data);
    if (!_initialSkinName.empty()) {
        if (auto skin = _data->FindSkin(_initialSkinName))
            skeleton->SetSkin(std::move(skin));
    }
    skeleton->SetSlotsToSetupPose();
    _skeleton = std::move(skeleton);
    _state = std::make_shared<AnimationState>(_data);
    _slotSprites.assign(_data->Slots().size(), {});
    _spritesForSkin = _skeleton->SkinGeneration();
    _vertices.reserve(_data->Slots().size() * 4);
    _indices.reserve(_data->Slots().size() * 6);
    if (!_startingAnimation.empty() && _data->FindAnimation(_startingAnimation)) {
        _state->SetAnimation(0, _startingAnimation, _startingLoop);
    }
    // Poses at once, even while frozen, so that Draw finds world transforms before the first
    // frame's update.
    Update(0);
}

void SkeletonGraphic::Update() {
    if (_freeze)
        return;
    Update(Time::DeltaTime());
}

void SkeletonGraphic::Update(float delta) {
    // Held for the call: a handler may give the graphic new data mid-update.
    const std::shared_ptr<AnimationState> state = _state;
    if (!state)
        return;
    state->Update(delta * _timeScale);
    // The members are read again here: if a handler swapped the data, the new state must pose the
    // new skeleton, and if it cleared the data both are null.
    if (_state && _skeleton) {
        _state->Apply(*_skeleton);
        _skeleton->UpdateWorldTransform();
    }
}

Rect SkeletonGraphic::Bounds() const {
    return _skeleton ? _skeleton->Bounds() : Rect{};
}

const Sprite* SkeletonGraphic::SpriteFor(std::size_t slotIndex,
                                         const RegionAttachment& attachment) {
    if (slotIndex >= _slotSprites.size())
        _slotSprites.resize(slotIndex + 1);
    SlotSprite& cached = _slotSprites[slotIndex];
    // A remembered null counts as a hit, so a slot without a sprite is not looked up again until
    // its attachment, the skin, the data or the table changes.
    if (cached.attachment == &attachment)
        return cached.sprite;
    cached.attachment = &attachment;
    cached.sprite = _sprites ? _sprites->Find(attachment.region) : nullptr;
    return cached.sprite;
}

void SkeletonGraphic::Flush(DrawContext& context, const Texture* texture) {
    if (!_vertices.empty())
        context.DrawGeometry(texture, _vertices, _indices);
    _vertices.clear();
    _indices.clear();
}

void SkeletonGraphic::Draw(DrawContext& context, float groupAlpha) {
    if (!_skeleton)
        return;
    Color base = DrawColor();
    base.a *= groupAlpha;
    if (base.a <= 0)
        return;
    const Affine2 toWorld = Transform().WorldMatrix();
    const auto bones = _skeleton->Bones();
    const auto slots = _skeleton->Slots();
    if (_skeleton->SkinGeneration() != _spritesForSkin) {
        // A new skin's attachments may sit where the old one's were.
        _spritesForSkin = _skeleton->SkinGeneration();
        _slotSprites.assign(_slotSprites.size(), {});
    }
    const Texture* texture = nullptr;
    _vertices.clear();
    _indices.clear();
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const Skeleton::Slot& slot = slots[i];
        if (!slot.attachment)
            continue;
        const RegionAttachment& a = *slot.attachment;
        const Sprite* sprite = SpriteFor(i, a);
        if (!sprite || !sprite->texture)
            continue;
        const Color color = base * slot.color * a.color;
        if (color.a <= 0)
            continue;
        const Texture* page = sprite->texture.get();
        // Slots are drawn in order, so pages A, A, B, A make three calls. The first Flush has no
        // vertices yet and draws nothing.
        if (page != texture) {
            Flush(context, texture);
            texture = page;
        }
        const Affine2 m = toWorld * bones[static_cast<std::size_t>(slot.bone)].world;
        const float tw = static_cast<float>(page->Width());
        const float th = static_cast<float>(page->Height());
        const Rect& r = sprite->rect;
        // Pixels become fractions of the page: x 64 and width 32 on a page 256 wide give u from
        // 0.25 to 0.375.
        const float u0 = r.x / tw, u1 = r.XMax() / tw, v0 = r.y / th, v1 = r.YMax() / th;
        const int first = static_cast<int>(_vertices.size());
        _vertices.push_back({m.Apply(a.corners[0]), color, {u0, v1}});
        _vertices.push_back({m.Apply(a.corners[1]), color, {u0, v0}});
        _vertices.push_back({m.Apply(a.corners[2]), color, {u1, v0}});
        _vertices.push_back({m.Apply(a.corners[3]), color, {u1, v1}});
        // Two triangles share the diagonal from corner 0 to corner 2; the second quad of a run,
        // with first at 4, adds 4, 5, 6, 4, 6, 7.
        for (int k : {0, 1, 2, 0, 2, 3})
            _indices.push_back(first + k);
    }
    Flush(context, texture);
}

}  // namespace engine
