/*
 * Forwards the challenge models' requests to the game's singletons, the front canvas and the
 * owning model. Scene loads that need arguments pass SceneLoader a callback, which receives the
 * new scene's model, casts it to the expected type and calls its InitInfo. Notifications to
 * screens below a popup use the same kind of cast on the models that SceneLoader visits. The only
 * state held here is the owner pointer; the confirmed marks of the tips live in UserData.
 */
#include "scenes/challenge/GameChallengeEnvironment.h"

#include <string>

#include "app/SceneLoader.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Exception.h"
#include "player/UserData.h"
#include "scenes/challenge/battle/ChallengeBattleModel.h"
#include "scenes/challenge/battle/PointRushResultPopup.h"
#include "scenes/challenge/result/ChallengeBattleResultModel.h"
#include "scenes/common/ScreenParts.h"
#include "services/audio/AudioManager.h"
#include "services_ui/ads/AdManager.h"
#include "services_ui/model/ModelServices.h"
#include "ui/front/FrontCanvas.h"
#include "ui/popup/TwoOptionPopup.h"
#include "ui/util/TouchUtil.h"

namespace quorbit {

// LoadScene hands these texts to SceneLoader as scene names, so editing one changes which scene is
// requested. The headless environment uses them for its descriptions too.
const char* ChallengeSceneNameText(ChallengeSceneName scene) {
    switch (scene) {
        case ChallengeSceneName::Home:
            return "Home";
        case ChallengeSceneName::ChallengeTop:
            return "ChallengeTop";
        case ChallengeSceneName::ChallengeTradeShop:
            return "ChallengeTradeShop";
        case ChallengeSceneName::ChallengeAbilityShop:
            return "ChallengeAbilityShop";
        case ChallengeSceneName::ChallengeRecoverStamina:
            return "ChallengeRecoverStamina";
        case ChallengeSceneName::ChallengeBattleInventory:
            return "ChallengeBattleInventory";
        case ChallengeSceneName::ChallengeBattleBonusShop:
            return "ChallengeBattleBonusShop";
    }
    // Reached only by a value that is none of the enumerators. The switch has no default case,
    // which lets a compiler warn when a new scene is not handled.
    return "?";
}

void GameChallengeEnvironment::LoadScene(ChallengeSceneName scene) {
    // Only these two scenes replace what is loaded. A scene name added to the enum is pushed over
    // the current one unless it is listed here.
    const bool single =
        scene == ChallengeSceneName::Home || scene == ChallengeSceneName::ChallengeTop;
    SceneLoader::Instance().TransitionScene(
        ChallengeSceneNameText(scene), {},
        single ? engine::LoadSceneMode::Single : engine::LoadSceneMode::Additive);
}

void GameChallengeEnvironment::TransitionToChallengeBattle(bool isResumed) {
    // Runs after the single load destroyed the hub: it keeps only the flag.
    SceneLoader::Instance().TransitionScene("ChallengeBattle", [isResumed](Model& model) {
        // The callback sees only the base Model. A model of another type stops with an exception
        // rather than starting a run that was never told whether it is resumed.
        auto* run = dynamic_cast<ChallengeBattleScene::ChallengeBattleModel*>(&model);
        if (!run)
            throw engine::InvalidOperationException("The ChallengeBattle scene has another model");
        run->InitInfo(isResumed);
    });
}

void GameChallengeEnvironment::TransitionToChallengeResult(
    const ChallengeBattleResultScene::ResultData& resultData) {
    // The callback captures a copy of the record, since resultData is a reference into the
    // caller's data, which need not exist any more when the scene has loaded.
    SceneLoader::Instance().TransitionScene(
        "ChallengeBattleResult",
        [resultData](Model& model) {
            auto* result =
                dynamic_cast<ChallengeBattleResultScene::ChallengeBattleResultModel*>(&model);
            if (!result) {
                throw engine::InvalidOperationException(
                    "The ChallengeBattleResult scene has another model");
            }
            result->InitInfo(resultData);
        },
        engine::LoadSceneMode::Additive);
}

void GameChallengeEnvironment::AddRedrawChallengeDefaultParameterScene(std::int32_t petId) {
    // The redraw popup's model takes the pet through its InitInfo; it is found by that one
    // operation so the hub does not depend on the pet screens.
    SceneLoader::Instance().TransitionScene(
        "RedrawChallengeDefaultParameter",
        [petId](Model& model) {
            // Unlike the run and result scenes, a model without this operation raises no
            // exception; InitInfo is simply not called.
            if (auto* redraw = dynamic_cast<IChallengeDefaultParameterRedraw*>(&model))
                redraw->InitInfo(petId);
        },
        engine::LoadSceneMode::Additive);
}

void GameChallengeEnvironment::AddStoryScene(const std::string& storyId,
                                             std::function<void()> onFinishStory) {
    _owner->AddStoryScene(storyId, std::move(onFinishStory), false);
}

// Runs call for those visited models that implement the hooks, so without a hub it does nothing.
// The lambda refers to call by reference, which is valid only while this method is running; it
// must not be stored for later.
void GameChallengeEnvironment::NotifyChallengeTop(
    const std::function<void(ChallengeTopModelHooks&)>& call) {
    SceneLoader::Instance().InvokeAllSceneModelCallback([&call](Model& model) {
        if (auto* hub = dynamic_cast<ChallengeTopModelHooks*>(&model))
            call(*hub);
    });
}

// Works as NotifyChallengeTop does, but casts to the concrete run model, so call can use
// everything public on it.
void GameChallengeEnvironment::NotifyChallengeBattle(
    const std::function<void(ChallengeBattleScene::ChallengeBattleModel&)>& call) {
    SceneLoader::Instance().InvokeAllSceneModelCallback([&call](Model& model) {
        if (auto* run = dynamic_cast<ChallengeBattleScene::ChallengeBattleModel*>(&model))
            call(*run);
    });
}

void GameChallengeEnvironment::UnloadTopScene(std::function<void()> afterUnload) {
    SceneLoader::Instance().UnloadTopScene(std::move(afterUnload));
}

// Without an AudioManager the request is dropped silently, so models can ask for music without
// checking first. PlaySound does the same.
void GameChallengeEnvironment::PlayBgm(ChallengeBgm bgm) {
    AudioManager* audio = AudioManager::Instance();
    if (!audio)
        return;
    switch (bgm) {
        case ChallengeBgm::Home:
            audio->PlayHomeBgm();
            return;
        case ChallengeBgm::ChallengeBattle1:
            audio->PlayChallengeBattle1Bgm();
            return;
        case ChallengeBgm::ChallengeBattle2:
            audio->PlayChallengeBattle2Bgm();
            return;
        case ChallengeBgm::ChallengeBattle3:
            audio->PlayChallengeBattle3Bgm();
            return;
    }
}

void GameChallengeEnvironment::PlaySound(ChallengeSound sound) {
    AudioManager* audio = AudioManager::Instance();
    if (!audio)
        return;
    switch (sound) {
        case ChallengeSound::LevelUp:
            audio->PlayLevelUpSE();
            return;
        case ChallengeSound::Recover:
            audio->PlayRecoverSe();
            return;
        case ChallengeSound::Defeat:
            audio->PlayDefeatSE();
            return;
        case ChallengeSound::AttackHit:
            audio->PlayAttackHitSE();
            return;
        case ChallengeSound::Dodge:
            audio->PlayDodgeSe();
            return;
        case ChallengeSound::ShopTradeItem:
            audio->PlayShopTradeItemSE();
            return;
        case ChallengeSound::GainReward:
            // This clip and the challenge clear one are looked up by name when played, so the
            // strings must match the clips' names; the other sounds have their own AudioManager
            // methods.
            audio->PlaySE(audio->FindClip("gain_reward_se"));
            return;
        case ChallengeSound::ChallengeClear:
            audio->PlaySE(audio->FindClip("challenge_clear_se"));
            return;
        case ChallengeSound::Withdraw:
            audio->PlayWithdrawSE();
            return;
    }
}

void GameChallengeEnvironment::OpenMessagePopup(const std::string& body,
                                                std::function<void()> onClose) {
    FrontCanvas::OpenMessagePopup({}, body, {}, {}, std::move(onClose));
}

void GameChallengeEnvironment::OpenConfirmPopup(const std::string& body,
                                                std::function<void()> onOk) {
    FrontCanvas::OpenConfirmPopup({}, body, {}, {}, {}, {}, std::move(onOk));
}

void GameChallengeEnvironment::ShowSuspendOrGiveUpPopup(std::function<void()> onSelectSuspend,
                                                        std::function<void()> onSelectGiveUp) {
    const LocalizedString& text = LocalizedString::Instance();
    auto* popup = FrontCanvas::AddObjectToForefrontInScene<TwoOptionPopup>(&TwoOptionPopup::Create);
    // Neither choice closes the popup: the scene load takes it away with the screen.
    popup->Init(text.Get("cb_suspend_title"), text.Get("cb_suspend_body"), {},
                text.Get("cb_suspend_button"), text.Get("cb_give_up_button"),
                std::move(onSelectSuspend), [onSelectGiveUp = std::move(onSelectGiveUp)] {
                    // The lambda keeps its own onSelectGiveUp and gives the confirmation a copy.
                    // If the player cancels the confirmation and chooses give up again, the
                    // callback is therefore still there to pass on.
                    FrontCanvas::OpenConfirmPopup(
                        {}, LocalizedString::Instance().Get("ct_give_up_confirm_body"), {}, {}, {},
                        {}, onSelectGiveUp);
                });
}

void GameChallengeEnvironment::ShowPointRushResultPopup(std::int32_t level,
                                                        std::int32_t continuedCount,
                                                        std::int32_t gainedPoint,
                                                        std::function<void()> onOk) {
    ChallengeBattleScene::PointRushResultPopup::Open(level, continuedCount, gainedPoint,
                                                     std::move(onOk));
}

// Asks for the tip unconditionally; the confirmed mark is neither checked nor set here. Callers
// that want a tip shown once use ShowAdditionalTutorialIfUnconfirmed.
void GameChallengeEnvironment::ShowAdditionalTutorial(std::int32_t type) {
    _owner->ShowAdditionalTutorial(type);
}

// The order is check, mark, save, then schedule the display. Because the mark is set at once, a
// second call for the same type before the first frame finds it confirmed and returns, so the tip
// is not scheduled twice.
void GameChallengeEnvironment::ShowAdditionalTutorialIfUnconfirmed(std::int32_t type,
                                                                   bool withLocalSave) {
    UserData& user = UserData::Instance();
    if (user.AdditionalTutorialData().HasConfirmed(type))
        return;
    // Read from now on: the run saves its progress right after asking for its tips, and
    // that save must carry them, or a run resumed from it shows them again. (They are
    // only put on screen a frame later.)
    user.AdditionalTutorialData().AddConfirmedTutorial(type);
    // Has to follow the mark, or the save would lack it. Without withLocalSave the mark is only
    // set in the user data, and writing it is left to a later save.
    if (withLocalSave)
        Save();
    // A screen's first tips wait for its first drawn frame, so their blur shows the screen
    // itself rather than the one before it.
    ModelServices* owner = _owner;
    // The lambda captures the owner pointer and not this, so it does not depend on the environment
    // object still existing when it runs. It does depend on the owner.
    ScreenParts::AfterFirstFrame(*owner, [owner, type] { owner->ShowAdditionalTutorial(type); });
}

bool GameChallengeEnvironment::IsTouching() const {
    return TouchUtil::IsTouching();
}

// The outcome comes back only through the two callbacks, which are moved into the manager together
// with a reference to the owner; nothing is returned to the caller.
void GameChallengeEnvironment::ShowRewardedAd(std::function<void()> onComplete, OnAdFail onFail) {
    AdManager::Instance().ShowRewardedAd(*_owner, std::move(onComplete), std::move(onFail));
}

void GameChallengeEnvironment::SendAllToLeaderboard() {
    UserData::Instance().SendAllToLeaderboard();
}

void GameChallengeEnvironment::Save() {
    UserData::Instance().Save();
}

}  // namespace quorbit
