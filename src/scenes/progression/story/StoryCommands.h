// The commands a story row runs before its message, one letter each, and the tween
// steps they make. Each command takes its length in seconds; the instant ones (sound,
// voice, music, background, hiding the window) take none, so their callback runs when
// the row's sequence reaches it, after every earlier command has finished.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/RectTransform.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Draw.h"
#include "engine/ui/Image.h"

namespace quorbit::StoryScene {

struct CommandType {
    static constexpr const char* Wait = "w";
    static constexpr const char* ChangeBackground = "b";
    static constexpr const char* ChangeColor = "c";
    static constexpr const char* ShakeBackground = "s";
    static constexpr const char* PlaySe = "e";
    static constexpr const char* PlayVoice = "v";
    static constexpr const char* ChangeBgm = "m";
    static constexpr const char* HideMessageWindow = "h";
    static constexpr const char* JumpChara = "j";
    static constexpr const char* AutoFinish = "f";
};

// Where the background images of the stories come from: the downloaded bundle
// "story_bg_{id}" (its one-sprite atlas) through the bundle cache. Every background a story
// shows goes through here. A bundle that is not there (declined, not downloaded yet, or
// forgotten as damaged) gives nothing, logged once per name, and the story shows its plain
// dark backdrop instead.
class StoryBackgroundSource {
public:
    static std::string SpriteName(std::int32_t backgroundImageId);
    // The sprite, or null when its bundle is not there. A sprite is opened once per story
    // screen; a second "b" of the same background reuses it.
    static std::shared_ptr<const engine::Sprite> Find(std::int32_t backgroundImageId);
    // The story screen goes: its opened sprites (and their pages) go with it.
    static void ReleaseSprites();
    // Forgets the sprites and which missing names were logged (tests).
    static void Clear();
};

class CommandBase {
public:
    explicit CommandBase(float durationSec) : DurationSec(durationSec) {}
    virtual ~CommandBase() = default;
    const float DurationSec;
};

class CommandWait final : public CommandBase {
public:
    using CommandBase::CommandBase;
    static std::shared_ptr<engine::Sequence> CreateWaitEffect(const CommandWait& command);
};

class CommandChangeBackground final : public CommandBase {
public:
    explicit CommandChangeBackground(std::int32_t backgroundImageId)
        : CommandBase(0), BackgroundImageId(backgroundImageId) {}
    const std::int32_t BackgroundImageId;
    static std::shared_ptr<engine::Sequence> CreateEffect(const CommandChangeBackground& command,
                                                          engine::Image& backgroundImage);
};

class CommandChangeColor final : public CommandBase {
public:
    CommandChangeColor(float durationSec, engine::Color endColor)
        : CommandBase(durationSec), EndColor(endColor) {}
    const engine::Color EndColor;
    static std::shared_ptr<engine::Sequence> CreateEffect(const CommandChangeColor& command,
                                                          engine::Image& coverImage);
};

class CommandBgShake final : public CommandBase {
public:
    static constexpr int Vibrato = 10;
    static constexpr float Randomness = 90;
    CommandBgShake(float durationSec, std::int32_t shakeStrength)
        : CommandBase(durationSec), ShakeStrength(shakeStrength) {}
    const std::int32_t ShakeStrength;
    // The shake draws its directions from the cosmetic stream.
    static std::shared_ptr<engine::Sequence> CreateEffect(const CommandBgShake& command,
                                                          engine::Image& backgroundImage);
};

class CommandPlaySe final : public CommandBase {
public:
    explicit CommandPlaySe(std::int32_t seIndex) : CommandBase(0), SeIndex(seIndex) {}
    const std::int32_t SeIndex;
    static std::shared_ptr<engine::Sequence> CreateEffect(const CommandPlaySe& command);
};

class CommandPlayVoice final : public CommandBase {
public:
    explicit CommandPlayVoice(std::string assetBundleName)
        : CommandBase(0), AssetBundleName(std::move(assetBundleName)) {}
    const std::string AssetBundleName;
    static std::shared_ptr<engine::Sequence> CreateEffect(const CommandPlayVoice& command);
};

class CommandChangeBgm final : public CommandBase {
public:
    explicit CommandChangeBgm(std::int32_t bgmIndex) : CommandBase(0), BgmIndex(bgmIndex) {}
    const std::int32_t BgmIndex;
    static std::shared_ptr<engine::Sequence> CreateEffect(const CommandChangeBgm& command);
};

class CommandHideMesssageWindow final : public CommandBase {
public:
    CommandHideMesssageWindow() : CommandBase(0) {}
    static std::shared_ptr<engine::Sequence> CreateEffect(const CommandHideMesssageWindow& command,
                                                          engine::CanvasGroup& messageWindow);
};

class CommandJumpCharacter final : public CommandBase {
public:
    // "id#x#y"; a piece that is no number stops the reading there, and the fields not
    // read stay 0.
    CommandJumpCharacter(float durationSec, const std::string& param);
    std::int32_t CharacterUniqueId = 0;
    std::int32_t JumpX = 0;
    std::int32_t JumpY = 0;
    // Up in half the time (OutSine), back down in the other half (InSine), from where the
    // character stands when the row is built; null without a target.
    static std::shared_ptr<engine::Sequence> CreateEffect(const CommandJumpCharacter& command,
                                                          engine::RectTransform* targetTransform);
};

class CommandAutoFinish final : public CommandBase {
public:
    CommandAutoFinish(float durationSec, engine::Color endColor)
        : CommandBase(durationSec), EndColor(endColor) {}
    const engine::Color EndColor;
    static std::shared_ptr<engine::Sequence> CreateEffect(const CommandAutoFinish& command,
                                                          engine::Image& coverImage);
};

}  // namespace quorbit::StoryScene
