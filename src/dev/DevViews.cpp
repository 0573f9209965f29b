/*
 * Registers the developer scenes with the runtime and drives a floating debug button from F12. A
 * single handle to the button's root is shared by the toggle and the shown-check: a press with no
 * live root creates the button, and a press with one flips it between active and inactive.
 */
#include "dev/DevViews.h"

#include "dev/DebugUI.h"
#include "dev/DevScenes.h"
#include "dev/another_user/BattleAnotherUserScene.h"
#include "dev/challenge_sandbox/ChallengeSandboxScene.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/EventSystem.h"
#include "ui/front/FrontCanvas.h"

namespace quorbit::dev {
namespace {

// A function-local static, constructed on first use; returned by reference because the toggle
// assigns through it.
engine::Handle<engine::Object>& FloatingRoot() {
    static engine::Handle<engine::Object> root;
    return root;
}

}  // namespace

void DevViews::Install() {
    auto& runtime = engine::Runtime::Instance();
    runtime.Scenes().Register("SkeletonDebug", BuildSkeletonDebug);
    runtime.Scenes().Register("Sandbox", BuildSandbox);
    runtime.Scenes().Register(ChallengeSandboxScene::ChallengeSandboxModel::SceneName,
                              ChallengeSandboxScene::Build);
    runtime.Scenes().Register(BattleAnotherUser::BattleAnotherUserModel::SceneName,
                              BattleAnotherUser::Build);
    runtime.Scenes().Register(BattleAnotherUser::InputBattleUserIdModel::SceneName,
                              BattleAnotherUser::BuildInputBattleUserId);
    runtime.Events().OnFunctionKey = [](const std::string& key) {
        if (key == "F12")
            ToggleFloatingButton();
    };
}

void DevViews::ToggleFloatingButton() {
    FrontCanvas* front = FrontCanvas::Instance();
    if (!front)
        return;
    engine::Object* root = FloatingRoot().Get();
    if (!root) {
        DebugFloatingButton* button = DebugFloatingButton::Create(front->OverlayRoot());
        // Keeps the button's parent, so the SetActive below covers everything under that root.
        FloatingRoot() = button->GetObject().Parent();
        return;  // made shown
    }
    root->SetActive(!root->ActiveSelf());
}

bool DevViews::IsFloatingButtonShown() {
    engine::Object* root = FloatingRoot().Get();
    // Tests the whole hierarchy, not just the flag the toggle flips: an inactive ancestor also
    // makes this false.
    return root && root->ActiveInHierarchy();
}

}  // namespace quorbit::dev
