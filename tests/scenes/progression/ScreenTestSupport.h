// Shared pieces of the progression screens' windowless tests: the open popups of the top
// scene, their texts, the toasts on the front canvas.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "support/UiTestWorld.h"
#include "ui/button/VnButton.h"
#include "ui/front/FrontCanvas.h"
#include "ui/message/MessageUi.h"
#include "ui/popup/CommonPopup.h"
#include "ui/popup/PopupBase.h"
#include "ui/popup/TipsPopup.h"

namespace quorbit::test {

template <class T>
std::vector<T*> LiveComponents(engine::Scene& scene) {
    std::vector<T*> all, live;
    for (const auto& root : scene.RootObjects())
        root->GetComponentsInChildren(all);
    for (T* c : all)
        if (!c->GetObject().IsDestroyRequested() && c->GetObject().ActiveInHierarchy())
            live.push_back(c);
    return live;
}

// A real tap on the button's centre.
inline void Tap(testing::UiTestWorld& world, VnButton& button) {
    world.Tap(button.Transform().WorldRect().Center());
}

// The open popups of the top scene, newest last.
inline std::vector<PopupBase*> OpenPopups(const testing::UiTestWorld& world) {
    engine::Scene* top = world.Top();
    return top ? LiveComponents<PopupBase>(*top) : std::vector<PopupBase*>{};
}

// The body of the newest popup, "(none)" without one.
inline std::string NewestPopupBody(const testing::UiTestWorld& world) {
    const auto popups = OpenPopups(world);
    if (popups.empty())
        return "(none)";
    if (auto* tips = dynamic_cast<TipsPopup*>(popups.back()))
        return tips->TipsText()->GetText();
    if (auto* message = dynamic_cast<CommonPopup*>(popups.back()))
        return message->BodyText()->GetText();
    return "(other)";
}

// The texts of the toasts on the front canvas now.
inline std::vector<std::string> Toasts() {
    std::vector<std::string> texts;
    FrontCanvas* front = FrontCanvas::Instance();
    if (!front)
        return texts;
    std::vector<MessageUi*> all;
    front->GetObject().GetComponentsInChildren(all);
    for (MessageUi* m : all)
        if (!m->GetObject().IsDestroyRequested() && m->MessageText())
            texts.push_back(m->MessageText()->GetText());
    return texts;
}

inline bool HasToast(const std::string& text) {
    for (const auto& t : Toasts())
        if (t == text)
            return true;
    return false;
}

}  // namespace quorbit::test
