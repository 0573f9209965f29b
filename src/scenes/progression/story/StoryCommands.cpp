/*
 * Builds the tween sequences of the story commands and keeps the opened background sprites. The
 * effect functions take a command and, where needed, its target, and return a sequence for the
 * caller to play: instant commands wrap one callback, timed ones an interval or tweens. A callback
 * runs later than the call that made it, so it captures copies of the command's values and checks
 * its image or window through a handle first. The sprite cache and the set of reported names are
 * static, so they outlive a single screen until they are cleared.
 */
#include "scenes/progression/story/StoryCommands.h"

#include <charconv>
#include <map>
#include <set>
#include <vector>

#include "data/DataUtil.h"
#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "services/assets/AssetBundleLoaders.h"
#include "services/audio/AudioManager.h"

namespace quorbit::StoryScene {
namespace {

// A function-local static, built on first use and keyed by sprite name. Its shared pointers keep
// the sprites open between two uses of the same background.
std::map<std::string, std::shared_ptr<const engine::Sprite>>& OpenedSprites() {
    static std::map<std::string, std::shared_ptr<const engine::Sprite>> sprites;
    return sprites;
}

// Kept apart from the sprites because ReleaseSprites leaves it alone: a missing name stays
// reported across story screens until Clear.
std::set<std::string>& ReportedMissing() {
    static std::set<std::string> names;
    return names;
}

// The action must own what it needs, since the command may be gone by the time the sequence gets
// to it.
std::shared_ptr<engine::Sequence> Instant(std::function<void()> action) {
    auto sequence = engine::Tweens::CreateSequence();
    sequence->AppendCallback(std::move(action));
    return sequence;
}

std::shared_ptr<engine::Sequence> Wrap(const std::shared_ptr<engine::Tween>& tween) {
    auto sequence = engine::Tweens::CreateSequence();
    sequence->Append(tween);
    return sequence;
}

}  // namespace

std::string StoryBackgroundSource::SpriteName(std::int32_t backgroundImageId) {
    return "story_bg_" + std::to_string(backgroundImageId);
}

std::shared_ptr<const engine::Sprite> StoryBackgroundSource::Find(std::int32_t backgroundImageId) {
    const std::string name = SpriteName(backgroundImageId);
    auto& opened = OpenedSprites();
    if (const auto it = opened.find(name); it != opened.end())
        return it->second;
    auto sprite = AssetBundleSpriteLoader::LoadSprite(name);
    // A miss is not cached, so the next call tries to load again and finds a bundle that has
    // arrived since. insert().second is true just for a new name, which keeps the warning from
    // repeating.
    if (!sprite) {
        if (ReportedMissing().insert(name).second)
            engine::Log::Warning("the story background " + name +
                                 " is not downloaded: a plain backdrop shows instead");
        return nullptr;
    }
    opened.emplace(name, sprite);
    return sprite;
}

// Drops the cache's share of the sprites; one that is still held elsewhere lives until that holder
// lets go.
void StoryBackgroundSource::ReleaseSprites() {
    OpenedSprites().clear();
}

void StoryBackgroundSource::Clear() {
    OpenedSprites().clear();
    ReportedMissing().clear();
}

std::shared_ptr<engine::Sequence> CommandWait::CreateWaitEffect(const CommandWait& command) {
    auto sequence = engine::Tweens::CreateSequence();
    sequence->AppendInterval(command.DurationSec);
    return sequence;
}

std::shared_ptr<engine::Sequence> CommandChangeBackground::CreateEffect(
    const CommandChangeBackground& command, engine::Image& backgroundImage) {
    // The handle tells whether the image still exists; the raw pointer keeps its Image type and is
    // used just after that check. The image may be destroyed before the sequence reaches this
    // step.
    engine::Handle<engine::Component> alive(&backgroundImage);
    engine::Image* image = &backgroundImage;
    const std::int32_t id = command.BackgroundImageId;
    return Instant([alive, image, id] {
        if (!alive.Get())
            return;
        if (auto sprite = StoryBackgroundSource::Find(id)) {
            image->SetSprite(std::move(sprite));
            // Comes after SetSprite, because the native size is that of the sprite now set.
            image->SetNativeSize();
            image->SetColor(engine::Color::White());  // the backdrop's colour goes
            // Needed after an earlier background was missing, as that branch switches the image
            // off.
            image->SetEnabled(true);
        } else {
            // The screen's dark backdrop shows through (an image without a sprite would
            // draw a box, and an earlier background must not stay).
            image->SetSprite(nullptr);
            image->SetEnabled(false);
        }
    });
}

std::shared_ptr<engine::Sequence> CommandChangeColor::CreateEffect(
    const CommandChangeColor& command, engine::Image& coverImage) {
    return Wrap(engine::Tweens::ColorTo(coverImage, command.EndColor, command.DurationSec));
}

std::shared_ptr<engine::Sequence> CommandBgShake::CreateEffect(const CommandBgShake& command,
                                                               engine::Image& backgroundImage) {
    auto shake = engine::Tweens::ShakePosition(
        backgroundImage.GetObject().Transform(), command.DurationSec,
        static_cast<float>(command.ShakeStrength), Vibrato, Randomness, true, [] {
            // Yields a float from 0 up to, but not including, 1. A float holds 24 significant
            // bits, so the largest draw, 16777215, converts exactly and the quotient stays below 1
            // instead of rounding up to it.
            IRandomGenerator& random = DataUtil::CosmeticRandomGenerator();
            return static_cast<float>(DataUtil::UniformBelow(random, 1u << 24)) /
                   static_cast<float>(1u << 24);
        });
    return Wrap(shake);
}

std::shared_ptr<engine::Sequence> CommandPlaySe::CreateEffect(const CommandPlaySe& command) {
    const std::int32_t id = command.SeIndex;
    return Instant([id] {
        // Without an audio manager the step does nothing and the sequence goes on; voice and music
        // do the same.
        if (auto* audio = AudioManager::Instance())
            audio->PlaySeById(id);
    });
}

std::shared_ptr<engine::Sequence> CommandPlayVoice::CreateEffect(const CommandPlayVoice& command) {
    const std::string name = command.AssetBundleName;
    return Instant([name] {
        if (auto* audio = AudioManager::Instance())
            audio->PlayVoiceFromAssetBundle(name);
    });
}

std::shared_ptr<engine::Sequence> CommandChangeBgm::CreateEffect(const CommandChangeBgm& command) {
    const std::int32_t id = command.BgmIndex;
    return Instant([id] {
        if (auto* audio = AudioManager::Instance())
            audio->ChangeBgmById(id);
    });
}

std::shared_ptr<engine::Sequence> CommandHideMesssageWindow::CreateEffect(
    const CommandHideMesssageWindow&, engine::CanvasGroup& messageWindow) {
    engine::Handle<engine::Component> alive(&messageWindow);
    engine::CanvasGroup* window = &messageWindow;
    return Instant([alive, window] {
        // Changes the alpha alone; the window object stays in place and has to be made visible
        // again elsewhere.
        if (alive.Get())
            window->SetAlpha(0);
    });
}

// "3#100#50" gives character 3 and a jump of 100 by 50; "3#100" leaves JumpY at 0.
CommandJumpCharacter::CommandJumpCharacter(float durationSec, const std::string& param)
    : CommandBase(durationSec) {
    // Every piece is read first: one that is no number leaves all three fields at 0;
    // fewer than three pieces set the fields they reach.
    std::vector<std::int32_t> values;
    std::size_t start = 0;
    while (true) {
        const auto hash = param.find('#', start);
        // For the last piece hash is npos, so the length is huge and substr cuts it at the end of
        // the text. After a trailing "#", start equals the size, which substr allows: the piece is
        // empty and the reading is given up.
        const std::string piece = param.substr(start, hash - start);
        std::int32_t value = 0;
        const auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
        if (piece.empty() || ec != std::errc() || end != piece.data() + piece.size())
            return;
        // Pieces after the third are not used but must still be numbers, or the return above
        // discards the first three as well.
        values.push_back(value);
        if (hash == std::string::npos)
            break;
        start = hash + 1;
    }
    if (!values.empty())
        CharacterUniqueId = values[0];
    if (values.size() > 1)
        JumpX = values[1];
    if (values.size() > 2)
        JumpY = values[2];
}

std::shared_ptr<engine::Sequence> CommandJumpCharacter::CreateEffect(
    const CommandJumpCharacter& command, engine::RectTransform* targetTransform) {
    // The caller has to check for null before using the result.
    if (!targetTransform)
        return nullptr;
    // Both halves use this stored point, so the character lands exactly where it was read. With
    // 0.4 seconds, from (0, 20) and a jump of 0 by 100, it rises to (0, 120) in 0.2 seconds and is
    // back at (0, 20) after 0.2 more.
    const engine::Vec2 from = targetTransform->LocalPosition();
    const float half = command.DurationSec * 0.5f;
    auto sequence = engine::Tweens::CreateSequence();
    auto up = engine::Tweens::LocalMove(
        *targetTransform,
        {from.x + static_cast<float>(command.JumpX), from.y + static_cast<float>(command.JumpY)},
        half);
    up->SetEase(engine::Ease::OutSine);
    auto down = engine::Tweens::LocalMove(*targetTransform, from, half);
    down->SetEase(engine::Ease::InSine);
    sequence->Append(up).Append(down);
    return sequence;
}

// The same colour tween as CommandChangeColor; this step itself ends nothing, so the finishing has
// to come from whoever runs the command.
std::shared_ptr<engine::Sequence> CommandAutoFinish::CreateEffect(const CommandAutoFinish& command,
                                                                  engine::Image& coverImage) {
    return Wrap(engine::Tweens::ColorTo(coverImage, command.EndColor, command.DurationSec));
}

}  // namespace quorbit::StoryScene
