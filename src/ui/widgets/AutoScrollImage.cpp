#include "ui/widgets/AutoScrollImage.h"

#include <cmath>

#include "data/DataUtil.h"
#include "engine/core/Time.h"

namespace quorbit {
namespace {

float Wrap(float v) {
    if (!std::isfinite(v))
        return 0;
    const float w = v - std::floor(v);
    return w >= 1 ? 0 : w;
}

}  // namespace

void AutoScrollImage::Init() {
    _offset = {0, 0};
    Apply();
}

void AutoScrollImage::BeginScroll(engine::Vec2 step) {
    EndScroll();
    _step = step;
    // A random point of the 10 s loop, so that several images do not move in step.
    const float start = DataUtil::GetRandomNumber(0.0f, 1.0f);
    _offset = {Wrap(step.x * start), Wrap(step.y * start)};
    _scrolling = true;
    Apply();
}

void AutoScrollImage::EndScroll() {
    _scrolling = false;
    _offset = {0, 0};
    Apply();
}

void AutoScrollImage::Update() {
    if (!_scrolling)
        return;
    const float k = engine::Time::DeltaTime() / LoopSeconds;
    _offset = {Wrap(_offset.x + _step.x * k), Wrap(_offset.y + _step.y * k)};
    Apply();
}

void AutoScrollImage::Apply() {
    if (engine::RawImage* image = _scrollImage.Get())
        image->SetUvRect({_offset.x, _offset.y, 1, 1});
}

}  // namespace quorbit
