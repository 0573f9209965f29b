/*
 * Builds two developer scenes in code: a sandbox that plays a damage number's animation, and a
 * skeleton viewer with choosers, sliders and a stage to move and zoom. Root makes the objects both
 * share, and each builder then fills the fields of its view and connects the controls through
 * handles. In the viewer, choosing a skeleton refills the animation list and plays its first
 * entry. Slider handlers change the view's state or the graphic, and Update writes most read-outs
 * from there; the time read-out is written by its own slider.
 */
#include "dev/DevScenes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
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
    // The loop button in BuildSkeletonDebug finds its text through the button's first child, so no
    // other child should be added before this one.
    engine::Object* label = UiFactory::Stretched(*o, "Label");
    UiFactory::AddLabel(*label, text, 20, engine::Color::White(), engine::TextAlign::MiddleCenter,
                        false);
    return o->AddComponent<engine::Button>();
}

// A plain developer slider 0..1: a track, a fill and a handle, its name on the left and
// its read-out on the right.
engine::Slider* DevSlider(engine::Object& parent, const std::string& name, engine::Vec2 at,
                          const std::string& caption, engine::Text** readOut) {
    // The parts are placed around the track's centre. At x = -40 the caption covers -250..-150,
    // the track -140..60 and the read-out 70..250. The read-out's address is written without a
    // test, so it must not be null.
    Label(parent, name + "Caption", {100, 36}, {at.x - 160, at.y}, caption, 18);
    engine::Object* o = UiFactory::Centered(parent, name, {200, 24}, at);
    UiFactory::AddRect(*o, engine::Color::FromBytes(28, 30, 42), true);
    engine::Object* fillArea = UiFactory::Stretched(*o, "FillArea", 2, 2, 2, 2);
    engine::Object* fill = UiFactory::Stretched(*fillArea, "Fill");
    UiFactory::AddRect(*fill, engine::Color::FromBytes(70, 110, 200), false);
    engine::Object* handle = UiFactory::Centered(*o, "Handle", {14, 34}, {0, 0});
    UiFactory::AddRect(*handle, engine::Color::White(), false);
    auto* slider = o->AddComponent<engine::Slider>();
    slider->SetFillRect(fill);
    slider->SetHandleRect(handle);
    *readOut = Label(parent, name + "Value", {180, 36}, {at.x + 200, at.y}, "", 18);
    return slider;
}

// A figure as the read-outs show it: at most three decimals, no trailing zeros.
std::string Figure(float value) {
    // Zeros are stripped only while a dot remains: 1.5 goes from "1.500" to "1.5", and 10 goes
    // from "10.000" to "10", not "1". Text without a dot, such as "inf", is left alone.
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", static_cast<double>(value));
    std::string out = text;
    while (out.find('.') != std::string::npos && (out.back() == '0' || out.back() == '.')) {
        const bool dot = out.back() == '.';
        out.pop_back();
        if (dot)
            break;
    }
    // A tiny negative value such as -0.0001 prints as "-0.000" and is stripped to "-0"; the sign
    // would only confuse.
    return out == "-0" ? "0" : out;
}

// The finite test has to come first, because clamp lets NaN through. An infinite value also
// becomes 0, not 1.
float Unit(float v) {
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

// Returns the canvas, on which the builder places its controls, and hands the view back through
// the reference. The flag picks view and presenter as a pair, and the builders' static_cast relies
// on it. The model and the view are attached before the presenter, which reaches its view through
// GetView.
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
    // The back key and the Back button share one function, so both leave the scene in the same
    // way.
    GetView().SetOnPushBackKey(BackToTitle);
}

void BuildSandbox(engine::Scene& scene) {
    View* base = nullptr;
    engine::Object* canvas = Root(scene, "Sandbox", base, false);
    // Valid because Root was called with false and so made a SandboxView.
    auto* view = static_cast<SandboxView*>(base);
    Label(*canvas, "Title", {500, 50}, {0, 420}, "Sandbox", 30);
    engine::TextStyle style;
    style.fontSize = 56;
    view->Damage = DamageText::Create(*canvas, "DamageText", style, {0, 80}, {400, 90});
    view->Damage->GetText()->SetText("12345");
    view->Damage->GetText()->SetColor(engine::Color::FromBytes(255, 220, 90));
    // The click goes through a handle, so one that arrives after the view is gone does nothing.
    // Damage is used there without a test, which is why it is set before the button is connected.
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
    // A problem with the catalogue gives an empty list and not an error: a file that cannot be
    // opened reads as empty text, which fails to parse. The viewer then opens with no skeleton.
    std::vector<std::string> names;
    std::ifstream in(AssetPaths::Root() + "/art/catalog.json");
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    rapidjson::Document document;
    document.Parse(text.c_str(), text.size());
    // The order of the tests matters: HasMember may be asked only of an object, and the member may
    // be read only once it is known to exist.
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
        // Keeps what lies between the last slash and ".json". In "skeletons/monster.json" the
        // slash is at 9 and the dot at 17, so 7 characters from 10 give "monster". Without a slash
        // the name starts at 0.
        names.push_back(path.substr(slash == std::string::npos ? 0 : slash + 1,
                                    dot - (slash == std::string::npos ? 0 : slash + 1)));
    }
    return names;
}

void SkeletonDebugView::Init() {
    Skeletons = CatalogSkeletons();
    const auto monster = std::find(Skeletons.begin(), Skeletons.end(), "monster");
    // Must come before the mix is read below, as it loads the skeleton data that holds it. With an
    // empty list, index 0 does no harm: ShowSkeleton returns before using it.
    ShowSkeleton(monster == Skeletons.end() ? 0 : static_cast<int>(monster - Skeletons.begin()));
    // The sliders start where the graphic stands: the skeleton's own mix, speed 1, its size.
    if (Graphic && Graphic->SkeletonDataPointer())
        MixDuration =
            std::clamp(Graphic->SkeletonDataPointer()->DefaultMix(), 0.0f, MixDurationMax);
    // Set without notifying, so that placing the handles does not run the slider handlers and
    // write the values back. Unit keeps a value beyond the slider's range at its end.
    if (MixDurationSlider)
        MixDurationSlider->SetValueWithoutNotify(Unit(MixDuration / MixDurationMax));
    if (TimeScaleSlider)
        TimeScaleSlider->SetValueWithoutNotify(Unit(TimeScale / TimeScaleMax));
    if (SizeScaleSlider && Graphic) {
        // The height is read because the width may be negative after Mirror. The formula below is
        // the reverse of the one in OnSizeScaleSlider, so the handle stands where that size would
        // be chosen.
        const float size = Graphic->GetObject().Transform().LocalScale().y;
        SizeScaleSlider->SetValueWithoutNotify(
            Unit((size - SizeScaleMin) / (SizeScaleMax - SizeScaleMin)));
    }
    // Fills the read-outs now, from the values just settled.
    Update();
}

// The texts are rebuilt from the current state on each call, so handlers and buttons need not
// touch these labels. The animation time is not among them, since it shows the slider's last
// choice and not the running time.
void SkeletonDebugView::Update() {
    if (MixDurationReadOut)
        MixDurationReadOut->SetText(MixDurationText());
    if (TimeScaleReadOut)
        TimeScaleReadOut->SetText(TimeScaleText());
    if (SizeReadOut)
        SizeReadOut->SetText(SizeText());
    if (AnimStateReadOut)
        AnimStateReadOut->SetText(StateText());
}

std::string SkeletonDebugView::TimeScaleText() const {
    return "TimeScale: " + Figure(TimeScale);
}

std::string SkeletonDebugView::MixDurationText() const {
    return "MixDuration: " + Figure(MixDuration);
}

std::string SkeletonDebugView::SizeText() const {
    return "Size: " + Figure(Graphic ? Graphic->GetObject().Transform().LocalScale().y : 0);
}

std::string SkeletonDebugView::StateText() const {
    // Track 0 is the one PlayChosen plays on, so its entry is the one reported. Without a graphic,
    // a state or an entry, both lines read "N/A".
    const auto entry = Graphic && Graphic->GetAnimationState()
                           ? Graphic->GetAnimationState()->GetCurrent(0)
                           : nullptr;
    const std::string name = entry ? entry->Name() : "N/A";
    const std::string state = !entry ? "N/A" : entry->IsComplete() ? "Complete" : "Playing";
    return "アニメーション名: " + name + "\n状態: " + state;
}

// The value is only stored here; PlayChosen gives it to the next animation it starts. The speed
// slider, by contrast, acts on the graphic at once.
void SkeletonDebugView::OnMixDurationSlider(float v) {
    MixDuration = MixDurationMax * Unit(v);
}

void SkeletonDebugView::OnTimeScaleSlider(float v) {
    TimeScale = TimeScaleMax * Unit(v);
    if (Graphic)
        Graphic->SetTimeScale(TimeScale);
}

void SkeletonDebugView::OnSizeScaleSlider(float v) {
    if (!Graphic)
        return;
    const float size = SizeScaleMin + (SizeScaleMax - SizeScaleMin) * Unit(v);
    engine::RectTransform& t = Graphic->GetObject().Transform();
    // The sign of the width is kept, so a mirrored skeleton stays mirrored: at scale (-1.5, 1.5),
    // a new size of 2 gives (-2, 2).
    t.SetLocalScale(engine::Vec2{t.LocalScale().x < 0 ? -size : size, size});
}

void SkeletonDebugView::OnAnimationTimeSlider(float v) {
    if (!Graphic || !Graphic->GetAnimationState())
        return;
    const auto entry = Graphic->GetAnimationState()->GetCurrent(0);
    if (!entry)
        return;
    // The animation stops at the chosen time, so it can be looked at frame by frame.
    entry->SetTimeScale(0);
    // Without looping, the right end of the slider stands for the end of the animation and not for
    // the start of another round.
    entry->SetLoop(false);
    // For an animation of 2 seconds, the slider's middle gives time 1 and the text "Time:1".
    const float time = Unit(v) * entry->Duration();
    entry->SetTrackTime(time);
    // A step of zero seconds applies the pose at the chosen time without moving on from it.
    Graphic->Update(0);
    if (AnimationTimeReadOut)
        AnimationTimeReadOut->SetText("Time:" + Figure(time));
}

void SkeletonDebugView::ShowSkeleton(int index) {
    if (Skeletons.empty() || !Graphic)
        return;
    const int count = static_cast<int>(Skeletons.size());
    // The remainder keeps the sign in C++, hence the added count. With 5 skeletons, -1 becomes 4
    // and 5 becomes 0, so callers may pass the index plus or minus one unchecked.
    SkeletonIndex = ((index % count) + count) % count;
    const std::string& name = Skeletons[static_cast<std::size_t>(SkeletonIndex)];
    SkeletonName->SetText(name);
    try {
        SkeletonAssetCache::Setup(*Graphic, name);
    } catch (const std::exception& error) {
        // A skeleton that fails to load is logged and the viewer goes on. The index has already
        // moved, so the next press of the same arrow steps past it.
        engine::Log::Warning("skeleton viewer: " + std::string(error.what()));
        return;
    }
    // A skeleton whose default skin shows nothing (the monsters) wears its first skin that
    // has attachments.
    if (engine::Skeleton* skeleton = Graphic->GetSkeleton()) {
        const auto& data = *Graphic->SkeletonDataPointer();
        if (!skeleton->GetSkin() || skeleton->GetSkin()->IsEmpty()) {
            // Skins are tried in the order of the data. If all are empty, the skeleton keeps the
            // skin it has.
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
    // The old index could lie beyond the end of the new list, so it goes back to the start. A step
    // of 0 then just writes the name.
    AnimationIndex = 0;
    ChooseAnimation(0);
    PlayChosen();
}

// Selects an animation and shows its name; what is playing goes on until PlayChosen is called.
// From the first of 3, a step of -1 gives (-1 + 3) % 3 = 2, the last.
void SkeletonDebugView::ChooseAnimation(int step) {
    // Returning here also keeps the remainder below from dividing by zero.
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
    // The loop flag is read at this moment, so switching the loop button changes nothing until the
    // next play. Playing also replaces an entry that the time slider had stopped.
    const auto entry = Graphic->GetAnimationState()->SetAnimation(
        0, Animations[static_cast<std::size_t>(AnimationIndex)], IsLoop);
    if (entry)
        entry->SetMixDuration(MixDuration);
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
    engine::Object* viewport = UiFactory::Centered(*canvas, "Viewport", {500, 420}, {0, 190});
    UiFactory::AddRect(*viewport, engine::Color::FromBytes(28, 30, 42), true);
    // The stage gets its own layers for content and zoom, between the fixed viewport and the
    // skeleton. Size and Mirror scale the graphic itself, so they do not disturb the stage's
    // transforms.
    engine::Object* zoomLayer = UiFactory::Centered(*viewport, "ZoomLayer", {500, 420}, {0, 0});
    engine::Object* content = UiFactory::Centered(*zoomLayer, "Content", {500, 420}, {0, 0});
    // The origin lies 140 below the centre of a viewport 420 high, which leaves 70 beneath it.
    engine::Object* graphic = UiFactory::Centered(*content, "Skeleton", {10, 10}, {0, -140});
    view->Graphic = graphic->AddComponent<engine::SkeletonGraphic>();
    // Init reads this scale back to place the Size slider, so the starting size is set in this one
    // place.
    graphic->Transform().SetLocalScale(1.5f);
    view->Stage = viewport->AddComponent<ScrollZoomInputUI>();
    view->Stage->Setup(&content->Transform(), &zoomLayer->Transform(), &viewport->Transform());
    view->Stage->SetZoomMax(SkeletonDebugView::ZoomMax);

    const engine::Handle<SkeletonDebugView> handle(view);
    // Wraps an action on the view as a click listener. The handle is copied into each listener and
    // looked up on each click, so a listener that outlives the view does nothing.
    const auto on = [handle](auto action) {
        return [handle, action] {
            if (SkeletonDebugView* v = handle.GetIfExists())
                action(*v);
        };
    };
    // ShowSkeleton and ChooseAnimation write to the name labels without testing them, so both must
    // be set before the view's Init runs with a graphic.
    view->SkeletonName = Label(*canvas, "SkeletonName", {300, 44}, {0, -50}, "");
    DevButton(*canvas, "PrevSkeleton", {70, 46}, {-200, -50}, "<")
        ->OnClick()
        .AddListener(on([](SkeletonDebugView& v) { v.ShowSkeleton(v.SkeletonIndex - 1); }));
    DevButton(*canvas, "NextSkeleton", {70, 46}, {200, -50}, ">")
        ->OnClick()
        .AddListener(on([](SkeletonDebugView& v) { v.ShowSkeleton(v.SkeletonIndex + 1); }));
    view->AnimationName = Label(*canvas, "AnimationName", {300, 44}, {0, -104}, "");
    DevButton(*canvas, "PrevAnimation", {70, 46}, {-200, -104}, "<")
        ->OnClick()
        .AddListener(on([](SkeletonDebugView& v) { v.ChooseAnimation(-1); }));
    DevButton(*canvas, "NextAnimation", {70, 46}, {200, -104}, ">")
        ->OnClick()
        .AddListener(on([](SkeletonDebugView& v) { v.ChooseAnimation(1); }));
    // The four buttons of this row are 116 wide and 126 apart, which leaves gaps of 10 and spans
    // -247..247.
    DevButton(*canvas, "PlayButton", {116, 50}, {-189, -162}, "Play")
        ->OnClick()
        .AddListener(on([](SkeletonDebugView& v) { v.PlayChosen(); }));
    engine::Button* loop = DevButton(*canvas, "LoopButton", {116, 50}, {-63, -162}, "");
    view->LoopText = loop->GetObject().Children().empty()
                         ? nullptr
                         : loop->GetObject().Children().front()->GetComponent<engine::Text>();
    // This first text is fixed, so it has to agree with the value IsLoop starts with; later texts
    // are taken from the flag.
    if (view->LoopText)
        view->LoopText->SetText("Loop: ON");
    loop->OnClick().AddListener(on([](SkeletonDebugView& v) {
        v.IsLoop = !v.IsLoop;
        if (v.LoopText)
            v.LoopText->SetText(v.IsLoop ? "Loop: ON" : "Loop: OFF");
    }));
    DevButton(*canvas, "MirrorButton", {116, 50}, {63, -162}, "Mirror")
        ->OnClick()
        .AddListener(on([](SkeletonDebugView& v) {
            engine::RectTransform& t = v.Graphic->GetObject().Transform();
            // Changing the sign of the width alone flips the skeleton in place, and a second press
            // restores it.
            const engine::Vec2 s = t.LocalScale();
            t.SetLocalScale(engine::Vec2{-s.x, s.y});
        }));
    DevButton(*canvas, "BackButton", {116, 50}, {189, -162}, "Back")
        ->OnClick()
        .AddListener(BackToTitle);

    view->MixDurationSlider =
        DevSlider(*canvas, "_mixDurationSlider", {-40, -220}, "Mix", &view->MixDurationReadOut);
    view->TimeScaleSlider =
        DevSlider(*canvas, "_timeScaleSlider", {-40, -268}, "Speed", &view->TimeScaleReadOut);
    view->SizeScaleSlider =
        DevSlider(*canvas, "_sizeScaleSlider", {-40, -316}, "Size", &view->SizeReadOut);
    view->AnimationTimeSlider = DevSlider(*canvas, "_animationTimeSlider", {-40, -364}, "Time",
                                          &view->AnimationTimeReadOut);
    // Update does not write this label, so it needs a first text; it stays until the time slider
    // is moved.
    view->AnimationTimeReadOut->SetText("Time:-");
    // Turns a handler method into a slider callback with the same check as the buttons: the view
    // is looked up on each change and skipped once it is gone.
    const auto slide = [handle](void (SkeletonDebugView::*handler)(float)) {
        return [handle, handler](float v) {
            if (SkeletonDebugView* view = handle.GetIfExists())
                (view->*handler)(v);
        };
    };
    view->MixDurationSlider->OnValueChanged = slide(&SkeletonDebugView::OnMixDurationSlider);
    view->TimeScaleSlider->OnValueChanged = slide(&SkeletonDebugView::OnTimeScaleSlider);
    view->SizeScaleSlider->OnValueChanged = slide(&SkeletonDebugView::OnSizeScaleSlider);
    view->AnimationTimeSlider->OnValueChanged = slide(&SkeletonDebugView::OnAnimationTimeSlider);
    engine::Object* state = UiFactory::Centered(*canvas, "_animStateText", {500, 64}, {0, -426});
    view->AnimStateReadOut = UiFactory::AddLabel(*state, "", 20, engine::Color::White(),
                                                 engine::TextAlign::MiddleCenter, true);
}

}  // namespace quorbit::dev
