// What the shop clerks and the library's mascot share: a line drawn from the cosmetic
// random stream that is not the line before (a single line repeats), and the balloon that
// pops in with it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace quorbit::ClerkVoice {

// A uniformly drawn number of numbers other than previous; previous itself when it is the
// only one; none for an empty list.
std::optional<std::int32_t> PickOther(const std::vector<std::int32_t>& numbers,
                                      std::optional<std::int32_t> previous);
// Cuts the running pop of the owner's tweens, shows the balloon at scale 0.2 and scales
// it to toScale in 0.2 s (in-sine), bound to the owner.
void PlayBalloon(engine::Component& owner, engine::Object& balloon, float toScale);

}  // namespace quorbit::ClerkVoice
