#include "dev/DevScenes.h"

#include <fstream>

#include <rapidjson/document.h>

#include "app/SceneLoader.h"
#include "core/AssetPaths.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "ui/UiFactory.h"
#include "ui/front/BackKeyActionRegister.h"
#include "ui/skeleton/SkeletonAssetCache.h"
#include "ui/skeleton/SkeletonExtension.h"

namespace quorbit::dev {
namespace {

engine::Text* Label(engine::Object& parent, const std::string& name, engine::Vec2 size,
                    engine::Vec2 at, const std::string& text, float fontSize = 22) {
    engine::Object* o = UiFactory::Centered(parent, name, size, at);
    return UiFactory::AddLabel(*o, text, fontSize, engine::Color::White(),
                               engine::TextAlign::MiddleCenter, false);
}

// A plain developer button on the engine's own click.
engine::Button* DevButton(engine::Object& parent, const std::string& name, engine::Vec2 size,
                          engine::Vec2 at, const std::string& text) {
    engine::Object* o = UiFactory::Centered(parent, name, size, at);
    UiFactory::AddRect(*o, engine::Color::FromBytes(70, 110, 200), true);
    engine::Object* label = UiFactory::Stretched(*o, "Label");
    UiFactory::AddLabel(*label, text, 20, engine::Color::White(), engine::TextAlign::MiddleCenter,
                        false);
    return o->AddComponent<engine::Button>();
}

engine::Object* Root(engine::Scene& scene, const char* name, View*& view, bool skeleton) {
    engine::Object* root = engine::Object::CreateRoot(name, scene);
    root->AddComponent<DevModel>();
    if (skeleton)
        view = root->AddComponent<SkeletonDebugView>();
    else
        view = root->AddComponent<SandboxView>();
    root->AddComponent<BackKeyActionRegister>();
    if (skeleton)
        root->AddComponent<SkeletonDebugPresenter>();
    else
        root->AddComponent<SandboxPresenter>();
    engine::Object* canvas = engine::Object::CreateRoot("Canvas", scene);
    view->SetUiCanvas(canvas->AddComponent<engine::Canvas>());
    engine::Object* background = UiFactory::Stretched(*canvas, "Background");
    UiFactory::AddRect(*background, engine::Color::FromBytes(40, 44, 60), false);
    return canvas;
}

void BackToTitle() {
    SceneLoader::Instance().TransitionScene("Title");
}

}  // namespace

// ---- sandbox

void SandboxPresenter::SubscribeView() {
    GetView().SetOnPushBackKey(BackToTitle);
}

void BuildSandbox(engine::Scene& scene) {
    View* base = nullptr;
    engine::Object* canvas = Root(scene, "Sandbox", base, false);
    auto* view = static_cast<SandboxView*>(base);
    Label(*canvas, "Title", {500, 50}, {0, 420}, "Sandbox", 30);
    engine::TextStyle style;
    style.fontSize = 56;
    view->Damage = DamageText::Create(*canvas, "DamageText", style, {0, 80}, {400, 90});
    view->Damage->GetText()->SetText("12345");
    view->Damage->GetText()->SetColor(engine::Color::FromBytes(255, 220, 90));
    const engine::Handle<SandboxView> handle(view);
    DevButton(*canvas, "Button", {300, 70}, {0, -120}, "PlayDamageAnimation")
        ->OnClick()
        .AddListener([handle] {
            if (SandboxView* v = handle.GetIfExists())
                v->Damage->PlayDamageAnimation();
        });
    DevButton(*canvas, "BackButton", {200, 60}, {0, -380}, "Back")
        ->OnClick()
        .AddListener(BackToTitle);
}

// ---- skeleton viewer

std::vector<std::string> SkeletonDebugView::CatalogSkeletons() {
    std::vector<std::string> names;
    std::ifstream in(AssetPaths::Root() + "/art/catalog.json");
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    rapidjson::Document document;
    document.Parse(text.c_str(), text.size());
    if (document.HasParseError() || !document.IsObject() || !document.HasMember("skeletons") ||
        !document["skeletons"].IsArray())
        return names;
    for (const auto& entry : document["skeletons"].GetArray()) {
        if (!entry.IsString())
            continue;
        std::string path = entry.GetString();  // "skeletons/monster.json"
        const auto slash = path.rfind('/');
        const auto dot = path.rfind(".json");
        if (dot == std::string::npos)
            continue;
        names.push_back(path.substr(slash == std::string::npos ? 0 : slash + 1,
                                    dot - (slash == std::string::npos ? 0 : slash + 1)));
    }
    return names;
}

void SkeletonDebugView::Init() {
    Skeletons = CatalogSkeletons();
    const auto monster = std::find(Skeletons.begin(), Skeletons.end(), "monster");
    ShowSkeleton(monster == Skeletons.end() ? 0 : static_cast<int>(monster - Skeletons.begin()));
}

void SkeletonDebugView::ShowSkeleton(int index) {
    if (Skeletons.empty() || !Graphic)
        return;
    const int count = static_cast<int>(Skeletons.size());
    SkeletonIndex = ((index % count) + count) % count;
    const std::string& name = Skeletons[static_cast<std::size_t>(SkeletonIndex)];
    SkeletonName->SetText(name);
    try {
        SkeletonAssetCache::Setup(*Graphic, name);
    } catch (const std::exception& error) {
        engine::Log::Warning("skeleton viewer: " + std::string(error.what()));
        return;
    }
    // A skeleton whose default skin shows nothing (the monsters) wears its first skin that
    // has attachments.
    if (engine::Skeleton* skeleton = Graphic->GetSkeleton()) {
        const auto& data = *Graphic->SkeletonDataPointer();
        if (!skeleton->GetSkin() || skeleton->GetSkin()->IsEmpty()) {
            for (const auto& skin : data.Skins()) {
                if (!skin->IsEmpty()) {
                    SkeletonExtension::ChangeSkin(*Graphic, skin);
                    break;
                }
            }
        }
    }
    // The chooser is refilled with this skeleton's animations.
    Animations.clear();
    for (const auto& animation : Graphic->SkeletonDataPointer()->Animations())
        Animations.push_back(animation->Name());
    AnimationIndex = 0;
    ChooseAnimation(0);
    PlayChosen();
}

void SkeletonDebugView::ChooseAnimation(int step) {
    if (Animations.empty()) {
        AnimationName->SetText("N/A");
        return;
    }
    const int count = static_cast<int>(Animations.size());
    AnimationIndex = ((AnimationIndex + step) % count + count) % count;
    AnimationName->SetText(Animations[static_cast<std::size_t>(AnimationIndex)]);
}

void SkeletonDebugView::PlayChosen() {
    if (Animations.empty() || !Graphic || !Graphic->GetAnimationState())
        return;
    Graphic->GetAnimationState()->SetAnimation(
        0, Animations[static_cast<std::size_t>(AnimationIndex)], IsLoop);
}

void SkeletonDebugPresenter::SubscribeView() {
    GetView().SetOnPushBackKey(BackToTitle);
}

void BuildSkeletonDebug(engine::Scene& scene) {
    View* base = nullptr;
    engine::Object* canvas = Root(scene, "SkeletonDebug", base, true);
    auto* view = static_cast<SkeletonDebugView*>(base);
    Label(*canvas, "Title", {500, 50}, {0, 440}, "SkeletonDebug", 30);

    // The stage: drag to move, the wheel to zoom (up to 4 times).
    engine::Object* viewport = UiFactory::Centered(*canvas, "Viewport", {500, 540}, {0, 80});
    UiFactory::AddRect(*viewport, engine::Color::FromBytes(28, 30, 42), true);
    engine::Object* zoomLayer = UiFactory::Centered(*viewport, "ZoomLayer", {500, 540}, {0, 0});
    engine::Object* content = UiFactory::Centered(*zoomLayer, "Content", {500, 540}, {0, 0});
    engine::Object* graphic = UiFactory::Centered(*content, "Skeleton", {10, 10}, {0, -160});
    view->Graphic = graphic->AddComponent<engine::SkeletonGraphic>();
    graphic->Transform().SetLocalScale(1.5f);
    view->Stage = viewport->AddComponent<ScrollZoomInputUI>();
    view->Stage->Setup(&content->Transform(), &zoomLayer->Transform(), &viewport->Transform());
    view->Stage->SetZoomMax(SkeletonDebugView::ZoomMax);

    const engine::Handle<SkeletonDebugView> handle(view);
    const auto on = [handle](auto action) {
        return [handle, action] {
            if (SkeletonDebugView* v = handle.GetIfExists())
                action(*v);
        };
    };
    view->SkeletonName = Label(*canvas, "SkeletonName", {300, 44}, {0, -240}, "");
    DevButton(*canvas, "PrevSkeleton", {70, 50}, {-200, -240}, "<")
        ->OnClick()
        .AddListener(on([](SkeletonDebugView& v) { v.ShowSkeleton(v.SkeletonIndex - 1); }));
    DevButton(*canvas, "NextSkeleton", {70, 50}, {200, -240}, ">")
        ->OnClick()
        .AddListener(on([](SkeletonDebugView& v) { v.ShowSkeleton(v.SkeletonIndex + 1); }));
    view->AnimationName = Label(*canvas, "AnimationName", {300, 44}, {0, -300}, "");
    DevButton(*canvas, "PrevAnimation", {70, 50}, {-200, -300}, "<")
        ->OnClick()
        .AddListener(on([](SkeletonDebugView& v) { v.ChooseAnimation(-1); }));
    DevButton(*canvas, "NextAnimation", {70, 50}, {200, -300}, ">")
        ->OnClick()
        .AddListener(on([](SkeletonDebugView& v) { v.ChooseAnimation(1); }));
    DevButton(*canvas, "PlayButton", {140, 56}, {-160, -370}, "Play")
        ->OnClick()
        .AddListener(on([](SkeletonDebugView& v) { v.PlayChosen(); }));
    engine::Button* loop = DevButton(*canvas, "LoopButton", {140, 56}, {0, -370}, "");
    view->LoopText = loop->GetObject().Children().empty()
                         ? nullptr
                         : loop->GetObject().Children().front()->GetComponent<engine::Text>();
    if (view->LoopText)
        view->LoopText->SetText("Loop: ON");
    loop->OnClick().AddListener(on([](SkeletonDebugView& v) {
        v.IsLoop = !v.IsLoop;
        if (v.LoopText)
            v.LoopText->SetText(v.IsLoop ? "Loop: ON" : "Loop: OFF");
    }));
    DevButton(*canvas, "BackButton", {140, 56}, {160, -370}, "Back")
        ->OnClick()
        .AddListener(BackToTitle);
    DevButton(*canvas, "MirrorButton", {200, 50}, {0, -430}, "Mirror")
        ->OnClick()
        .AddListener(on([](SkeletonDebugView& v) {
            engine::RectTransform& t = v.Graphic->GetObject().Transform();
            const engine::Vec2 s = t.LocalScale();
            t.SetLocalScale(engine::Vec2{-s.x, s.y});
        }));
}

}  // namespace quorbit::dev
