/*
 * Moves a target by speed times frame time and wraps its position, axis by axis, into bounds taken
 * from the loop area. Init has to come first: it stores those bounds and makes the copies children
 * of the target, so that moving the target carries them along. BeginScroll then sets the speed and
 * the flag that Update reads, and EndScroll clears the flag but keeps the speed.
 */
#include "ui/widgets/AutoScrollTransform.h"

#include <algorithm>
#include <cmath>

#include "data/DataUtil.h"
#include "engine/core/Exception.h"
#include "engine/core/Time.h"

namespace quorbit {
namespace {

// How far past a side a coordinate went, folded into one width.
float Remainder(float a, float width) {
    // The floor folds any number of widths at once, e.g. 250 with a width of 100 gives 50; the
    // clamp catches a result that rounding pushes just outside.
    return std::clamp(a - width * std::floor(a / width), 0.0f, width);
}

}  // namespace

void AutoScrollTransform::Init(engine::Object& moveTarget, engine::Object& loopArea,
                               Directions directions, const TileBuilder& buildTile) {
    if (moveTarget.GetComponent<AutoScrollTransform>()) {
        throw engine::InvalidOperationException(
            "AutoScrollTransformの設定が不正です。移動させる別の通常のオブジェクトを指定してくださ"
            "い。");
    }
    _moveTarget = &moveTarget;
    _loopArea = &loopArea;
    _directions = directions;
    // The bounds are in the coordinates of the area's parent, which match the target's local
    // position only because the two share that parent.
    const engine::RectTransform& area = loopArea.Transform();
    const engine::Rect rect = area.GetRect();
    _loopAreaMin = area.LocalPosition() + rect.Min();
    _loopAreaMax = area.LocalPosition() + rect.Max();

    if (buildTile)
        buildTile(moveTarget);
    // The copies sit beside the target on the sides it uncovers as it moves.
    const engine::Vec2 size = moveTarget.Transform().GetRect().Size();
    const float w = size.x;
    const float h = size.y;
    std::vector<engine::Vec2> offsets;
    // Moving right uncovers the left side, hence -w. Right with up gives three copies, (-w, 0),
    // (0, -h) and the corner (-w, -h); all four directions give eight.
    if (directions.right)
        offsets.push_back({-w, 0});
    if (directions.left)
        offsets.push_back({w, 0});
    if (directions.up) {
        offsets.push_back({0, -h});
        if (directions.right)
            offsets.push_back({-w, -h});
        if (directions.left)
            offsets.push_back({w, -h});
    }
    if (directions.down) {
        offsets.push_back({0, h});
        if (directions.right)
            offsets.push_back({-w, h});
        if (directions.left)
            offsets.push_back({w, h});
    }
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        engine::Object* copy = engine::Object::Create("Copy_" + std::to_string(i), &moveTarget);
        copy->Transform().SetSizeDelta(size);
        copy->Transform().SetAnchoredPosition(offsets[i]);
        if (buildTile)
            buildTile(*copy);
        copy->SetActive(true);
        _copies.push_back(copy);
    }
}

void AutoScrollTransform::ApplySpeed(engine::Vec2 speed) {
    // The comparison is with the stored speed, not the last one asked for, so tiny changes add up
    // until they count.
    const engine::Vec2 d = speed - _speedVec;
    if (d.x * d.x + d.y * d.y >= SameSpeedSqr)
        _speedVec = speed;
}

void AutoScrollTransform::BeginScroll(bool withRandomPosition, engine::Vec2 speed) {
    ApplySpeed(speed);
    _isMoving = true;
    if (withRandomPosition)
        MoveToRandomPosition();
}

void AutoScrollTransform::EndScroll(bool withRandomPosition) {
    _isMoving = false;
    if (withRandomPosition)
        MoveToRandomPosition();
}

void AutoScrollTransform::SetSpeed(engine::Vec2 speed) {
    ApplySpeed(speed);
}

float AutoScrollTransform::Wrap(float v, float min, float max, float width) {
    if (!(width > 0))
        return v;
    // With min -50, max 50 and width 100, -60 is 10 past and becomes 40; 170 is 120 past, which
    // folds to 20, and becomes -30.
    if (v < min)
        v = max - Remainder(min - v, width);
    if (v > max)
        v = min + Remainder(v - max, width);
    return v;
}

void AutoScrollTransform::Update() {
    if (!_isMoving)
        return;
    engine::Object* target = _moveTarget.Get();
    engine::Object* area = _loopArea.Get();
    if (!target || !area)
        return;
    const float dt = engine::Time::DeltaTime();
    // The speed is in local units per second. It is not checked against Init's directions, and a
    // direction left out there has no copy to fill what it uncovers.
    engine::Vec2 p = target->Transform().LocalPosition() + _speedVec * dt;
    const engine::Vec2 size = area->Transform().GetRect().Size();
    p.x = Wrap(p.x, _loopAreaMin.x, _loopAreaMax.x, size.x);
    p.y = Wrap(p.y, _loopAreaMin.y, _loopAreaMax.y, size.y);
    target->Transform().SetLocalPosition(p);
}

void AutoScrollTransform::MoveToRandomPosition() {
    engine::Object* target = _moveTarget.Get();
    if (!target)
        return;
    auto& random = DataUtil::CosmeticRandomGenerator();
    const float x = DataUtil::GetRandomNumber(random, _loopAreaMin.x, _loopAreaMax.x);
    const float y = DataUtil::GetRandomNumber(random, _loopAreaMin.y, _loopAreaMax.y);
    target->Transform().SetLocalPosition({x, y});
}

}  // namespace quorbit
