// The title screen. For now it shows the game's name in Japanese and English; the back
// key quits from here.
#pragma once

#include "app/SceneBases.h"
#include "engine/core/Scene.h"
#include "engine/ui/Text.h"

namespace quorbit::TitleScene {

class TitleModel : public Model {
public:
    void Init() override {}
};

class TitleView : public View {
public:
    void Init() override {}
    engine::Text* japaneseLogo = nullptr;
    engine::Text* englishLogo = nullptr;
    engine::Text* tapToStart = nullptr;
};

class TitlePresenter : public Presenter<TitleModel, TitleView> {
protected:
    void Init() override {}
    void SubscribeModel() override {}
    void SubscribeView() override;
};

// Builds the scene's objects.
void Build(engine::Scene& scene);

}  // namespace quorbit::TitleScene
