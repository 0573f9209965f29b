/*
 * Ties each screen's name to the function that builds it and hands the pairs to the engine's scene
 * manager. RegisterAll passes every pair through CatalogRegistrar, which registers it with the
 * engine and also notes the name in a list shared by the whole file. Names then exposes that list,
 * so it is empty until RegisterAll has run. The engine's Runtime is used during registration and
 * has to be usable by then.
 */
#include "scenes/SceneCatalog.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "scenes/battle/bonus/BattleBonusPresenter.h"
#include "scenes/battle/view/BattleSceneLayout.h"
#include "scenes/challenge/ability_shop/ChallengeAbilityShopScene.h"
#include "scenes/challenge/battle/ChallengeBattleScene.h"
#include "scenes/challenge/bonus_shop/ChallengeBattleBonusShopScene.h"
#include "scenes/challenge/inventory/ChallengeBattleInventoryScene.h"
#include "scenes/challenge/recover_stamina/ChallengeRecoverStaminaScene.h"
#include "scenes/challenge/result/ChallengeBattleResultScene.h"
#include "scenes/challenge/top/ChallengeTopScene.h"
#include "scenes/challenge/trade_shop/ChallengeTradeShopScene.h"
#include "scenes/equipment/ChooseEquipmentScene.h"
#include "scenes/equipment/EnhanceConfirmationScene.h"
#include "scenes/equipment/EnhanceUnavailableScene.h"
#include "scenes/equipment/EnhancementScene.h"
#include "scenes/equipment/EquipmentScene.h"
#include "scenes/exploration/ExplorationScene.h"
#include "scenes/gacha/GachaAnimationScene.h"
#include "scenes/gacha/GachaRateDetailScene.h"
#include "scenes/gacha/GachaScene.h"
#include "scenes/gacha/GachaTradeShopScene.h"
#include "scenes/home/home/HomeScene.h"
#include "scenes/home/interior/EditInteriorScene.h"
#include "scenes/home/rewarded_video/RewardedVideoConfirmationScene.h"
#include "scenes/pet/EditPetNameScene.h"
#include "scenes/pet/PetCollectionScene.h"
#include "scenes/pet/PetDetailScene.h"
#include "scenes/pet/PetScene.h"
#include "scenes/pet/RedrawPopupScenes.h"
#include "scenes/progression/asset_download/AssetDownloadScene.h"
#include "scenes/progression/change_name/ChangeNameScene.h"
#include "scenes/progression/credit_roll/CreditRollScene.h"
#include "scenes/progression/library/LibraryScene.h"
#include "scenes/progression/library/MonsterCollectionScene.h"
#include "scenes/progression/library/MonsterDetailScene.h"
#include "scenes/progression/migration/IssuedMigrationInfoScene.h"
#include "scenes/progression/migration/MigrateUserDataScene.h"
#include "scenes/progression/mission/MissionScene.h"
#include "scenes/progression/setting/SettingScene.h"
#include "scenes/progression/stage_select/StageSelectScene.h"
#include "scenes/progression/story/StoryScene.h"
#include "scenes/progression/title/TitleScene.h"
#include "scenes/progression/webview/WebViewScene.h"
#include "scenes/shops/lab_shop/LabShopScene.h"
#include "scenes/shops/lab_top/LabTopScene.h"
#include "scenes/shops/shop/ShopScene.h"
#include "scenes/shops/storage/StorageScene.h"

namespace quorbit {

namespace {

// A local static is created on first use, so the list is ready whenever it is first asked for,
// independent of the initialisation order of other globals. The reference is mutable because the
// registrar appends through it; outside callers get the const view from Names.
std::vector<std::string>& CatalogNames() {
    static std::vector<std::string> names;
    return names;
}

// Registers with the engine and keeps the name, so that a run can tell every screen of
// the game (the tour checks that it reached each one).
struct CatalogRegistrar {
    // The factory is taken by value and moved on to the engine, as it is not needed here
    // afterwards.
    void Register(const std::string& name, engine::SceneManager::Factory factory) {
        // Every call reaches the engine, even for a name already listed; only the name list
        // filters repeats.
        engine::Runtime::Instance().Scenes().Register(name, std::move(factory));
        auto& names = CatalogNames();
        // Keeps each name once and in order of first registration, so running RegisterAll again
        // does not lengthen the list. The append stores a copy of the text, which matters because
        // a name given as a literal arrives here as a temporary string.
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    }
};

}  // namespace

// Returns a reference to the live list, not a copy: a later registration shows through it and may
// invalidate iterators taken from it.
const std::vector<std::string>& SceneCatalog::Names() {
    return CatalogNames();
}

// The Build functions are passed on, not called, so this code constructs no screen itself. A new
// screen needs its header above and a line here; without the line it is missing from both the
// engine's registrations and Names. The order of the lines is the order in which Names lists the
// screens.
void SceneCatalog::RegisterAll() {
    // Holds no data of its own; the names live in the static list and outlast this local object.
    CatalogRegistrar scenes;
    // Some names are literals and others are constants of the screen's model. A literal has to be
    // kept equal by hand to the text used wherever the screen is asked for by name, while a
    // constant can be shared.
    scenes.Register("Title", TitleScene::Build);
    scenes.Register(HomeScene::HomeModel::SceneName, HomeScene::Build);
    scenes.Register(StageSelectScene::StageSelectModel::SceneName, StageSelectScene::Build);
    scenes.Register(EnhanceConfirmation::EnhanceConfirmationModel::SceneName,
                    EnhanceConfirmation::Build);
    scenes.Register(EnhanceUnavailableScene::EnhanceUnavailableModel::SceneName,
                    EnhanceUnavailableScene::Build);
    scenes.Register(EnhancementScene::EnhancementModel::SceneName, EnhancementScene::Build);
    // The name constant of this model is called ChooseEquipment, not SceneName as in the other
    // models used here.
    scenes.Register(ChooseEquipmentModel::ChooseEquipment, ChooseEquipment::Build);
    scenes.Register("Battle", BattleScene::Build);
    scenes.Register("BattleBonus", BattleBonusScene::Build);
    scenes.Register(EquipmentScene::EquipmentModel::SceneName, EquipmentScene::Build);
    scenes.Register(StoryScene::StoryModel::SceneName, StoryScene::Build);
    scenes.Register(CreditRollScene::CreditRollModel::SceneName, CreditRollScene::Build);
    scenes.Register(StorageScene::StorageModel::SceneName, StorageScene::Build);
    scenes.Register(ShopScene::ShopModel::SceneName, ShopScene::Build);
    scenes.Register(LabTopScene::LabTopModel::SceneName, LabTopScene::Build);
    scenes.Register(LabShopScene::LabShopModel::SceneName, LabShopScene::Build);
    scenes.Register(MissionScene::MissionModel::SceneName, MissionScene::Build);
    scenes.Register(Setting::SettingModel::SceneName, Setting::Build);
    scenes.Register(WebViewScene::WebViewModel::SceneName, WebViewScene::Build);
    // This model is named without a scene qualifier, as is ChangeNameModel below; the builder
    // still needs its own.
    scenes.Register(MigrateUserDataModel::SceneName, MigrateUserDataScene::Build);
    scenes.Register(IssuedMigrationInfoScene::IssuedMigrationInfoModel::SceneName,
                    IssuedMigrationInfoScene::Build);
    scenes.Register(ChangeNameModel::SceneName, ChangeNameScene::Build);
    scenes.Register(PetScene::PetModel::SceneName, PetScene::Build);
    // PetScene supplies several screens, each with its own model and builder. The name and the
    // builder must be paired with care: the builders are all accepted as the same factory type, so
    // a swapped pair would compile and open the wrong screen.
    scenes.Register(PetScene::EditPetNameModel::SceneName, PetScene::BuildEditPetName);
    scenes.Register(PetCollectionScene::PetCollectionModel::SceneName, PetCollectionScene::Build);
    scenes.Register(PetDetailScene::PetDetailModel::SceneName, PetDetailScene::Build);
    scenes.Register("ChallengeTop", ChallengeTopScene::Build);
    scenes.Register("ChallengeAbilityShop", ChallengeAbilityShopScene::Build);
    scenes.Register("ChallengeTradeShop", ChallengeTradeShopScene::Build);
    scenes.Register("ChallengeRecoverStamina", ChallengeRecoverStaminaScene::Build);
    scenes.Register("ChallengeBattleResult", ChallengeBattleResultScene::Build);
    scenes.Register(ExplorationScene::ExplorationModel::SceneName, ExplorationScene::Build);
    // Two more screens from PetScene, the redraw popups, each with a builder of its own; plain
    // Build belongs to the pet screen registered above.
    scenes.Register(PetScene::RedrawExplorationRewardModel::SceneName,
                    PetScene::BuildRedrawExplorationReward);
    scenes.Register(PetScene::RedrawChallengeDefaultParameterModel::SceneName,
                    PetScene::BuildRedrawChallengeDefaultParameter);
    scenes.Register(EditInteriorScene::EditInteriorModel::SceneName, EditInteriorScene::Build);
    scenes.Register(RewardedVideoConfirmationScene::RewardedVideoConfirmationModel::SceneName,
                    RewardedVideoConfirmationScene::Build);
    scenes.Register(GachaScene::GachaModel::SceneName, GachaScene::Build);
    scenes.Register(GachaAnimationScene::GachaAnimationModel::SceneName,
                    GachaAnimationScene::Build);
    scenes.Register(GachaRateDetailScene::GachaRateDetailModel::SceneName,
                    GachaRateDetailScene::Build);
    scenes.Register(GachaTradeShopScene::GachaTradeShopModel::SceneName,
                    GachaTradeShopScene::Build);
    scenes.Register(Library::LibraryModel::SceneName, Library::Build);
    scenes.Register(MonsterCollection::MonsterCollectionModel::SceneName, MonsterCollection::Build);
    scenes.Register(MonsterDetailScene::MonsterDetailModel::SceneName, MonsterDetailScene::Build);
    scenes.Register("ChallengeBattle", ChallengeBattleScene::Build);
    scenes.Register("ChallengeBattleBonusShop", ChallengeBattleBonusShopScene::Build);
    scenes.Register(AssetDownloadScene::AssetDownloadModel::SceneName, AssetDownloadScene::Build);
    // Takes its name from the model's constant, unlike the other challenge screens, which are
    // registered with literals.
    scenes.Register(ChallengeBattleInventoryScene::ChallengeBattleInventoryModel::SceneName,
                    ChallengeBattleInventoryScene::Build);
}

}  // namespace quorbit
