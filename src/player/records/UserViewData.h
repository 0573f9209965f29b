// Unsaved: where the home screen's idle animations of the player and the brought pet
// stood, so that they continue between screens (normalised track positions).
#pragma once

namespace quorbit {

class UserViewData {
public:
    float PlayerSkeletonAnimRateInHome() const { return _playerRate; }
    void SetPlayerSkeletonAnimRateInHome(float rate) { _playerRate = rate; }
    float PetSkeletonAnimRateInHome() const { return _petRate; }
    void SetPetSkeletonAnimRateInHome(float rate) { _petRate = rate; }

    bool operator==(const UserViewData&) const = default;

private:
    float _playerRate = 0;
    float _petRate = 0;
};

}  // namespace quorbit
