/*
 * Builds a nearly empty screen from which a script can open the equipment enhancement scene, and
 * registers the commands that drive it. A script first sets up the player's data, then opens the
 * enhancement through the test model, then checks a text in the scene on top. Commands act on the
 * shared user data and scene list, finish in a single call, and report a problem by throwing a
 * ScriptFailure with the script's line number.
 */
#include "EquipmentTestScene.h"

#include <string>

#include "app/SceneBases.h"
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
#include "player/equipment/UserEquipmentData.h"
#include "scenes/equipment/common/EquipmentUiParts.h"
#include "ui/UiFactory.h"
#include "ui/front/BackKeyActionRegister.h"

namespace quorbit::equipmentdemo {
namespace {

using Line = engine::ScriptRunner::Line;
using Status = engine::ScriptRunner::Status;

// Adds nothing of its own, but the open command needs a model in the scene to call the inherited
// AddEnhancementScene on, and a distinct type lets FirstModel find this one.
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

// Being marked as never returning lets Int end its catch branch without a return value.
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

// Searches depth first, a parent before its children, and returns the first match. An inactive
// object, or one about to be destroyed, is skipped with its whole subtree, so a script cannot
// match something hidden.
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

// Looks only in the top scene, so an object of the same name in a scene underneath cannot satisfy
// a check.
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

// Goes through all loaded scenes, not just the top one, so the model is found even while another
// scene covers the test screen.
TestModel* FirstModel() {
    auto& scenes = engine::Runtime::Instance().Scenes();
    for (std::size_t i = 0; i < scenes.LoadedCount(); ++i) {
        if (auto* model = scenes.LoadedAt(i)->FindRootComponent<TestModel>())
            return model;
    }
    return nullptr;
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

void EquipmentTestScene::RegisterScriptCommands(engine::ScriptRunner& script) {
    script.Register("give-fixture", 0, [](const Line&, int) {
        UserData& user = UserData::Instance();
        const std::int64_t m =
            MasterData::Instance().General().required_coin_multiplier_for_grow_base_level;
        // As after a login (the missions of an enhancement read the game clock).
        ServerTime::Instance().SetServerTime(1700000000);
        user.SetHasFinishedInitialTutorial(true);
        // A second run leaves an owned piece as it is, while the coins and items below are set to
        // the same totals again.
        if (!user.EquipmentData().HasEquipment(20011))
            user.EquipmentData().AddOrUpdateEquipment(NewEquipmentData(20011, 8, 0, 90, {}));
        // The call takes a change, not a total, so the current balance is subtracted. With a
        // multiplier of 1000 the target is 15007; a player holding 2000 gets 13007 more.
        user.ChangeCoinCount(15 * m + 7 - user.Coin());
        user.ItemData().ChangeCount(20004, 9 - user.ItemData().GetItemCount(20004));
        user.Save();
        return Status::Done;
    });
    script.Register("set-item", 2, [](const Line& line, int) {
        UserItemData& items = UserData::Instance().ItemData();
        const auto id = static_cast<std::int32_t>(Int(line, 0));
        // The script gives the wanted total, which is turned into a change: from 4 items, a wanted
        // 9 adds 5 and a wanted 1 takes 3 away.
        items.ChangeCount(id, Int(line, 1) - items.GetItemCount(id));
        return Status::Done;
    });
    script.Register("open-enhancement", 1, [](const Line& line, int) {
        TestModel* model = FirstModel();
        if (!model)
            Fail(line, "the test screen is not loaded");
        model->AddEnhancementScene(static_cast<std::int32_t>(Int(line, 0)));
        return Status::Done;
    });
    // The picker's text "<#5FFF97>{diff}</color>/{max}" (a script line ends at '#').
    script.Register("expect-level-diff", 2, [](const Line& line, int) {
        // Checks once and does not wait, so the picker must already be showing when the script
        // gets here. A missing object or text component fails like a wrong text, with an empty
        // value in the message.
        engine::Object* found = FindInTop("_enhanceLevelDiffText");
        auto* text = found ? found->GetComponent<engine::Text>() : nullptr;
        const std::string expected = "<#5FFF97>" + line.args[0] + "</color>/" + line.args[1];
        if (!text || text->GetText() != expected)
            Fail(line, "the level difference shows '" + (text ? text->GetText() : "") + "'");
        return Status::Done;
    });
}

}  // namespace quorbit::equipmentdemo
