/*
 * Drives two skeleton graphics, the avatar and the pet, from the player's data. Attach or Create
 * must come first to fill the two handles; Init then sets skins and starts the loops. On
 * home-style screens ApplyHomeAnimation restarts the loops at the stored progress, and
 * SavePlayerSkeletonAnimRate writes that progress back to UserViewData for the next screen to
 * read. The methods check each handle before use, so one missing graphic does not stop the other.
 */
#include "ui/skeleton/PlayerSkeletonUi.h"

#include "engine/core/Object.h"
#include "player/UserData.h"
#include "player/records/AvatarUtil.h"
#include "ui/skeleton/SkeletonAssetCache.h"
#include "ui/skeleton/SkeletonExtension.h"

namespace quorbit {

PlayerSkeletonUi* PlayerSkeletonUi::Attach(engine::Object& object,
                                           engine::SkeletonGraphic& playerSkeleton,
                                           engine::SkeletonGraphic& petSkeleton) {
    // Only handles to the given graphics are stored. Nothing is loaded or played until Init.
    auto* self = object.AddComponent<PlayerSkeletonUi>();
    self->_playerSkeleton = &playerSkeleton;
    self->_petSkeleton = &petSkeleton;
    return self;
}

PlayerSkeletonUi* PlayerSkeletonUi::Create(engine::Object& object, engine::Vec2 playerAt,
                                           engine::Vec2 petAt, float scale) {
    const auto make = [&](const char* name, const char* skeleton, engine::Vec2 at) {
        engine::Object* o = engine::Object::Create(name, &object);
        // With centred anchors and no size, the given position is an offset from the middle of the
        // parent object, and the scale applies around that point.
        o->Transform().SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        o->Transform().SetSizeDelta({0, 0});
        o->Transform().SetAnchoredPosition(at);
        o->Transform().SetLocalScale(scale);
        auto* graphic = o->AddComponent<engine::SkeletonGraphic>();
        graphic->SetRaycastTarget(false);
        SkeletonAssetCache::Setup(*graphic, skeleton);
        return graphic;
    };
    engine::SkeletonGraphic* player = make("PlayerSkeleton", "avatar", playerAt);
    engine::SkeletonGraphic* pet = make("PetSkeleton", "monster", petAt);
    return Attach(object, *player, *pet);
}

void PlayerSkeletonUi::Init() {
    UserData& user = UserData::Instance();
    if (engine::SkeletonGraphic* player = PlayerSkeleton()) {
        // The avatar is rebuilt from the current user data on every call, so calling Init again
        // after a change of equipment or personality updates the figure.
        SkeletonExtension::ReloadAvatar(*player, AvatarUtil::CreateAvatarFromUserData(user));
        SkeletonExtension::PlayAnimation(*player, WaitAnimationName, true);
    }
    engine::SkeletonGraphic* pet = PetSkeleton();
    if (!pet)
        return;
    // BringingPet is asked only when a pet is being brought, and a null from it is treated like no
    // pet.
    const UserPetUnitData* brought =
        user.PetData().IsBringingPet() ? user.PetData().BringingPet() : nullptr;
    // Runs before the early return, so a pet left behind since the last call disappears, and one
    // brought again comes back.
    pet->GetObject().SetActive(brought != nullptr);
    if (!brought)
        return;
    SkeletonExtension::ReloadMonsterSkin(*pet, brought->MonsterId());
    SkeletonExtension::PlayAnimation(*pet, WaitAnimationName, true);
    pet->SetTimeScale(PetSkeletonAnimationTimeScaleBase);
}

void PlayerSkeletonUi::ApplyHomeAnimation() {
    const UserViewData& view = UserData::Instance().ViewData();
    // The order matters: the loop is started first, because the progress is set on the current
    // track. The validity check comes before that, since the animation state is dereferenced.
    const auto apply = [](engine::SkeletonGraphic* graphic, float timeScale, float rate) {
        if (!graphic || !graphic->IsValid())
            return;
        SkeletonExtension::PlayAnimation(*graphic, WaitAnimationName, true);
        graphic->GetAnimationState()->SetTimeScale(timeScale);
        SkeletonExtension::SetCurrentAnimationTrackTimeRate(*graphic, rate);
    };
    apply(PlayerSkeleton(), AnimationTimeScale, view.PlayerSkeletonAnimRateInHome());
    // Also with no pet brought: the hidden graphic keeps the stored phase.
    apply(PetSkeleton(), PetSkeletonAnimationTimeScaleBase, view.PetSkeletonAnimRateInHome());
}

// Has to run while the graphics still exist, before the screen goes. A graphic that is missing or
// not valid is passed over, and its stored progress stays as it was.
void PlayerSkeletonUi::SavePlayerSkeletonAnimRate() {
    UserViewData& view = UserData::Instance().ViewData();
    if (const engine::SkeletonGraphic* player = PlayerSkeleton(); player && player->IsValid())
        view.SetPlayerSkeletonAnimRateInHome(
            SkeletonExtension::GetCurrentAnimationTrackTimeRate(*player));
    if (const engine::SkeletonGraphic* pet = PetSkeleton(); pet && pet->IsValid())
        view.SetPetSkeletonAnimRateInHome(
            SkeletonExtension::GetCurrentAnimationTrackTimeRate(*pet));
}

}  // namespace quorbit
