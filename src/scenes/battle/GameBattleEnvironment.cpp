/*
 * Carries out the battle's requests with the real game services, one short forwarding method per
 * request. Scene changes go through SceneLoader; where the next scene needs arguments, a callback
 * receives its model, checks the type and passes them on. Sounds are mapped from the battle's own
 * enum to AudioManager calls. The object holds no battle state, so successive battles can share
 * the one instance.
 */
#include "scenes/battle/GameBattleEnvironment.h"

#include <string>

#include "app/SceneLoader.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "player/UserData.h"
#include "scenes/battle/IChooseEquipmentModel.h"
#include "scenes/battle/bonus/BattleBonusModel.h"
#include "services/audio/AudioManager.h"
#include "services_ui/ads/AdManager.h"
#include "services_ui/model/ModelServices.h"
#include "ui/button/VnButton.h"
#include "ui/front/FrontCanvas.h"
#include "ui/util/TouchUtil.h"

namespace quorbit::BattleScene {

GameBattleEnvironment& GameBattleEnvironment::Instance() {
    // Built on the first call and kept until the program ends, so the interfaces handed out by
    // Environment() stay valid for any battle model holding them.
    static GameBattleEnvironment instance;
    return instance;
}

void GameBattleEnvironment::TransitionToStageSelect() {
    SceneLoader::Instance().TransitionScene("StageSelect");
}

void GameBattleEnvironment::TransitionToBattleBonus(bool isRareBossAppeared, std::int32_t stageId) {
    SceneLoader::Instance().TransitionScene("BattleBonus", [=](Model& model) {
        // The tutorial bound one button of the battle; every button of the bonus acts.
        if (!UserData::Instance().HasFinishedInitialTutorial())
            VnButton::BindTutorialButton(nullptr);
        // The pointer form of dynamic_cast gives null for a model of another type, so a wrong
        // scene ends in the exception below and not in a call on the wrong object.
        auto* bonus = dynamic_cast<BattleBonusScene::BattleBonusModel*>(&model);
        if (!bonus)
            throw engine::InvalidOperationException("The BattleBonus scene has another model");
        bonus->InitInfoFromBattleForBonus(isRareBossAppeared, stageId);
    });
}

void GameBattleEnvironment::TransitionToChooseEquipment(const NewEquipmentData& newEquipmentData,
                                                        std::int32_t stageId) {
    // The equipment data arrives by reference, so the callback captures a copy and does not depend
    // on the caller's object still existing when the scene has loaded.
    SceneLoader::Instance().TransitionScene("ChooseEquipment", [newEquipmentData,
                                                                stageId](Model& model) {
        // The cast goes to an interface, so this code needs no knowledge of the concrete model of
        // that scene.
        auto* choice = dynamic_cast<IChooseEquipmentModel*>(&model);
        if (!choice) {
            throw engine::InvalidOperationException("The ChooseEquipment scene has another model");
        }
        choice->InitInfo(newEquipmentData, stageId);
    });
}

void GameBattleEnvironment::ShowItemDetail(std::int32_t itemId) {
    ModelServices::OpenItemDetail(itemId);
}

void GameBattleEnvironment::PlayStageBgm(std::int32_t stageId) {
    // Without an audio manager the request is dropped silently and the battle goes on; PlaySound
    // does the same.
    if (AudioManager* audio = AudioManager::Instance())
        audio->PlayStageBgm(stageId);
}

void GameBattleEnvironment::PlaySound(BattleSound sound) {
    AudioManager* audio = AudioManager::Instance();
    if (!audio)
        return;
    // Hit and miss share one call and differ in its flag. There is no default case, so a value
    // outside the enum plays nothing.
    switch (sound) {
        case BattleSound::PlayerAttackHit:
            audio->PlayPlayerAttackSe(true);
            return;
        case BattleSound::PlayerAttackMiss:
            audio->PlayPlayerAttackSe(false);
            return;
        case BattleSound::Defeat:
            audio->PlayDefeatSE();
            return;
        case BattleSound::LevelUp:
            audio->PlayLevelUpSE();
            return;
        case BattleSound::ItemDrop:
            audio->PlayItemDropSE();
            return;
        case BattleSound::Lose:
            audio->PlayLoseSE();
            return;
        case BattleSound::Escape:
            audio->PlayEscapeSE();
            return;
    }
}

void GameBattleEnvironment::HideBanner() {
    AdManager::Instance().HideBanner();
}

void GameBattleEnvironment::AddBlocker() {
    FrontCanvas::AddBlocker();
}

void GameBattleEnvironment::ReduceBlocker() {
    FrontCanvas::ReduceBlocker();
}

bool GameBattleEnvironment::IsTouching() const {
    return TouchUtil::IsTouching();
}

void GameBattleEnvironment::OpenTipsPopup(const std::string& textKey, std::function<void()> onOk) {
    // The key is turned into text here, when the popup opens, so the battle's rules handle keys
    // and no localized strings.
    FrontCanvas::OpenTipsPopup(LocalizedString::Instance().Get(textKey), PopupType::OkOnly, {}, {},
                               std::move(onOk), {}, true);
}

void GameBattleEnvironment::Save() {
    UserData::Instance().Save();
}

}  // namespace quorbit::BattleScene
