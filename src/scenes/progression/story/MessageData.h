// One story row made ready to show: the speaker, the message in the player's language
// with the run's pet named, and the commands that run before it. Fixed once built.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/master/StorySettingData.h"
#include "scenes/progression/story/StoryCommands.h"

namespace quorbit::StoryScene {

class MessageData {
public:
    // The speaker id that stands for the run's pet.
    static constexpr std::int32_t ChallengingPetSpeakerId = 999;
    static constexpr const char* ChallengingPetNameKey = "challenging_pet_name";

    // Builds row `messageId` of story `storyId`. A story without a table, a missing row,
    // no run in progress, an unknown command letter, a parameter that must be a whole
    // number and is not, or command lists of different lengths throw.
    MessageData(std::string storyId, std::int32_t messageId);

    const std::string& StoryId() const { return _storyId; }
    std::int32_t MessageId() const { return _messageId; }
    const std::string& Message() const { return _message; }
    // Rich text; the pet's own name is escaped in it, so it shows as written.
    const std::string& SpeakerName() const { return _speakerName; }
    const std::vector<std::shared_ptr<const CommandBase>>& PreCommandList() const {
        return _preCommandList;
    }
    // The row, looked up again.
    const StorySettingData& GetStorySettingData() const;

private:
    std::string _storyId;
    std::int32_t _messageId;
    std::string _message;
    std::string _speakerName;
    std::vector<std::shared_ptr<const CommandBase>> _preCommandList;
};

}  // namespace quorbit::StoryScene
