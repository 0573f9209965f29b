#include "scenes/progression/title/TitleScene.h"

#include "data/text/LocalizedString.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "services/AppUtil.h"

namespace quorbit::TitleScene {

void TitlePresenter::SubscribeView() { GetView().SetOnPushBackKey([] { AppUtil::Quit(); }); }

void Build(engine::Scene& scene) {
    engine::Object* root = engine::Object::CreateRoot("TitleScene", scene);
    root->AddComponent<TitleModel>();
    auto* view = root->AddComponent<TitleView>();
    root->AddComponent<BackKeyActionRegister>();
    root->AddComponent<TitlePresenter>();

    engine::Object* canvasObject = engine::Object::CreateRoot("Canvas", scene);
    auto* canvas = canvasObject->AddComponent<engine::Canvas>();
    view->SetUiCanvas(canvas);

    engine::Object* background = engine::Object::Create("Background", canvasObject);
    background->Transform().StretchToParent();
    background->AddComponent<engine::Image>()->SetColor(engine::Color::FromBytes(36, 52, 96));

    auto makeLabel = [&](const char* name, const char* text, float size, float y) {
        engine::Object* o = engine::Object::Create(name, canvasObject);
        o->Transform().SetAnchors({0, 0.5f}, {1, 0.5f});
        o->Transform().SetSizeDelta({-40, size * 1.6f});
        o->Transform().SetAnchoredPosition({0, y});
        auto* label = o->AddComponent<engine::Text>();
        engine::TextStyle style;
        style.fontSize = size;
        style.align = engine::TextAlign::MiddleCenter;
        style.wrap = false;
        label->SetStyle(style);
        label->SetText(text);
        label->SetRaycastTarget(false);
        return label;
    };
    view->japaneseLogo = makeLabel("JapaneseLogo", "クオービット", 64, 60);
    view->englishLogo = makeLabel("EnglishLogo", "quorbit", 44, -20);
    view->tapToStart = makeLabel("TapToStart", "", 30, -300);
    view->tapToStart->SetText(LocalizedString::Instance().Get("title_tap_to_start"));
}

}  // namespace quorbit::TitleScene
