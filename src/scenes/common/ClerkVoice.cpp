/*
 * Chooses a random line number that avoids the previous one and plays the pop of a speech balloon.
 * Neither function keeps state: the caller remembers the last number and passes it back in.
 */
#include "scenes/common/ClerkVoice.h"

#include <algorithm>

#include "data/DataUtil.h"
#include "engine/tween/Tweens.h"
#include "ui/animation/AnimationUtil.h"
#include "ui/animation/TweenExtension.h"

namespace quorbit::ClerkVoice {

std::optional<std::int32_t> PickOther(const std::vector<std::int32_t>& numbers,
                                      std::optional<std::int32_t> previous) {
    std::vector<std::int32_t> candidates;
    for (const std::int32_t n : numbers) {
        if (!previous || n != *previous)
            candidates.push_back(n);
    }
    // Reached when the list is empty or when its entries all equal previous.
    if (candidates.empty())
        return numbers.empty() ? std::nullopt : std::optional<std::int32_t>(numbers.front());
    // At least 0 here. With {1, 2, 3} and previous 2, the candidates are {1, 3} and last is 1.
    const auto last = static_cast<std::int32_t>(candidates.size()) - 1;
    return candidates[static_cast<std::size_t>(
        DataUtil::GetRandomNumber(DataUtil::CosmeticRandomGenerator(), 0, last))];
}

void PlayBalloon(engine::Component& owner, engine::Object& balloon, float toScale) {
    // Comes before the scale is reset, or a running pop would go on writing its own scale.
    TweenExtension::Kill(owner.GetObject(), false);
    balloon.SetActive(true);
    balloon.Transform().SetLocalScale(0.2f);
    auto sequence = engine::Tweens::CreateSequence();
    auto grow = engine::Tweens::Scale(balloon.Transform(), toScale, 0.2f);
    grow->SetEase(engine::Ease::InSine);
    sequence->Append(grow);
    AnimationUtil::PlaySequenceClearly(sequence, owner);
}

}  // namespace quorbit::ClerkVoice
