// The story's message window text: the speaker's name, a message typed out one
// character at a time, and a bobbing end marker once all of it shows.
//
// The message is rich text. Two kinds of link tag in it steer the typing from the first
// character of the link's text on:
//   <link=$0.2>...</link>   every character from here on takes 0.2 s (to the end of the
//                           message or the next such tag)
//   <link=#false>...</link> a tap may not complete the message early from here on
//                           (#true allows it again; the permission carries over into the
//                           next messages until a tag changes it)
// Character indices count the shown characters of the rich text, line feeds included,
// as the text's layout does. Characters are revealed through the label's visible-
// character limit, so the reveal always grows from the first character. Each message is
// parsed once, when it begins.
#pragma once

#include <map>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"

namespace quorbit {

class MessageController : public engine::Component {
public:
    static constexpr float DefaultIntervalForCharDisplay = 0.05f;
    static constexpr const char* SpeedTagPattern = R"(^\$(\d+(?:\.\d+)?))";
    static constexpr const char* BlockSkipTagPattern = R"(^#(.+))";
    static constexpr float MessageEndImageMoveY = -10.0f;
    static constexpr float MessageEndImageMoveDuration = 0.6f;

    // The window's parts and the interval per character the scene sets; both texts
    // become empty, the speaker box and the end marker hide, and the marker bobs.
    void Setup(engine::Object& speakerRoot, engine::Text& speakerText, engine::Text& messageText,
               engine::Object& messageEndImage,
               float intervalForCharDisplay = DefaultIntervalForCharDisplay);

    // Shows the speaker (the box hides for an empty name) and starts typing the message.
    // A link tag repeated at one character index throws.
    void BeginDisplayMessage(const std::string& message, const std::string& speakerName);
    // Completes the message at once, unless a tag forbids it now.
    void ShowMessageAtOnce();
    void SetMessageEndImageVisibility(bool isVisible);

    bool HasFinished() const { return _hasFinished; }
    bool IsSkippable() const { return _isSkippable; }
    // How many characters show now, and how many the message has.
    int DisplayedCharIndex() const { return _displayedCharIndex; }
    int CharacterCount() const { return static_cast<int>(_characters.size()); }
    float IntervalForCharDisplay() const { return _intervalForCharDisplay; }
    // How many messages were parsed since the window was set up.
    int ParsedMessageCount() const { return _parsedMessageCount; }

    engine::Object* SpeakerRoot() const { return _speakerRoot; }
    engine::Text* SpeakerText() const { return _speakerText; }
    engine::Text* MessageText() const { return _messageText; }
    engine::Object* MessageEndImage() const { return _messageEndImage; }

    std::string TypeName() const override { return "quorbit::MessageController"; }

protected:
    void Update() override;

private:
    void ParseCustomTag(const engine::RichTextResult& rich);
    // Reveals characters until a wait is due or none is left; finishes at the end.
    void ShowMessageOneByOne();
    void FinishDisplayingMessage();
    void ApplyVisibleCharacters();
    bool IsLineFeed(int index) const;

    engine::Object* _speakerRoot = nullptr;
    engine::Text* _speakerText = nullptr;
    engine::Text* _messageText = nullptr;
    engine::Object* _messageEndImage = nullptr;
    float _intervalForCharDisplay = DefaultIntervalForCharDisplay;
    float _defaultInterval = DefaultIntervalForCharDisplay;

    bool _routineRunning = false;
    float _waitRemaining = 0;
    int _displayedCharIndex = 0;
    std::map<int, float> _changeSpeedIndices;
    std::map<int, bool> _blockSkipIndices;
    std::u32string _characters;
    bool _isSkippable = true;
    bool _hasFinished = false;
    int _parsedMessageCount = 0;
};

}  // namespace quorbit
