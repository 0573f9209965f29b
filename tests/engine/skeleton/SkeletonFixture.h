// A small skeleton in our format for the runtime tests: three bones, three slots, a
// default skin and two named ones, two events and animations of every timeline kind.
#pragma once

#include <memory>
#include <string>

#include "engine/skeleton/SkeletonData.h"
#include "engine/ui/Draw.h"

namespace engine::testing {

// Tests repeat numbers from this text and also search it for exact snippets, so a change of value,
// spacing or key order can break them. Some details are deliberate edge cases for the tests: the
// "arm" slot wants an attachment that only "helm/helm_1" has, "bubble" in "wait" sits exactly on
// the end at 1, "zero" has no length, and "start_event" fires at time 0.
inline const char* kFixtureJson = R"({
 "format": "quorbit-skeleton", "version": 1, "name": "fixture",
 "atlases": ["parts"],
 "bounds": {"x": -20, "y": 0, "width": 40, "height": 110},
 "bones": [{"name": "root"},
           {"name": "body", "parent": "root", "y": 50},
           {"name": "arm", "parent": "body", "x": 20, "y": 10}],
 "slots": [{"name": "body", "bone": "body", "attachment": "body"},
           {"name": "arm", "bone": "arm", "color": "ff000080", "attachment": "arm"},
           {"name": "eyes", "bone": "body", "attachment": "eyes"}],
 "skins": [{"name": "default", "attachments": {
             "body": {"body": {"region": "p/body", "width": 40, "height": 60}},
             "eyes": {"eyes": {"region": "p/eyes", "y": 20, "width": 20, "height": 10}}}},
           {"name": "helm/helm_1", "attachments": {
             "arm": {"arm": {"region": "q/arm", "width": 10, "height": 30}}}},
           {"name": "face_1", "attachments": {
             "eyes": {"eyes": {"region": "p/eyes_1", "y": 20, "width": 20, "height": 10, "color": "00ff00ff"}}}}],
 "events": [{"name": "formula"}, {"name": "bubble"}],
 "animations": [
   {"name": "wait", "duration": 1,
    "bones": {"body": {"rotate": [{"time": 0, "angle": 0}, {"time": 0.5, "angle": 10}, {"time": 1, "angle": 0}]}},
    "events": [{"time": 0.25, "name": "formula"}, {"time": 1, "name": "bubble"}]},
   {"name": "move", "duration": 0.5,
    "bones": {"root": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 0.5, "x": 100, "y": 0}]},
              "arm": {"scale": [{"time": 0, "x": 2, "y": 1}]}}},
   {"name": "blink", "duration": 0.6,
    "slots": {"eyes": {"attachment": [{"time": 0.2, "name": null}, {"time": 0.4, "name": "eyes"}],
                       "color": [{"time": 0, "color": "ffffffff", "curve": "stepped"}, {"time": 0.6, "color": "ffffff00"}]}}},
   {"name": "zero", "duration": 0, "events": [{"time": 0, "name": "formula"}]},
   {"name": "start_event", "duration": 1, "events": [{"time": 0, "name": "bubble"}]}
 ],
 "mix": {"default": 0.2, "pairs": [{"from": "wait", "to": "move", "duration": 0}]}
})";

// Parses the text again on each call, so two calls give equal content behind different pointers;
// tests use this to hand a graphic "other" data. The second argument is just the name used in
// error messages, as the JSON itself is passed in.
inline std::shared_ptr<const SkeletonData> LoadFixture() {
    return SkeletonData::Load(kFixtureJson, "fixture.json");
}

// A texture that only knows its size.
class FakeTexture final : public Texture {
public:
    // The size matters where a sprite's pixel rectangle becomes texture coordinates: x 10 on a
    // page 100 wide is u 0.1.
    FakeTexture(int w, int h) : _w(w), _h(h) {}
    int Width() const override { return _w; }
    int Height() const override { return _h; }

private:
    int _w, _h;
};

}  // namespace engine::testing
