#include "EquipmentTestScene.h"

#include <string>

#include "app/SceneBases.h"
#include "app/SceneLoader.h"
#include "data/master/MasterData.h"
#include "engine/core/Exception.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/ScriptRunner.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "player/ServerTime.h"
#include "player/UserData.h"
#include "player/equipment/EquipmentUtil.h"
#include "player/equipment/UserEquipmentData.h"
#include "scenes/battle/GameBattleEnvironment.h"
#include "scenes/equipment/common/EquipmentUiParts.h"
#include "ui/UiFactory.h"
#include "ui/button/VnButton.h"
#include "ui/front/BackKeyActionRegister.h"
#include "ui/front/FrontCanvas.h"
#include "ui/front/TouchBlockerCounter.h"
#include "ui/popup/PopupBase.h"

namespace quorbit::equipmentdemo {
namespace {

using Line = engine::ScriptRunner::Line;
using Status = engine::ScriptRunner::Status;

class TestModel : public Model {
public:
    void Init() override {}
};
class TestView : public View {
public:
    void Init() override {}
};
class TestPresenter : public Presenter<TestModel, TestView> {
protected:
    void Init() override {}
    void SubscribeModel() override {}
    void SubscribeView() override {}
};

[[noreturn]] void Fail(const Line& line, const std::string& what) {
    throw engine::ScriptFailure("line " + std::to_string(line.number) + ": " + what);
}

std::int64_t Int(const Line& line, std::size_t index) {
    try {
        return std::stoll(line.args.at(index));
    } catch (const std::exception&) {
        Fail(line, "'" + line.args.at(index) + "' is not a whole number");
    }
}

engine::Object* FindNamed(engine::Object& object, const std::string& name) {
    if (object.IsDestroyRequested() || !object.ActiveInHierarchy())
        return nullptr;
    if (object.Name() == name)
        return &object;
    for (const auto& child : object.Children()) {
        if (engine::Object* found = FindNamed(*child, name))
            return found;
    }
    return nullptr;
}

engine::Object* FindInTop(const std::string& name) {
    engine::Scene* top = engine::Runtime::Instance().Scenes().Top();
    if (!top)
        return nullptr;
    for (const auto& root : top->RootObjects()) {
        if (engine::Object* found = FindNamed(*root, name))
            return found;
    }
    return nullptr;
}

TestModel* FirstModel() {
    auto& scenes = engine::Runtime::Instance().Scenes();
    for (std::size_t i = 0; i < scenes.LoadedCount(); ++i) {
        if (auto* model = scenes.LoadedAt(i)->FindRootComponent<TestModel>())
            return model;
    }
    return nullptr;
}

// A press at a point, held for frames, then the release.
Status PressAt(engine::Vec2 at, double holdSeconds, int frame, double& start) {
    if (frame == 0) {
        start = 0;
        engine::Runtime::Instance().Events().Enqueue({engine::InputEventType::PointerDown, at});
        return Status::Continue;
    }
    start += 1.0 / 60.0;
    if (start < holdSeconds)
        return Status::Continue;
    engine::Runtime::Instance().Events().Enqueue({engine::InputEventType::PointerUp, at});
    return Status::Done;
}

}  // namespace

void EquipmentTestScene::Build(engine::Scene& scene) {
    engine::Object* root = engine::Object::CreateRoot("EquipmentTestScene", scene);
    root->AddComponent<TestModel>();
    auto* view = root->AddComponent<TestView>();
    root->AddComponent<BackKeyActionRegister>();
    root->AddComponent<TestPresenter>();
    engine::Object* canvas = engine::Object::CreateRoot("Canvas", scene);
    view->SetUiCanvas(canvas->AddComponent<engine::Canvas>());
    engine::Object* background = UiFactory::Stretched(*canvas, "Background");
    Common::EquipmentUiParts::SkinnedImage(*background, "panel_dark", true, UiPalette::TitleBand);
}

void EquipmentTestScene::RegisterStandIns() {
    auto& scenes = engine::Runtime::Instance().Scenes();
    for (const char* name : {"StageSelect", "Home"}) {
        if (scenes.IsRegistered(name))
            continue;
        scenes.Register(name, [name = std::string(name)](engine::Scene& scene) {
            engine::Object* root = engine::Object::CreateRoot(name + "StandIn", scene);
            root->AddComponent<TestModel>();
            auto* view = root->AddComponent<TestView>();
            root->AddComponent<BackKeyActionRegister>();
            root->AddComponent<TestPresenter>();
            engine::Object* canvas = engine::Object::CreateRoot("Canvas", scene);
            view->SetUiCanvas(canvas->AddComponent<engine::Canvas>());
            engine::Object* background = UiFactory::Stretched(*canvas, "Background");
            Common::EquipmentUiParts::SkinnedImage(*background, "panel_dark", true,
                                                   UiPalette::TitleBand);
            engine::Object* label = UiFactory::Stretched(*canvas, "Name");
            UiFactory::AddLabel(*label, name, 36, engine::Color::White());
        });
    }
}

void EquipmentTestScene::RegisterScriptCommands(engine::ScriptRunner& script) {
    script.Register("give-fixture", 0, [](const Line&, int) {
        UserData& user = UserData::Instance();
        const std::int64_t m =
            MasterData::Instance().General().required_coin_multiplier_for_grow_base_level;
        // As after a login (the missions of an enhancement read the game clock).
        ServerTime::Instance().SetServerTime(1700000000);
        user.SetHasFinishedInitialTutorial(true);
        if (!user.EquipmentData().HasEquipment(20011))
            user.EquipmentData().AddOrUpdateEquipment(NewEquipmentData(20011, 8, 0, 90, {}));
        user.ChangeCoinCount(15 * m + 7 - user.Coin());
        user.ItemData().ChangeCount(20004, 9 - user.ItemData().GetItemCount(20004));
        user.Save();
        return Status::Done;
    });
    script.Register("set-item", 2, [](const Line& line, int) {
        UserItemData& items = UserData::Instance().ItemData();
        const auto id = static_cast<std::int32_t>(Int(line, 0));
        items.ChangeCount(id, Int(line, 1) - items.GetItemCount(id));
        return Status::Done;
    });
    // A weapon of the stage drawn as the battle bonus draws it, owned first so that it is
    // a duplicate, then the bonus's way into the choice.
    script.Register("start-choose-equipment", 1, [](const Line& line, int) {
        const auto stageId = static_cast<std::int32_t>(Int(line, 0));
        const NewEquipmentData drawn =
            EquipmentUtil::CreateNewEquipmentData(EquipmentPosition::Weapon, stageId);
        UserEquipmentData& equipment = UserData::Instance().EquipmentData();
        if (!equipment.HasEquipment(drawn.EquipmentId()))
            equipment.AddOrUpdateEquipment(NewEquipmentData(drawn.EquipmentId(), 10, 0, 90, {}));
        BattleScene::GameBattleEnvironment::Instance().TransitionToChooseEquipment(drawn, stageId);
        return Status::Done;
    });
    script.Register("expect-coins", 1, [](const Line& line, int) {
        if (UserData::Instance().Coin() != Int(line, 0))
            Fail(line, "the coins are " + std::to_string(UserData::Instance().Coin()));
        return Status::Done;
    });
    script.Register("open-enhancement", 1, [](const Line& line, int) {
        TestModel* model = FirstModel();
        if (!model)
            Fail(line, "the test screen is not loaded");
        model->AddEnhancementScene(static_cast<std::int32_t>(Int(line, 0)));
        return Status::Done;
    });
    script.Register("press-button", 2, [start = 0.0](const Line& line, int frame) mutable {
        static engine::Vec2 at;
        if (frame == 0) {
            engine::Object* found = FindInTop(line.args[0]);
            auto* button = found ? found->GetComponent<VnButton>() : nullptr;
            if (!button)
                Fail(line, "the top scene has no live button " + line.args[0]);
            at = button->Transform().WorldRect().Center();
        }
        return PressAt(at, std::stod(line.args[1]), frame, start);
    });
    script.Register("press-popup", 1, [start = 0.0](const Line& line, int frame) mutable {
        static engine::Vec2 at;
        if (frame == 0) {
            engine::Scene* top = engine::Runtime::Instance().Scenes().Top();
            PopupBase* newest = nullptr;
            for (const auto& root : top->RootObjects()) {
                for (PopupBase* popup : root->GetComponentsInChildren<PopupBase>()) {
                    if (!popup->GetObject().IsDestroyRequested())
                        newest = popup;
                }
            }
            VnButton* button = !newest                    ? nullptr
                               : line.args[0] == "ok"     ? newest->OkButton()
                               : line.args[0] == "cancel" ? newest->CancelButton()
                                                          : nullptr;
            if (!button)
                Fail(line, "no popup with a " + line.args[0] + " button is open");
            at = button->Transform().WorldRect().Center();
        }
        return PressAt(at, 0, frame, start);
    });
    script.Register("expect-text", 2, [](const Line& line, int) {
        engine::Object* found = FindInTop(line.args[0]);
        auto* text = found ? found->GetComponent<engine::Text>() : nullptr;
        if (!text)
            Fail(line, "the top scene has no text " + line.args[0]);
        if (text->GetText() != line.args[1])
            Fail(line, line.args[0] + " shows '" + text->GetText() + "'");
        return Status::Done;
    });
    // The picker's text "<#5FFF97>{diff}</color>/{max}" (a script line ends at '#').
    script.Register("expect-level-diff", 2, [](const Line& line, int) {
        engine::Object* found = FindInTop("_enhanceLevelDiffText");
        auto* text = found ? found->GetComponent<engine::Text>() : nullptr;
        const std::string expected = "<#5FFF97>" + line.args[0] + "</color>/" + line.args[1];
        if (!text || text->GetText() != expected)
            Fail(line, "the level difference shows '" + (text ? text->GetText() : "") + "'");
        return Status::Done;
    });
    script.Register("expect-level", 2, [](const Line& line, int) {
        const auto* piece = UserData::Instance().EquipmentData().GetEquipmentBase(
            static_cast<std::int32_t>(Int(line, 0)));
        if (!piece || piece->BaseLevel() != Int(line, 1))
            Fail(line, "the base level is " + (piece ? std::to_string(piece->BaseLevel()) : "-"));
        return Status::Done;
    });
    script.Register("expect-item", 2, [](const Line& line, int) {
        const std::int64_t count =
            UserData::Instance().ItemData().GetItemCount(static_cast<std::int32_t>(Int(line, 0)));
        if (count != Int(line, 1))
            Fail(line, "the count is " + std::to_string(count));
        return Status::Done;
    });
    script.Register("expect-top", 1, [](const Line& line, int) {
        engine::Scene* top = engine::Runtime::Instance().Scenes().Top();
        if (!top || top->Name() != line.args[0] || SceneLoader::Instance().IsBusy())
            Fail(line, "the top scene is " + (top ? top->Name() : std::string("none")));
        return Status::Done;
    });
    script.Register("expect-blocker", 1, [](const Line& line, int) {
        if (TouchBlockerCounter::BlockingCount() != Int(line, 0) ||
            TouchBlockerCounter::LoadingCount() != 0)
            Fail(line, "the counts are " + std::to_string(TouchBlockerCounter::BlockingCount()) +
                           " " + std::to_string(TouchBlockerCounter::LoadingCount()));
        return Status::Done;
    });
}

}  // namespace quorbit::equipmentdemo
