#include "ui/util/RectUtil.h"

namespace quorbit {

void RectUtil::SetWidth(engine::RectTransform& rect, float width) {
    rect.SetSizeDelta({width, rect.SizeDelta().y});
}

void RectUtil::SetHeight(engine::RectTransform& rect, float height) {
    rect.SetSizeDelta({rect.SizeDelta().x, height});
}

void RectUtil::SetLocalX(engine::RectTransform& rect, float x) {
    rect.SetLocalPosition({x, rect.LocalPosition().y});
}

void RectUtil::SetLocalY(engine::RectTransform& rect, float y) {
    rect.SetLocalPosition({rect.LocalPosition().x, y});
}

void RectUtil::SetWorldX(engine::RectTransform& rect, float x) {
    rect.SetWorldPosition({x, rect.WorldPosition().y});
}

void RectUtil::SetWorldY(engine::RectTransform& rect, float y) {
    rect.SetWorldPosition({rect.WorldPosition().x, y});
}

engine::Vec2 RectUtil::GetLocalCenterPos(const engine::RectTransform& rect) {
    const engine::Vec2 local = rect.LocalPosition();
    const engine::Vec2 pivot = rect.Pivot();
    const engine::Vec2 offset = pivot - engine::Vec2{0.5f, 0.5f};
    if (offset.SqrMagnitude() < 1e-10f) return local;
    const engine::Rect r = rect.GetRect();
    const engine::Vec2 scale = rect.LocalScale();
    return {local.x + r.width * scale.x * (0.5f - pivot.x),
            local.y + r.height * scale.y * (0.5f - pivot.y)};
}

engine::Vec2 RectUtil::GetLocalMinPos(const engine::RectTransform& rect) {
    const engine::Vec2 local = rect.LocalPosition();
    const engine::Rect r = rect.GetRect();
    return {local.x + r.XMin(), local.y + r.YMin()};
}

engine::Vec2 RectUtil::GetLocalMaxPos(const engine::RectTransform& rect) {
    const engine::Vec2 local = rect.LocalPosition();
    const engine::Rect r = rect.GetRect();
    return {local.x + r.XMax(), local.y + r.YMax()};
}

}  // namespace quorbit
