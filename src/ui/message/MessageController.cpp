/*
 * Types out one message at a time, paced by game time. BeginDisplayMessage parses the text, fills
 * the two tag maps and reveals the first character. Update then counts down the wait and re-enters
 * the reveal loop, which either sets the next wait or finishes. Early completion runs the same
 * loop with its waits off, so tags take effect in the same order either way. Setup has to come
 * first, because the texts are used without a check.
 */
#include "ui/message/MessageController.h"

#include <cctype>
#include <charconv>
#include <optional>
#include <regex>

#include "engine/core/Exception.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "ui/animation/TweenExtension.h"

namespace quorbit {
namespace {

// A wait that has run its length to within this counts as over (frame times are
// float sums of 1/60 s).
constexpr float WaitTolerance = 1e-4f;

// Trims spaces and tabs and ignores case, so " True " gives true. Any other word, or a blank one,
// gives no value, and the caller then ignores the tag instead of failing.
std::optional<bool> ParseBoolean(std::string text) {
    const auto first = text.find_first_not_of(" \t");
    const auto last = text.find_last_not_of(" \t");
    if (first == std::string::npos)
        return std::nullopt;
    text = text.substr(first, last - first + 1);
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (text == "true")
        return true;
    if (text == "false")
        return false;
    return std::nullopt;
}

}  // namespace

void MessageController::Setup(engine::Object& speakerRoot, engine::Text& speakerText,
                              engine::Text& messageText, engine::Object& messageEndImage,
                              float intervalForCharDisplay) {
    _speakerRoot = &speakerRoot;
    _speakerText = &speakerText;
    _messageText = &messageText;
    _messageEndImage = &messageEndImage;
    _intervalForCharDisplay = intervalForCharDisplay;
    _defaultInterval = intervalForCharDisplay;
    _speakerText->SetText("");
    _messageText->SetText("");
    _speakerRoot->SetActive(false);
    _messageEndImage->SetActive(false);
    auto bob = engine::Tweens::LocalMoveYBy(_messageEndImage->Transform(), MessageEndImageMoveY,
                                            MessageEndImageMoveDuration);
    bob->SetEase(engine::Ease::InCubic);
    // Yoyo plays each second pass backwards, so the endless relative move returns to its start
    // instead of drifting 10 further each time.
    bob->SetLoops(-1, engine::LoopType::Yoyo);
    TweenExtension::AddTo(bob, *_messageEndImage);
}

void MessageController::BeginDisplayMessage(const std::string& message,
                                            const std::string& speakerName) {
    _speakerText->SetText(speakerName);
    _speakerRoot->SetActive(!speakerName.empty());

    _messageText->SetText(message);
    // Parsed with the label's own rich text setting, so that the indices here match the characters
    // the label counts.
    const engine::RichTextResult rich =
        engine::RichText::Parse(message, _messageText->Style().richText);
    ++_parsedMessageCount;
    _characters.clear();
    for (const auto& c : rich.characters)
        _characters.push_back(c.codepoint);
    ParseCustomTag(rich);

    _hasFinished = false;
    _displayedCharIndex = 0;
    SetMessageEndImageVisibility(false);
    // A speed tag from the previous message ends here, while _isSkippable is deliberately left
    // alone.
    _intervalForCharDisplay = _defaultInterval;
    ApplyVisibleCharacters();
    _routineRunning = true;
    _waitRemaining = 0;
    // The first character shows within this call, without waiting for Update. An empty message
    // finishes here too.
    ShowMessageOneByOne();
}

// Files each tag under the index of the first character its link covers. In
// "ab<link=$0.2>cd</link>" that is c, so the speed map gets 2 -> 0.2.
void MessageController::ParseCustomTag(const engine::RichTextResult& rich) {
    _changeSpeedIndices.clear();
    _blockSkipIndices.clear();
    static const std::regex speed(SpeedTagPattern);
    static const std::regex blockSkip(BlockSkipTagPattern);
    for (std::size_t link = 0; link < rich.links.size(); ++link) {
        int first = -1;
        for (std::size_t k = 0; k < rich.characters.size(); ++k) {
            if (rich.characters[k].linkIndex == static_cast<int>(link)) {
                first = static_cast<int>(k);
                break;
            }
        }
        if (first < 0)
            continue;  // a link without text steers nothing
        const std::string& id = rich.links[link];
        std::smatch match;
        if (std::regex_search(id, match, speed)) {
            // The pattern admits only digits with an optional fraction, and from_chars reads the
            // point the same way in every locale.
            const std::string number = match[1].str();
            float value = 0;
            std::from_chars(number.data(), number.data() + number.size(), value);
            if (!_changeSpeedIndices.emplace(first, value).second)
                throw engine::InvalidOperationException(
                    "The message has two speed tags at character " + std::to_string(first));
        }
        if (std::regex_search(id, match, blockSkip)) {
            if (const auto value = ParseBoolean(match[1].str())) {
                if (!_blockSkipIndices.emplace(first, *value).second)
                    throw engine::InvalidOperationException(
                        "The message has two tap-completion tags at character " +
                        std::to_string(first));
            }
        }
    }
}

void MessageController::Update() {
    if (!_routineRunning)
        return;
    _waitRemaining -= engine::Time::DeltaTime();
    // At 60 frames a second a 0.05 s wait is over after three frames. Without the tolerance, a
    // tiny float remainder could cost a fourth.
    if (_waitRemaining > WaitTolerance)
        return;
    ShowMessageOneByOne();
}

void MessageController::ShowMessageOneByOne() {
    const int count = CharacterCount();
    while (_displayedCharIndex < count) {
        const int index = _displayedCharIndex;
        // Tags apply before their character is shown, so a new speed already sets the wait after
        // that character.
        if (const auto it = _changeSpeedIndices.find(index); it != _changeSpeedIndices.end())
            _intervalForCharDisplay = it->second;
        if (const auto it = _blockSkipIndices.find(index); it != _blockSkipIndices.end())
            _isSkippable = it->second;
        _displayedCharIndex = index + 1;
        ApplyVisibleCharacters();
        // For "a\nb" the first pass shows a and the line feed together, then waits once before b.
        if (_displayedCharIndex < count && IsLineFeed(_displayedCharIndex))
            continue;  // a line feed follows at once
        // The wait also follows the last character, so the end marker appears one interval after
        // it. An interval of 0 never waits and runs on through the loop.
        if (_intervalForCharDisplay > 0 && !_hasFinished) {
            _waitRemaining = _intervalForCharDisplay;
            return;
        }
    }
    _routineRunning = false;
    FinishDisplayingMessage();
}

void MessageController::FinishDisplayingMessage() {
    if (_hasFinished)
        return;
    // Set before the loop is called, because that loop ends by calling this method again; the flag
    // makes the inner call return at once. It is also what stops a speed tag in the remaining text
    // from starting a new wait.
    _hasFinished = true;
    _routineRunning = false;
    if (_displayedCharIndex < CharacterCount()) {
        // The rest in one go: the finished flag suppresses every wait, and the tags of
        // the characters passed still apply.
        _intervalForCharDisplay = 0;
        ShowMessageOneByOne();
        // Speed tags passed on the way may have changed the interval again.
        _intervalForCharDisplay = _defaultInterval;
    }
    SetMessageEndImageVisibility(true);
}

void MessageController::ShowMessageAtOnce() {
    // The permission is the one in force at the last revealed character. A #false tag further on
    // does not stop completion now, but once passed it holds for the next message.
    if (_isSkippable)
        FinishDisplayingMessage();
}

void MessageController::SetMessageEndImageVisibility(bool isVisible) {
    if (_messageEndImage)
        _messageEndImage->SetActive(isVisible);
}

void MessageController::ApplyVisibleCharacters() {
    _messageText->SetMaxVisibleCharacters(_displayedCharIndex);
}

bool MessageController::IsLineFeed(int index) const {
    // The caller may ask about the index just after the shown characters, so the range is checked
    // before the lookup.
    return index >= 0 && index < CharacterCount() &&
           _characters[static_cast<std::size_t>(index)] == U'\n';
}

}  // namespace quorbit
