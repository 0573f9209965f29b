// The story's character stage: the characters on stage by their unique id, each with the
// skeleton, skin, place, size, facing and brightness of its type.
//
// The stage is 1080 units wide and shown at half size, so that its five places
// (-353 ... 353) all lie on the 540-wide screen; places, moves, jumps and sizes are in
// stage units.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "data/master/StorySettingData.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/skeleton/SkeletonGraphic.h"
#include "engine/tween/Sequence.h"

namespace quorbit::StoryScene {

enum class CharacterSkeletonType : std::int32_t {
    Player = 1,
    ChallengingPet = 2,
    Apollo = 3,
    Luna = 4,
    Monster = 5,
};

struct CharacterData {
    std::int32_t UniqueId = 0;
    engine::Handle<engine::SkeletonGraphic> Skeleton;
    CharacterSkeletonType Type = CharacterSkeletonType::Player;
};

class CharacterUi : public engine::Component {
public:
    static constexpr float CharaFadeDuration = 0.5f;
    static constexpr float MoveDuration = 0.35f;
    static constexpr std::array<float, 5> PositionXList{-353.0f, -176.5f, 0.0f, 176.5f, 353.0f};
    static constexpr float StageWidth = 1080;
    static constexpr float StageHeight = 1920;
    static constexpr float StageScale = 0.5f;
    static constexpr engine::Color DarkColor{0.5f, 0.5f, 0.5f, 1};
    static constexpr engine::Color HighlightColor{1, 1, 1, 1};
    static constexpr const char* WaitAnimationName = "wait";

    engine::RectTransform* GetCharacterTransform(std::int32_t uniqueId) const;
    engine::SkeletonGraphic* GetCharacter(std::int32_t uniqueId) const;
    const std::map<std::int32_t, CharacterData>& ExistingCharacters() const {
        return _existingCharacterList;
    }

    void SetHighlightCharacter(const StorySettingData& row);
    // Appends the leaving, the changes and the entering of the row, in this order.
    void ApplySettingBeforeMessage(engine::Sequence& sequence, const StorySettingData& row);
    std::shared_ptr<engine::Sequence> LeaveCharacters(const StorySettingData& row);
    std::shared_ptr<engine::Sequence> ModifyExistingCharacters(const StorySettingData& row);
    std::shared_ptr<engine::Sequence> EnterCharacters(const StorySettingData& row);

    engine::SkeletonGraphic* CreateCharaSkeleton(CharacterSkeletonType type,
                                                 std::int32_t skeletonId,
                                                 const std::string& skinName,
                                                 std::int32_t positionNumber);
    engine::Vec2 GetLocalPosition(std::int32_t positionNumber, CharacterSkeletonType type) const;
    static const char* GetSkeletonName(CharacterSkeletonType type);
    static float GetSkeletonScale(CharacterSkeletonType type);
    float GetSkeletonLocalY(CharacterSkeletonType type) const;
    static std::shared_ptr<engine::Tween> EnterCharacter(engine::SkeletonGraphic& graphic);
    static std::shared_ptr<engine::Tween> LeaveCharacter(engine::SkeletonGraphic& graphic);
    static void ChangeSkin(engine::SkeletonGraphic& skeleton, const std::string& skinName);

    // Set by the scene.
    engine::RectTransform* _characterRoot = nullptr;
    engine::RectTransform* _commonSkeletonPosY = nullptr;
    engine::RectTransform* _monsterSkeletonPosY = nullptr;
    engine::Object* _characterSkeletonOrigin = nullptr;

    std::string TypeName() const override { return "quorbit::StoryScene::CharacterUi"; }

private:
    const CharacterData& OnStage(std::int32_t uniqueId, const char* what) const;

    std::map<std::int32_t, CharacterData> _existingCharacterList;
};

}  // namespace quorbit::StoryScene
