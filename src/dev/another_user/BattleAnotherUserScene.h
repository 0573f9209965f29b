// The battle against another player's avatar, development builds only: the view layer of
// a duel (the player's avatar facing the other player's, their HP bars, floating numbers,
// the message window and the input panel) and the small screen for the other player's
// battle id. Nothing in the game offers either screen and nothing creates another
// player's data: the models and presenters wire nothing, and the "BattleAnotherUser"
// scene's demo drives the view with crafted records and an AnotherUserData.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/SceneBases.h"
#include "engine/core/Handle.h"
#include "engine/core/Scene.h"
#include "engine/skeleton/SkeletonGraphic.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/widgets/InputField.h"
#include "player/AnotherUserData.h"
#include "ui/battle/DamageText.h"
#include "ui/button/VnButton.h"

namespace engine {
class SpriteAtlas;
}

namespace quorbit::BattleAnotherUser {

namespace BattleAnotherUserType {
enum class PlayerState {
    Waiting = 0,
    MovingToAttack = 1,
    Attacking = 2,
    MovingEnemyAppeared = 3,
    WaitingEnemyDefeated = 4,
    MovingToWait = 5,
    PlayerEscaping = 6,
    PlayerDefeated = 7,
    ClearedStage = 8,
};
}  // namespace BattleAnotherUserType

// One exchange; a damage of 0 is a miss.
struct BattleAnotherUserAttackResultData {
    int PlayerAttackDamage = 0;
    int EnemyAttackDamage = 0;
};

class BattleAnotherUserPlayerUI {
public:
    static constexpr float MoveDuration = 0.167f;
    static constexpr float PlayerLoseDuration = 0.175f;

    void Init();
    void UpdatePlayerInfo();
    void OnChangePlayerHp(int hp);
    void MovePlayerSkeleton(float duration, const engine::RectTransform& toTransform,
                            std::function<void()> finishCallback = {});
    void MoveToAttackPos();
    void MoveToWaitPos();
    void PlayLoseAnim();
    void WaitMonsterDefeatedAnim();
    void PlayWaitAnim();
    void ShowPlayerVoiceBalloon();
    void HidePlayerVoiceBalloon();
    void PlayDamageTextAnimation(int damage);

    engine::RectTransform* PlayerSkeletonRoot = nullptr;
    engine::SkeletonGraphic* PlayerSkeleton = nullptr;
    engine::RectTransform* PlayerSkeletonAttackPoint = nullptr;
    engine::RectTransform* PlayerSkeletonWaitPoint = nullptr;
    engine::RectTransform* PlayerSkeletonLosePoint = nullptr;
    engine::Object* PlayerVoiceBalloon = nullptr;
    DamageText* PlayerDamageText = nullptr;
    engine::Image* PlayerHpSlider = nullptr;
    engine::Image* PlayerDamageSlider = nullptr;
    engine::Image* PlayerExpSlider = nullptr;
    engine::Text* PlayerHpText = nullptr;
    engine::Text* PlayerLevelText = nullptr;
    // The panel's own object: the balloon's sequence is bound to it.
    engine::Object* _panel = nullptr;
    std::shared_ptr<engine::Sequence> _playerVoiceBalloonSequence;

private:
    void Play(const char* animation, bool loop);
};

class BattleAnotherUserEnemyUI {
public:
    static constexpr float MoveDuration = 0.167f;

    void OnInitEnemyUserData(const AnotherUserData& data);
    void OnChangeEnemyHp(int hp, int hpMax);
    void MoveToAttackPos();
    void MoveToWaitPos();
    void MoveEnemySkeleton(float duration, const engine::RectTransform& toTransform);
    void PlayDamageTextAnimation(int baseDamage);

    engine::RectTransform* EnemySkeletonRoot = nullptr;
    engine::SkeletonGraphic* EnemySkeleton = nullptr;
    engine::RectTransform* EnemySkeletonAttackPoint = nullptr;
    engine::RectTransform* EnemySkeletonWaitPoint = nullptr;
    engine::Image* EnemyHpSlider = nullptr;
    engine::Image* EnemyDamageSlider = nullptr;
    DamageText* EnemyDamageText = nullptr;
    engine::Text* EnemyNameText = nullptr;

private:
    void Play(const char* animation, bool loop);
};

class BattleAnotherUserMessageWindow {
public:
    void ShowBattleStartText();
    void ShowPlayerLoseText();
    void ShowAttackResultText(const BattleAnotherUserAttackResultData& data);

    engine::Text* UpperText = nullptr;
    engine::Text* LowerText = nullptr;
};

class BattleAnotherUserInputUI {
public:
    void OnChangeIsAutoMode(bool isAutoMode);

    VnButton* AttackButton = nullptr;
    VnButton* EscapeButton = nullptr;
    VnButton* AutoModeToggleButton = nullptr;
    engine::Object* AutoModeOnRoot = nullptr;
    engine::Object* AutoModeOffRoot = nullptr;
};

class BattleAnotherUserModel : public Model {
public:
    static constexpr const char* SceneName = "BattleAnotherUser";
    void Init() override {}
    std::string TypeName() const override {
        return "quorbit::BattleAnotherUser::BattleAnotherUserModel";
    }
};

class BattleAnotherUserView : public View {
public:
    void Init() override;
    void OnChangePlayerState(BattleAnotherUserType::PlayerState state);
    void OnAttackFinished(const BattleAnotherUserAttackResultData& data);

    engine::Image* Background = nullptr;
    std::shared_ptr<engine::SpriteAtlas> StageBgSpriteAtlas;
    BattleAnotherUserPlayerUI PlayerUI;
    BattleAnotherUserEnemyUI EnemyUI;
    BattleAnotherUserInputUI InputUI;
    BattleAnotherUserMessageWindow MessageWindow;

    std::string TypeName() const override {
        return "quorbit::BattleAnotherUser::BattleAnotherUserView";
    }
};

class BattleAnotherUserPresenter : public Presenter<BattleAnotherUserModel, BattleAnotherUserView> {
protected:
    void Init() override {}
    void SubscribeModel() override {}
    void SubscribeView() override {}
};

// The demo of the developer scene: the other player's data and a round of crafted
// exchanges, played on the view's own operations by the input panel's buttons (attack:
// the next exchange; escape: the loss; auto: the toggle). Back returns to the title.
class BattleAnotherUserDemo : public engine::Component {
public:
    static AnotherUserData CraftedRival();
    static const std::vector<BattleAnotherUserAttackResultData>& CraftedExchanges();

    void Bind(BattleAnotherUserView& view);
    // The next crafted exchange: to the attack point, the result, back to wait.
    void PlayNextExchange();
    void Lose();

    std::string TypeName() const override { return "quorbit::BattleAnotherUser::Demo"; }

    // The view the demo binds on its first frame.
    engine::Handle<BattleAnotherUserView> _viewToBind;

protected:
    void Update() override;

private:
    engine::Handle<BattleAnotherUserView> _view;
    std::size_t _next = 0;
    int _playerHp = 0;
    int _enemyHp = 0;
    bool _isAutoMode = false;
};

// The battle id input: Cancel closes the screen; OK is not bound (nothing takes an id).
class InputBattleUserIdModel : public Model {
public:
    static constexpr const char* SceneName = "InputBattleUserId";
    void Init() override {}
    void OnCancel() { UnloadScene(); }
    std::string TypeName() const override {
        return "quorbit::BattleAnotherUser::InputBattleUserIdModel";
    }
};

class InputBattleUserIdView : public View {
public:
    void Init() override;

    VnButton* OkButton = nullptr;
    VnButton* CancelButton = nullptr;
    engine::InputField* BattleUserIdInputField = nullptr;

    std::string TypeName() const override {
        return "quorbit::BattleAnotherUser::InputBattleUserIdView";
    }
};

class InputBattleUserIdPresenter : public Presenter<InputBattleUserIdModel, InputBattleUserIdView> {
protected:
    void Init() override {}
    void SubscribeModel() override {}
    void SubscribeView() override;
};

void Build(engine::Scene& scene);
void BuildInputBattleUserId(engine::Scene& scene);

}  // namespace quorbit::BattleAnotherUser
