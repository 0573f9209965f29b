/*
 * Turns one story row into data that is ready to show. The constructor looks the row up, fetches
 * the pet's name, settles speaker and message, and then reads the row's parallel command lists
 * into command objects, kept in list order. Bad data throws on the way, so a half-built message
 * never reaches a caller. Nothing is played here: the command objects just hold the parsed
 * parameters from which the effects are built later.
 */
#include "scenes/progression/story/MessageData.h"

#include <charconv>

#include "data/master/MasterData.h"
#include "data/text/Language.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Exception.h"
#include "engine/ui/RichText.h"
#include "player/UserData.h"
#include "player/challenge/UserChallengeBattleData.h"
#include "player/pet/UserPetUnitData.h"
#include "ui/util/ColorUtil.h"

namespace quorbit::StoryScene {
namespace {

// Turns the null pointer of an unknown story into an exception, so callers can use the reference
// without a check.
const Datatable<StorySettingData>& StoryTable(const std::string& storyId) {
    const auto* story = MasterData::Instance().GetStory(storyId);
    if (!story)
        throw engine::NotFoundException("The story '" + storyId + "' has no table");
    return *story;
}

// Strict reading: the whole text must be one number that fits 32 bits. "12" and "-3" pass; "",
// "12a", "+3" and " 12" throw, as from_chars skips neither blanks nor a plus sign. Story, row and
// command go into the error so that the faulty cell can be found.
std::int32_t WholeNumber(const std::string& text, const std::string& storyId,
                         std::int32_t messageId, const std::string& command) {
    std::int32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars is content with a leading number, so the end pointer has to be compared too: for
    // "12a" it stops at the "a" without an error code.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        throw engine::InvalidOperationException("Story '" + storyId + "' row " +
                                                std::to_string(messageId) + ": command " + command +
                                                " needs a whole number, not '" + text + "'");
    return value;
}

// For " ab " the first kept index is 1 and the last is 2, so the length is 2 - 1 + 1 = 2. Text of
// blanks alone has no first index and gives "".
std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

MessageData::MessageData(std::string storyId, std::int32_t messageId)
    : _storyId(std::move(storyId)), _messageId(messageId) {
    // The lookup reads _storyId and _messageId, which the initialiser list has already set.
    const StorySettingData& row = GetStorySettingData();

    std::string petName;
    // Runs for each row, even one that mentions no pet, so building a message needs a challenging
    // pet. The exception is rethrown with the story id in front; other exception types pass
    // through unchanged.
    try {
        petName =
            UserData::Instance().ChallengeData().BattleData().ChallengingPetUnit().DisplayedName();
    } catch (const engine::InvalidOperationException& e) {
        throw engine::InvalidOperationException("The story '" + _storyId +
                                                "' names the run's pet, but " + e.what());
    }
    // The name goes into rich text: escaped, so that a name that looks like a tag shows
    // as written and steers nothing.
    const std::string escapedName = engine::RichText::Escape(petName);

    // Id 999 shows the pet's name; another id, say 3, is looked up as "story_speaker_3".
    _speakerName = row.speaker_name_id == ChallengingPetSpeakerId
                       ? escapedName
                       : LocalizedString::Instance().Get("story_speaker_" +
                                                         std::to_string(row.speaker_name_id));
    // Languages other than Japanese get the English text.
    const bool japanese = LocalizedString::Instance().CurrentLanguage() == Language::Japanese;
    _message = LocalizedString::Replace(japanese ? row.message_ja : row.message_en,
                                        ChallengingPetNameKey, escapedName);

    const auto& letters = row.pre_command_list;
    // Checked before the loop, which indexes both lists by the command's position. Longer lists
    // pass, and their surplus entries are not read.
    if (row.pre_command_duration_millisec_list.size() < letters.size() ||
        row.pre_command_param_list.size() < letters.size())
        throw engine::InvalidOperationException("Story '" + _storyId + "' row " +
                                                std::to_string(_messageId) +
                                                ": a command has no duration or no parameter");
    for (std::size_t i = 0; i < letters.size(); ++i) {
        const std::string& letter = letters[i];
        // Milliseconds to seconds: 350 becomes 0.35. Commands built without a duration ignore the
        // value.
        const float duration =
            static_cast<float>(row.pre_command_duration_millisec_list[i]) * 0.001f;
        const std::string& param = row.pre_command_param_list[i];
        std::shared_ptr<const CommandBase> command;
        // Compares the text, not the pointers, since letter is a std::string. Numbers are parsed
        // as they stand, while colours are trimmed first.
        if (letter == CommandType::Wait)
            command = std::make_shared<CommandWait>(duration);
        else if (letter == CommandType::ChangeBackground)
            command = std::make_shared<CommandChangeBackground>(
                WholeNumber(param, _storyId, _messageId, letter));
        else if (letter == CommandType::ChangeColor)
            command =
                std::make_shared<CommandChangeColor>(duration, ColorUtil::ToColor(Trimmed(param)));
        else if (letter == CommandType::ShakeBackground)
            command = std::make_shared<CommandBgShake>(
                duration, WholeNumber(param, _storyId, _messageId, letter));
        else if (letter == CommandType::PlaySe)
            command =
                std::make_shared<CommandPlaySe>(WholeNumber(param, _storyId, _messageId, letter));
        else if (letter == CommandType::PlayVoice)
            command = std::make_shared<CommandPlayVoice>(param);
        else if (letter == CommandType::ChangeBgm)
            command = std::make_shared<CommandChangeBgm>(
                WholeNumber(param, _storyId, _messageId, letter));
        else if (letter == CommandType::HideMessageWindow)
            command = std::make_shared<CommandHideMesssageWindow>();
        else if (letter == CommandType::JumpChara)
            command = std::make_shared<CommandJumpCharacter>(duration, param);
        else if (letter == CommandType::AutoFinish)
            command =
                std::make_shared<CommandAutoFinish>(duration, ColorUtil::ToColor(Trimmed(param)));
        else
            throw engine::InvalidOperationException("Invalid command:" + letter);
        _preCommandList.push_back(std::move(command));
    }
}

const StorySettingData& MessageData::GetStorySettingData() const {
    // Looks the row up anew on each call, so this can throw just as the constructor can.
    return StoryTable(_storyId).Get(_messageId);
}

}  // namespace quorbit::StoryScene
