/*
 * Wires the battle's model and view together in both directions and then starts the battle. Model
 * events call the view through a plain reference, while inputs and animation ends go back through
 * a handle that is checked on each call. Both directions write their trace line before passing the
 * call on, so whatever a call sets off is traced after the call itself. Init expects both sets of
 * callbacks to be in place, because an event raised by its first steps would otherwise reach
 * nobody.
 */
#include "scenes/battle/view/BattlePresenter.h"

#include <string>

#include "app/ScriptTrace.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace quorbit::BattleScene {

namespace {

void Trace(const std::string& event) {
    ScriptTrace::Record(event);
}

// A view input into the model: it reaches only a model whose scene is still there, so an
// animation that ends while the scene goes calls nothing.
BattleModel* Alive(const engine::Handle<BattleModel>& handle) {
    BattleModel* m = handle.GetIfExists();
    // An object waiting to be destroyed can still be found through its handle, so existence alone
    // is not enough. Both cases give null, and the caller then drops the input.
    return m && !m->GetObject().IsDestroyRequested() ? m : nullptr;
}

// Wraps a model call as a callback that can outlive the model. The closure keeps name as a bare
// pointer, so pass a literal or a string that lives at least as long as the callback.
std::function<void()> ToModel(BattleModel& model, const char* name,
                              std::function<void(BattleModel&)> fn) {
    const engine::Handle<BattleModel> handle(&model);
    return [handle, name, fn] {
        // A dropped input leaves no trace line either, so the trace lists just the inputs that
        // reached the model.
        if (BattleModel* m = Alive(handle)) {
            Trace(name);
            fn(*m);
        }
    };
}

// The same wrapper for inputs that carry an item index. The compiler picks between the two by the
// parameters of fn, and the index joins the trace line: "UseHealItem" with index 2 is written as
// "UseHealItem 2".
ItemIndexCallback ToModel(BattleModel& model, const char* name,
                          std::function<void(BattleModel&, std::int32_t)> fn) {
    const engine::Handle<BattleModel> handle(&model);
    return [handle, name, fn](std::int32_t index) {
        if (BattleModel* m = Alive(handle)) {
            Trace(std::string(name) + " " + std::to_string(index));
            fn(*m, index);
        }
    };
}

}  // namespace

void BattlePresenter::SubscribeModel() {
    BattleModel& model = GetModel();
    BattleView& view = GetView();
    // Model events are raised inside model calls, while the scene (view and model on one
    // object) is alive: the view is reached directly.
    model.OnChangeLocalizedSettingCallback = [&view] {
        Trace("OnChangeLocalizedSetting");
        view.OnChangeLocalizedSetting();
    };
    model.OnChangeInfiniteTrialBgm = [&view] {
        Trace("OnChangeInfiniteTrialBgm");
        // The view's parts are read when the event fires, not when it is subscribed, so these
        // callbacks use whatever part the view holds at that moment.
        view.InputUi->UpdateInfiniteTrialBgmText();
    };
    UnitModel& unit = model.GetUnitModel();
    unit.OnFinishAttack = [&view](const AttackResultData& data) {
        Trace("OnFinishAttack");
        view.OnFinishAttack(data);
    };
    unit.OnChangeMonsterId = [&view](std::int32_t monsterId, std::int64_t monsterHp) {
        // Just the id goes into the trace; the hit points are passed to the view but not written.
        Trace("OnChangeMonsterId " + std::to_string(monsterId));
        view.OnChangeMonsterId(monsterId, monsterHp);
    };
    StateModel& state = model.GetStateModel();
    state.OnConsumeAutoAttackItem = [&view](std::int32_t count) {
        Trace("OnConsumeAutoAttackItem " + std::to_string(count));
        view.InputUi->OnConsumeAutoAttackItem(count);
    };
    state.OnGainReward = [&view](const DefeatMonsterRewardData& data) {
        Trace("OnGainReward");
        view.OnGainReward(data);
    };
    state.OnChangePlayerState = [&view](PlayerState s) {
        Trace(std::string("OnChangePlayerState ") + PlayerStateName(s));
        view.OnChangePlayerState(s);
    };
    state.OnChangeIsAutoMode = [&view](bool on) {
        Trace(std::string("OnChangeIsAutoMode ") + (on ? "1" : "0"));
        view.InputUi->OnChangeIsAutoMode(on);
    };
    state.OnPlayerDropCoinWhenLose = [&view](std::int64_t lostCoin) {
        Trace("OnPlayerDropCoinWhenLose " + std::to_string(lostCoin));
        view.OnPlayerDropCoinWhenLose(lostCoin);
    };
    WaveModel& wave = model.GetWaveModel();
    wave.OnChangeWaveProgress = [&view](const WaveProgressData& data) {
        Trace("OnChangeWaveProgress " + std::to_string(data.CurrentWaveIndex));
        view.ProgressUi->OnChangeWave(data);
    };
    wave.OnMonsterLevelUp = [&view] {
        Trace("OnMonsterLevelUp");
        view.MonsterUi->OnLevelUp();
    };
    ItemModel& item = model.GetItemModel();
    item.OnUseItem = [&view](const UsedHealItemData& data) {
        Trace("OnUseItem " + std::to_string(data.Index));
        view.OnUseItem(data);
    };
    item.OnFailUseItem = [&view](UseItemFailureType type) {
        // The reason is traced as its number, so reordering the enum's values changes the trace of
        // the same run.
        Trace("OnFailUseItem " + std::to_string(static_cast<int>(type)));
        view.OnFailUseItem(type);
    };
    item.OnReloadHealItemList = [&view](const std::vector<std::int32_t>& ids) {
        Trace("OnReloadHealItemList");
        view.ItemUi->ReloadHealItemList(ids);
    };
}

void BattlePresenter::SubscribeView() {
    BattleModel& model = GetModel();
    BattleView& view = GetView();
    // Unlike the model callbacks, this method follows the pointers to the view's parts at once, so
    // the layout must have filled them in before it runs.
    InputUi& input = *view.InputUi;
    view.OnPushBackKeyCallback =
        ToModel(model, "OnPushBackKey", [](BattleModel& m) { m.OnPushBackKey(); });
    // Press and release are each built once and shared by two pointer events. Down and enter both
    // press, up and exit both release, so the model can get the same input twice in a row, for
    // instance when a pointer is lifted and then leaves.
    const auto press = ToModel(model, "OnPressAttackButton",
                               [](BattleModel& m) { m.GetStateModel().OnPressAttackButton(); });
    const auto release = ToModel(model, "OnReleaseAttackButton",
                                 [](BattleModel& m) { m.GetStateModel().OnReleaseAttackButton(); });
    input.AttackButton->SetOnPointerDownCallback([press](engine::PointerEventData&) { press(); });
    input.AttackButton->SetOnPointerEnterCallback([press](engine::PointerEventData&) { press(); });
    input.AttackButton->SetOnPointerUpCallback([release](engine::PointerEventData&) { release(); });
    input.AttackButton->SetOnPointerExitCallback(
        [release](engine::PointerEventData&) { release(); });
    input.EscapeButton->SetOnPointerClickCallback(ToModel(
        model, "EscapeFromBattle", [](BattleModel& m) { m.GetStateModel().EscapeFromBattle(); }));
    const auto toggleAuto = ToModel(model, "ToggleIsAutoMode",
                                    [](BattleModel& m) { m.GetStateModel().ToggleIsAutoMode(); });
    input.AutoModeToggleButton->SetOnPointerClickCallback(toggleAuto);
    input.StorageButton->SetOnPointerClickCallback(
        ToModel(model, "AddStorageScene", [](BattleModel& m) { m.AddStorageScene(); }));
    input.SettingButton->SetOnPointerClickCallback(
        ToModel(model, "AddSettingScene", [](BattleModel& m) { m.AddSettingScene(); }));
    input.ShareButton->SetOnPointerClickCallback(
        ToModel(model, "ShareScreenShotWithRewardIfNeeded",
                [](BattleModel& m) { m.ShareScreenShotWithRewardIfNeeded(); }));
    // This is the same closure as the auto mode switch. It flips the mode, so it turns auto off
    // just when auto is on at the time of the press.
    input.TurnOffFullAutoButton->SetOnPointerClickCallback(toggleAuto);
    input.ChangeInfiniteTrialBgmButton->SetOnPointerClickCallback(ToModel(
        model, "ChangeInfiniteTrialBgm", [](BattleModel& m) { m.ChangeInfiniteTrialBgm(); }));
    // The ends of moves and clips are inputs as well. The state model learns through these five
    // callbacks that the view has finished, so a move or clip must report its end for the model to
    // hear of it.
    view.PlayerUi->OnFinishMoveToAttackPoint =
        ToModel(model, "OnFinishMoveToAttackPoint",
                [](BattleModel& m) { m.GetStateModel().OnPlayerMovedToAttackPoint(); });
    view.PlayerUi->OnFinishMoveToWaitPoint =
        ToModel(model, "OnFinishMoveToWaitPoint",
                [](BattleModel& m) { m.GetStateModel().OnPlayerMovedToWaitPoint(); });
    view.PlayerUi->OnFinishLosingAnim = ToModel(model, "OnFinishLosingAnim", [](BattleModel& m) {
        m.GetStateModel().OnFinishedLosingAnimation();
    });
    view.MonsterUi->OnFinishDefeatedMonster =
        ToModel(model, "OnFinishDefeatedMonster",
                [](BattleModel& m) { m.GetStateModel().OnFinishedDefeatingMonster(); });
    view.MonsterUi->OnFinishAppearMonster =
        ToModel(model, "OnFinishAppearMonster",
                [](BattleModel& m) { m.GetStateModel().OnFinishedAppearingMonster(); });
    view.ItemUi->OnSelectItem = ToModel(model, "UseHealItem", [](BattleModel& m, std::int32_t i) {
        m.GetItemModel().UseHealItem(i);
    });
    view.ItemUi->OnDesireShowItemDetail =
        ToModel(model, "ShowItemDetail",
                [](BattleModel& m, std::int32_t i) { m.GetItemModel().ShowItemDetail(i); });
}

// The view learns the stage and whether auto mode is offered before the first wave begins, so an
// event raised by the later calls meets a view that already knows both. The heal item list is
// likewise set up before the wave and before auto mode.
void BattlePresenter::Init() {
    BattleModel& model = GetModel();
    BattleView& view = GetView();
    view.OnInitStageId(model.StageId());
    view.InputUi->OnInitAutoModeAvailability(model.GetStateModel().IsAvailableAutoMode());
    model.GetItemModel().InitHealItemIdList();
    model.GetWaveModel().BeginFirstWave();
    model.GetStateModel().SetupAutoMode();
    view._messageUi->UpdateLowerOnBattleStart();
    view.BeginTutorialIfNeeded();
}

}  // namespace quorbit::BattleScene
