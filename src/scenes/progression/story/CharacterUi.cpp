/*
 * Puts the characters of a story scene on stage and takes them off, driven by rows of setting data
 * whose entries are '#'-separated strings. For each row, leaving, changing and entering are worked
 * out in that order, and each step returns a tween sequence that is appended to the caller's. The
 * list of existing characters is the shared state: it is updated while the sequences are being
 * built, so it already describes the end of the row before any fade has played. Malformed entries
 * and ids in the wrong state throw, while a skeleton that fails to load is only logged and its
 * character still counts as on stage.
 */
#include "scenes/progression/story/CharacterUi.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/skeleton/SkeletonDataException.h"
#include "engine/tween/Tweens.h"
#include "player/UserData.h"
#include "player/challenge/UserChallengeBattleData.h"
#include "player/pet/UserPetUnitData.h"
#include "player/records/AvatarUtil.h"
#include "ui/skeleton/SkeletonAssetCache.h"
#include "ui/skeleton/SkeletonExtension.h"
#include "ui/util/ImageUtil.h"

namespace quorbit::StoryScene {
namespace {

// Empty fields are kept, so the result always has one part more than the entry has '#'. "4#" gives
// "4" and "", and an empty entry gives one empty part. On the last field the count passed to
// substr is far past the end, which substr cuts to the rest of the string.
std::vector<std::string> Fields(const std::string& entry) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const auto hash = entry.find('#', start);
        parts.push_back(entry.substr(start, hash - start));
        if (hash == std::string::npos)
            return parts;
        start = hash + 1;
    }
}

// The whole text must be consumed: "12a" stops at 'a' and throws, as do an empty field, a leading
// space or plus sign, and a number that does not fit 32 bits.
std::int32_t Int(const std::string& text, const std::string& entry) {
    std::int32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        throw engine::InvalidOperationException("The story entry '" + entry + "' has '" + text +
                                                "' where a whole number belongs");
    return value;
}

}  // namespace

// The reference points into the list, so it must not be used after that id is erased. The word
// passed as what is the verb of the error message.
const CharacterData& CharacterUi::OnStage(std::int32_t uniqueId, const char* what) const {
    const auto it = _existingCharacterList.find(uniqueId);
    if (it == _existingCharacterList.end())
        throw engine::InvalidOperationException("The story " + std::string(what) + " character " +
                                                std::to_string(uniqueId) + ", who is not on stage");
    return it->second;
}

// Null means either that the id is not on stage or that its handle no longer yields a skeleton.
engine::SkeletonGraphic* CharacterUi::GetCharacter(std::int32_t uniqueId) const {
    const auto it = _existingCharacterList.find(uniqueId);
    return it == _existingCharacterList.end() ? nullptr : it->second.Skeleton.Get();
}

engine::RectTransform* CharacterUi::GetCharacterTransform(std::int32_t uniqueId) const {
    engine::SkeletonGraphic* skeleton = GetCharacter(uniqueId);
    return skeleton ? &skeleton->GetObject().Transform() : nullptr;
}

// Speakers are drawn in front because the last sibling is drawn on top. An empty highlight list
// darkens everyone.
void CharacterUi::SetHighlightCharacter(const StorySettingData& row) {
    for (auto& [id, character] : _existingCharacterList) {
        engine::SkeletonGraphic* skeleton = character.Skeleton.Get();
        if (!skeleton)
            continue;
        const bool speaking = std::find(row.highlight_list.begin(), row.highlight_list.end(), id) !=
                              row.highlight_list.end();
        skeleton->SetColor(speaking ? HighlightColor : DarkColor);
        if (speaking)
            skeleton->GetObject().SetAsLastSibling();
    }
}

// The order matters for the list as well as for the playback. An id that leaves in this row can be
// brought in again by the same row, but a newcomer cannot be moved or re-skinned by it, since it
// is not on stage yet when the changes are read.
void CharacterUi::ApplySettingBeforeMessage(engine::Sequence& sequence,
                                            const StorySettingData& row) {
    sequence.Append(LeaveCharacters(row));
    sequence.Append(ModifyExistingCharacters(row));
    sequence.Append(EnterCharacters(row));
}

std::shared_ptr<engine::Sequence> CharacterUi::LeaveCharacters(const StorySettingData& row) {
    auto sequence = engine::Tweens::CreateSequence();
    for (const std::int32_t id : row.disappear_list) {
        engine::SkeletonGraphic* skeleton = OnStage(id, "removes").Skeleton.Get();
        // The id is free from here on, although the object stays visible until its fade ends. The
        // same id twice in one row therefore throws on the second pass.
        _existingCharacterList.erase(id);
        if (!skeleton)
            continue;
        // One after another: each fades out and is gone when its own fade ends.
        sequence->Append(LeaveCharacter(*skeleton));
        // The callback runs later, when the object may already have been destroyed, so it holds a
        // handle and checks it instead of keeping a raw pointer.
        engine::Handle<engine::Object> object(&skeleton->GetObject());
        sequence->AppendCallback([object] {
            if (engine::Object* o = object.Get())
                engine::Object::Destroy(o);
        });
    }
    return sequence;
}

// Skins change at once, while the row is being built; only the moves go into the returned
// sequence.
std::shared_ptr<engine::Sequence> CharacterUi::ModifyExistingCharacters(
    const StorySettingData& row) {
    for (const auto& entry : row.change_skin_list) {
        const auto parts = Fields(entry);
        if (parts.size() < 2)
            throw engine::InvalidOperationException("The story entry '" + entry +
                                                    "' is not 'id#skin'");
        const CharacterData& character = OnStage(Int(parts[0], entry), "re-skins");
        if (engine::SkeletonGraphic* skeleton = character.Skeleton.Get())
            ChangeSkin(*skeleton, parts[1]);
    }
    auto sequence = engine::Tweens::CreateSequence();
    bool first = true;
    for (const auto& entry : row.move_list) {
        const auto parts = Fields(entry);
        if (parts.size() < 2)
            throw engine::InvalidOperationException("The story entry '" + entry +
                                                    "' is not 'id#position'");
        const CharacterData& character = OnStage(Int(parts[0], entry), "moves");
        const engine::Vec2 to = GetLocalPosition(Int(parts[1], entry), character.Type);
        engine::SkeletonGraphic* skeleton = character.Skeleton.Get();
        if (!skeleton)
            continue;
        // All the moves of a row run together.
        auto move = engine::Tweens::LocalMove(skeleton->GetObject().Transform(), to, MoveDuration);
        // Join starts a tween together with the one appended last, so the first move has to be
        // appended. Three moves then take one MoveDuration, not three.
        if (first)
            sequence->Append(move);
        else
            sequence->Join(move);
        first = false;
    }
    return sequence;
}

// The objects are created here, fully transparent, and the sequence only fades them in. For
// example "7#1#31#2#" is character 7 of type 1 with skeleton id 31 at position 2, and its empty
// fifth field is a valid skin.
std::shared_ptr<engine::Sequence> CharacterUi::EnterCharacters(const StorySettingData& row) {
    auto sequence = engine::Tweens::CreateSequence();
    bool first = true;
    for (const auto& entry : row.appear_list) {
        const auto parts = Fields(entry);
        if (parts.size() < 5)
            throw engine::InvalidOperationException(
                "The story entry '" + entry +
                "' is not 'id#skeleton type#skeleton id#position#skin'");
        const std::int32_t id = Int(parts[0], entry);
        if (_existingCharacterList.count(id))
            throw engine::InvalidOperationException("The story brings in character " +
                                                    std::to_string(id) +
                                                    ", who is already on stage");
        const auto type = static_cast<CharacterSkeletonType>(Int(parts[1], entry));
        engine::SkeletonGraphic* skeleton =
            CreateCharaSkeleton(type, Int(parts[2], entry), parts[4], Int(parts[3], entry));
        // All the newcomers of a row fade in together.
        auto fade = EnterCharacter(*skeleton);
        if (first)
            sequence->Append(fade);
        else
            sequence->Join(fade);
        first = false;
        // Registering inside the loop makes a second entry with the same id in this row throw.
        _existingCharacterList[id] = CharacterData{id, skeleton, type};
    }
    return sequence;
}

engine::SkeletonGraphic* CharacterUi::CreateCharaSkeleton(CharacterSkeletonType type,
                                                          std::int32_t skeletonId,
                                                          const std::string& skinName,
                                                          std::int32_t positionNumber) {
    // Worked out before the object exists, so a bad position number throws without leaving a
    // half-built character in the scene.
    const engine::Vec2 at = GetLocalPosition(positionNumber, type);
    engine::Object* object = engine::Object::Create("Character", &_characterRoot->Owner());
    object->Transform().SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    object->Transform().SetSizeDelta({0, 0});
    object->SetActive(true);
    auto* graphic = object->AddComponent<engine::SkeletonGraphic>();
    graphic->SetRaycastTarget(false);
    graphic->SetColor(DarkColor);
    // Comes after the tint so that the fade in starts from invisible.
    ImageUtil::SetAlpha(*graphic, 0);
    object->Transform().SetLocalPosition(at);

    if (const char* name = GetSkeletonName(type)) {
        try {
            SkeletonAssetCache::Setup(*graphic, name);
            // The type decides which fields count. The player wears the user's own avatar unless a
            // skin is named, the challenging pet takes its monster id from the user's battle data
            // and ignores both skeleton id and skin, a monster uses the skeleton id, and the
            // others use only the skin name.
            switch (type) {
                case CharacterSkeletonType::Player:
                    if (skinName.empty())
                        SkeletonExtension::ReloadAvatar(
                            *graphic, AvatarUtil::CreateAvatarFromUserData(UserData::Instance()));
                    else
                        ChangeSkin(*graphic, skinName);
                    break;
                case CharacterSkeletonType::ChallengingPet:
                    SkeletonExtension::ReloadMonsterSkin(*graphic, UserData::Instance()
                                                                       .ChallengeData()
                                                                       .BattleData()
                                                                       .ChallengingPetUnit()
                                                                       .MonsterId());
                    break;
                case CharacterSkeletonType::Monster:
                    SkeletonExtension::ReloadMonsterSkin(*graphic, skeletonId);
                    break;
                default:
                    ChangeSkin(*graphic, skinName);
                    break;
            }
            // Not every skeleton need have the wait animation, so it is looked up first; without
            // it the character just stands still.
            if (const auto& data = graphic->SkeletonDataPointer();
                data && data->FindAnimation(WaitAnimationName))
                SkeletonExtension::PlayAnimation(*graphic, WaitAnimationName, true);
        } catch (const engine::SkeletonDataException& e) {
            engine::Log::Warning(std::string("a story character has no skeleton: ") + e.what());
        }
    }

    const float scale = GetSkeletonScale(type);
    engine::Vec2 localScale{scale, scale};
    // A negative x scale mirrors the figure: the challenging pet ends at (-2, 2) and a monster at
    // (-1.2, 1.2). Both also animate at half speed.
    if (type == CharacterSkeletonType::ChallengingPet || type == CharacterSkeletonType::Monster) {
        localScale.x = -std::abs(localScale.x);
        graphic->SetTimeScale(0.5f);
    }
    object->Transform().SetLocalScale(localScale);
    // Of two newcomers in one row, the later one ends up behind the earlier.
    object->SetAsFirstSibling();  // behind every character already on stage
    return graphic;
}

// Position numbers count from 1, so 1 reads the first x of the list, and 0 or a number above the
// list's size throws. The height depends on the type alone.
engine::Vec2 CharacterUi::GetLocalPosition(std::int32_t positionNumber,
                                           CharacterSkeletonType type) const {
    if (positionNumber < 1 || positionNumber > static_cast<std::int32_t>(PositionXList.size()))
        throw engine::ArgumentOutOfRangeException("positionNumber", std::to_string(positionNumber));
    return {PositionXList[static_cast<std::size_t>(positionNumber - 1)], GetSkeletonLocalY(type)};
}

const char* CharacterUi::GetSkeletonName(CharacterSkeletonType type) {
    switch (type) {
        case CharacterSkeletonType::Player:
            return "avatar";
        case CharacterSkeletonType::ChallengingPet:
        case CharacterSkeletonType::Monster:
            return "monster";
        case CharacterSkeletonType::Apollo:
            return "apollo";
        case CharacterSkeletonType::Luna:
            return "luna";
    }
    // Reached by a number cast to the enum that matches no case; the character is then created
    // without a skeleton.
    return nullptr;
}

float CharacterUi::GetSkeletonScale(CharacterSkeletonType type) {
    return type == CharacterSkeletonType::ChallengingPet ? 2.0f : 1.2f;
}

// A monster shares the pet's skeleton name but stands at the common height. Without a marker the
// height is 0.
float CharacterUi::GetSkeletonLocalY(CharacterSkeletonType type) const {
    const engine::RectTransform* marker =
        type == CharacterSkeletonType::ChallengingPet ? _monsterSkeletonPosY : _commonSkeletonPosY;
    return marker ? marker->LocalPosition().y : 0.0f;
}

std::shared_ptr<engine::Tween> CharacterUi::EnterCharacter(engine::SkeletonGraphic& graphic) {
    auto fade = engine::Tweens::Fade(graphic, 1, CharaFadeDuration);
    fade->SetEase(engine::Ease::InOutSine);
    return fade;
}

std::shared_ptr<engine::Tween> CharacterUi::LeaveCharacter(engine::SkeletonGraphic& graphic) {
    auto fade = engine::Tweens::Fade(graphic, 0, CharaFadeDuration);
    fade->SetEase(engine::Ease::InOutSine);
    return fade;
}

// An empty name keeps the current skin, so a change entry such as "4#" is accepted and alters
// nothing.
void CharacterUi::ChangeSkin(engine::SkeletonGraphic& skeleton, const std::string& skinName) {
    if (!skinName.empty())
        SkeletonExtension::ChangeSkin(skeleton, skinName);
}

}  // namespace quorbit::StoryScene
