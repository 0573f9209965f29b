// The record of a finished challenge run that the run's end builds and the result popup
// shows: the score, whether it beat the high score held before, whether the last floor
// was cleared, the floor the run ended on and the pet that went.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace quorbit::ChallengeBattleResultScene {

class ResultData {
public:
    ResultData(std::int32_t score, bool isHighScore, bool isCleared, std::int32_t lastFloor,
               std::int32_t petMonsterId, std::string displayedPetName)
        : _score(score),
          _isHighScore(isHighScore),
          _isCleared(isCleared),
          _lastFloor(lastFloor),
          _petMonsterId(petMonsterId),
          _displayedPetName(std::move(displayedPetName)) {}

    std::int32_t Score() const { return _score; }
    bool IsHighScore() const { return _isHighScore; }
    bool IsCleared() const { return _isCleared; }
    std::int32_t LastFloor() const { return _lastFloor; }
    std::int32_t PetMonsterId() const { return _petMonsterId; }
    // The pet's custom name, or its monster's name when it has none; plain text.
    const std::string& DisplayedPetName() const { return _displayedPetName; }

    bool operator==(const ResultData&) const = default;

private:
    std::int32_t _score;
    bool _isHighScore;
    bool _isCleared;
    std::int32_t _lastFloor;
    std::int32_t _petMonsterId;
    std::string _displayedPetName;
};

}  // namespace quorbit::ChallengeBattleResultScene
