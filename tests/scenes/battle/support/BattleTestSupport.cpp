/*
 * Lays test stages and monsters over the game's master data, runs a battle model on them with
 * chosen random draws, and records what the model reports. Row structs become JSON that LoadWith
 * patches into the source, so tests go through the same loading as real content. The usual order
 * is LoadWith, then changes to the player, then PrepareBattle, which builds the model and its log,
 * and last BeginBattle, which brings in the first monster. PressAndExchange then plays one
 * exchange of strikes. The fixture's battle, log and random generator are shared by these steps,
 * and PrepareBattle replaces the first two.
 */
#include "support/BattleTestSupport.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <map>

#include "data/DataUtil.h"
#include "data/json/JsonConvert.h"
#include "engine/core/Exception.h"
#include "player/UserData.h"

namespace quorbit::test {
namespace {

std::string N(std::int64_t value) {
    return std::to_string(value);
}

// An empty list gives "[]", which is still valid JSON for a column that holds an array.
std::string List(const std::vector<std::int32_t>& values) {
    std::string out = "[";
    for (std::size_t i = 0; i < values.size(); ++i)
        out += (i ? "," : "") + N(values[i]);
    return out + "]";
}

// A stage whose box can hold equipment needs a candidate of every position: the last
// piece of each position in the content lists the test stages too.
void OfferEquipmentIn(OverlayMasterDataSource& source, const std::vector<StageRow>& stages) {
    rapidjson::Document rows = JsonConvert::Parse(source.ReadText("master/Equipment.json"));
    std::map<std::int32_t, rapidjson::Value*> lastOfPosition;
    // The position is the id divided by 10000, so id 20035 belongs to position 2. Later rows
    // overwrite earlier ones in the map, which leaves the last row of each position. The pointers
    // stay valid because the outer array is not resized.
    for (auto& row : rows.GetArray())
        lastOfPosition[row["id"].GetInt() / 10000] = &row;
    for (auto& [position, row] : lastOfPosition) {
        rapidjson::Value& list = (*row)["appeared_stage_number"];
        for (const StageRow& stage : stages)
            list.PushBack(stage.id, rows.GetAllocator());
    }
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    rows.Accept(writer);
    // The change lies inside lists of existing rows, so the whole file is written back as text.
    source.Replace("master/Equipment.json", buffer.GetString());
}

// A test stage fights only the monsters its test gives: the content's own monsters of
// that stage id are taken out.
void RemoveMonstersOf(OverlayMasterDataSource& source, const std::vector<StageRow>& stages) {
    const rapidjson::Document rows = JsonConvert::Parse(source.ReadText("master/Monster.json"));
    std::vector<std::int32_t> ids;
    for (const auto& row : rows.GetArray()) {
        const std::int32_t id = row["id"].GetInt();
        for (const StageRow& stage : stages) {
            // A monster id is the stage id times 1000 plus a number: 1903004 / 1000 = 1903.
            if (id / 1000 == stage.id)
                ids.push_back(id);
        }
    }
    for (const std::int32_t id : ids)
        source.RemoveRow("master/Monster.json", id);
}

}  // namespace

std::int32_t LastRowId(OverlayMasterDataSource& source, const std::string& file) {
    const rapidjson::Document rows = JsonConvert::Parse(source.ReadText(file));
    // The check also guards the index below: Size() is unsigned, so 0 - 1 would wrap to a huge
    // number. The result is the last row in file order, which need not be the highest id.
    if (!rows.IsArray() || rows.Empty())
        throw engine::InvalidOperationException(file + " has no rows");
    return rows[rows.Size() - 1]["id"].GetInt();
}

std::string StageRow::Json() const {
    // Weights missing at the end count as 0, so a test can give just the first ones. The order is
    // coin, cube, crystal, equipment, egg, gem: weights of {0, 0, 0, 1} leave equipment as the
    // sole bonus with a weight.
    const auto w = [&](std::size_t i) { return N(i < weights.size() ? weights[i] : 0); };
    // Columns that no test varies are fixed in the text. One pair of countMin and countMax serves
    // coin, cube, crystal and gem alike; equipment and egg have a weight but no count. The values
    // put in are all numbers, so nothing needs escaping.
    return R"({"id":)" + N(id) + R"(,"rare_mob_appearance_rate_boost_flag":)" +
           N(rareMobBoost ? 1 : 0) +
           R"(,"coin_price_for_duplicated_equipment":50,"with_review_popup_after_clearing":0,)"
           R"("with_specified_bgm":0,"is_displayed_equipment_in_storage":1,)"
           R"("color_property_list":["0","1","1","#FFFFFF"],"required_auto_item_count":)" +
           N(requiredAutoItemCount) +
           R"(,"displayed_id_in_battle":"T","is_always_unselectable":0,)"
           R"("boost_gained_equipment_ability":0,"is_changable_to_dream_stage":0,)"
           R"("required_cleared_stage_id_to_unlock":0,"wave_count":)" +
           N(waveCount) + R"(,"is_continuous_battle":)" + N(continuous ? 1 : 0) +
           R"(,"bonus_coin_weight":)" + w(0) + R"(,"bonus_cube_weight":)" + w(1) +
           R"(,"bonus_crystal_weight":)" + w(2) + R"(,"bonus_equipment_weight":)" + w(3) +
           R"(,"bonus_egg_weight":)" + w(4) + R"(,"bonus_gem_weight":)" + w(5) +
           R"(,"bonus_coin_count_min":)" + N(countMin) + R"(,"bonus_coin_count_max":)" +
           N(countMax) + R"(,"bonus_cube_count_min":)" + N(countMin) +
           R"(,"bonus_cube_count_max":)" + N(countMax) + R"(,"bonus_crystal_count_min":)" +
           N(countMin) + R"(,"bonus_crystal_count_max":)" + N(countMax) +
           R"(,"bonus_gem_count_min":)" + N(countMin) + R"(,"bonus_gem_count_max":)" + N(countMax) +
           "}";
}

// Flags and the type are written as numbers, because the columns hold 0 or 1 and the value of the
// enumerator.
std::string MonsterRow::Json() const {
    return R"({"id":)" + N(id) + R"(,"library_number":"T","type":)" +
           N(static_cast<std::int32_t>(type)) + R"(,"appear_wave_index_list":)" + List(waves) +
           R"(,"attack_element_type":)" + N(element) + R"(,"hp_max":)" + N(hpMax) + R"(,"atk":)" +
           N(atk) + R"(,"def":)" + N(def) + R"(,"agi":)" + N(agi) + R"(,"exp":)" + N(exp) +
           R"(,"exp_max":)" + N(expMax) + R"(,"coin":)" + N(coin) + R"(,"coin_max":)" + N(coinMax) +
           R"(,"antibody":)" + N(antibody ? 1 : 0) + R"(,"drop_item_id":)" + N(dropItemId) +
           R"(,"drop_item_percent":)" + N(dropPercent) +
           R"(,"is_player_spine":0,"is_pet_unavailable":0})";
}

std::int32_t FirstRowId(OverlayMasterDataSource& source, const std::string& file) {
    const rapidjson::Document rows = JsonConvert::Parse(source.ReadText(file));
    if (!rows.IsArray() || rows.Empty())
        throw engine::InvalidOperationException(file + " has no rows");
    return rows[0]["id"].GetInt();
}

void SetColumn(OverlayMasterDataSource& source, const std::string& file, std::int32_t id,
               const std::string& column, const std::string& valueJson) {
    // The value is JSON text, not a plain string: "150" sets a number and "[1903]" a list, while a
    // string value would need quotes of its own inside.
    rapidjson::Document rows = JsonConvert::Parse(source.ReadText(file));
    const rapidjson::Document value = JsonConvert::Parse(valueJson);
    bool found = false;
    for (auto& row : rows.GetArray()) {
        if (row["id"].GetInt() != id)
            continue;
        rapidjson::Value key(column.c_str(), rows.GetAllocator());
        // A RapidJSON value uses the memory of its document's allocator, so the parsed value is
        // copied into that of rows before it becomes part of a row.
        rapidjson::Value copy(value, rows.GetAllocator());
        // A column the row lacks is added, so a test can also set one that the content leaves out.
        // Both branches move the copy, which is empty afterwards.
        if (row.HasMember(column.c_str()))
            row[column.c_str()] = copy;
        else
            row.AddMember(key, copy, rows.GetAllocator());
        found = true;
    }
    // Without this a wrong id would leave the data as it was, and the test would run on values it
    // did not choose.
    if (!found)
        throw engine::InvalidOperationException(file + " has no row " + std::to_string(id));
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    rows.Accept(writer);
    source.Replace(file, buffer.GetString());
}

// ---- the log

BattleEventLog::BattleEventLog(BattleScene::BattleModel& model) {
    using namespace BattleScene;
    // Each handler keeps its data in a typed list and adds one line to the trace. The lists hold
    // the details; the trace alone shows the order between different events. Tests compare the
    // trace lines as exact text, so changing a wording here means changing them too. The handlers
    // hold a pointer to this log, so it must stay at one address.
    model.OnChangeLocalizedSettingCallback = [this] { trace.push_back("language"); };
    model.OnChangeInfiniteTrialBgm = [this] { trace.push_back("bgm"); };
    WaveModel& wave = model.GetWaveModel();
    wave.OnChangeWaveProgress = [this](const WaveProgressData& data) {
        waves.push_back(data);
        // The index counts from 0 and the total from 1, so "wave 9/10" is the last wave.
        trace.push_back("wave " + N(data.CurrentWaveIndex) + "/" + N(data.TotalWaveCount));
    };
    wave.OnMonsterLevelUp = [this] {
        ++monsterLevelUps;
        trace.push_back("levelup-monsters");
    };
    UnitModel& unit = model.GetUnitModel();
    unit.OnChangeMonsterId = [this](std::int32_t id, std::int64_t hp) {
        monsterIds.push_back(id);
        // The HP is part of the line so that tests can see monsters grow from round to round.
        trace.push_back("monster " + N(id) + " " + N(hp));
    };
    unit.OnFinishAttack = [this](const AttackResultData& data) {
        attacks.push_back(data);
        trace.push_back("attack");
    };
    StateModel& state = model.GetStateModel();
    state.OnChangePlayerState = [this](PlayerState s) {
        states.push_back(s);
        trace.push_back(std::string("state ") + PlayerStateName(s));
    };
    state.OnGainReward = [this](const DefeatMonsterRewardData& data) {
        rewards.push_back(data);
        trace.push_back("reward " + N(data.MonsterId));
    };
    state.OnChangeIsAutoMode = [this](bool on) {
        autoModes.push_back(on);
        trace.push_back(on ? "auto on" : "auto off");
    };
    state.OnPlayerDropCoinWhenLose = [this](std::int64_t lost) {
        lostCoins.push_back(lost);
        trace.push_back("lose " + N(lost));
    };
    state.OnConsumeAutoAttackItem = [this](std::int32_t count) {
        tickets.push_back(count);
        trace.push_back("ticket " + N(count));
    };
    ItemModel& item = model.GetItemModel();
    // The list itself is not kept, just the number of reloads.
    item.OnReloadHealItemList = [this](const std::vector<std::int32_t>&) {
        ++healListReloads;
        trace.push_back("items");
    };
    item.OnUseItem = [this](const UsedHealItemData& data) {
        usedItems.push_back(data);
        trace.push_back("used " + N(data.Index));
    };
    item.OnFailUseItem = [this](UseItemFailureType type) {
        failures.push_back(type);
        // Anything but NotPossessed is traced as IsAlreadyHpFull, so a further failure type would
        // need its own text here.
        trace.push_back(type == UseItemFailureType::NotPossessed ? "failed NotPossessed"
                                                                 : "failed IsAlreadyHpFull");
    };
}

// The handlers stay connected, so a test can clear the log in mid-battle and look at what follows.
// A new list or counter has to be added here too, or old entries would mix with new ones.
void BattleEventLog::Clear() {
    trace.clear();
    states.clear();
    attacks.clear();
    rewards.clear();
    waves.clear();
    usedItems.clear();
    failures.clear();
    lostCoins.clear();
    tickets.clear();
    autoModes.clear();
    monsterIds.clear();
    monsterLevelUps = 0;
    healListReloads = 0;
}

// ---- the fixture

void BattleTest::SetUp() {
    PlayerTest::SetUp();
    Login();
    // The fixture and DataUtil share this one object: a test queues draws on it, and the battle
    // code takes them through DataUtil.
    random = std::make_shared<ScriptedRandomGenerator>(20261226);
    DataUtil::SetRandomGenerator(random);
}

void BattleTest::TearDown() {
    log.reset();
    battle.reset();
    // DataUtil keeps the generator beyond a single test, so it is taken out here, whether it is
    // the scripted one or a seeded one that a test put in its place.
    DataUtil::SetRandomGenerator(nullptr);
    PlayerTest::TearDown();
}

void BattleTest::LoadWith(const std::vector<StageRow>& stages,
                          const std::vector<MonsterRow>& monsters,
                          const std::function<void(OverlayMasterDataSource&)>& more) {
    LoadMasterData([&](OverlayMasterDataSource& source) {
        if (!stages.empty()) {
            source.PatchRows("master/Stage.json", Rows(stages));
            OfferEquipmentIn(source, stages);
        }
        if (!monsters.empty()) {
            // This must come before the patch: the test's monsters have the same id range and
            // would be removed as well. A call without monsters skips both steps and keeps the
            // content's own.
            RemoveMonstersOf(source, stages);
            source.PatchRows("master/Monster.json", Rows(monsters));
        }
        // This runs last, so its changes act on the finished rows and are not overwritten by the
        // patches above.
        if (more)
            more(source);
    });
}

UserData& BattleTest::Player() {
    UserData& user = PlayingUser();
    // Setting up happens on the first call alone, so later calls return the same user with the
    // changes made so far.
    if (!user.IsInitialized())
        user.InitIfNeeded();
    return user;
}

void BattleTest::SetWeapon(std::int32_t agi,
                           std::vector<std::pair<ElementType, std::int64_t>> elements) {
    UserData& user = Player();
    const UserWeaponData* current = user.EquipmentData().CurrentWeapon();
    if (!current)
        throw engine::InvalidOperationException("the player has no weapon");
    const std::int32_t id = current->EquipmentId();
    std::vector<ElementType> attached;
    for (const auto& [element, level] : elements)
        attached.push_back(element);
    // The equipped piece is changed in place under its own id, so it stays equipped. The attack is
    // carried over, the agility is the given one, and the elements are attached before their
    // levels are set below.
    auto* weapon = dynamic_cast<UserWeaponData*>(user.EquipmentData().GetEquipmentBase(id));
    weapon->UpdateBaseData(NewEquipmentData(id, current->BaseAtk(), 0, agi, attached));
    for (const auto& [element, level] : elements)
        weapon->ElementInfo().GetOrAdd(element).SetLevelRegardlessOfActivation(level);
}

void BattleTest::SetShieldAgi(std::int32_t agi) {
    UserData& user = Player();
    const UserShieldData* current = user.EquipmentData().CurrentShield();
    if (!current)
        throw engine::InvalidOperationException("the player has no shield");
    const std::int32_t id = current->EquipmentId();
    // The defence is carried over, so a test can change the odds of being hit without changing the
    // damage.
    user.EquipmentData().GetEquipmentBase(id)->UpdateBaseData(
        NewEquipmentData(id, 0, current->BaseDef(), agi));
}

BattleScene::BattleModel& BattleTest::PrepareBattle(std::int32_t stageId) {
    Player();
    log.reset();
    battle = std::make_unique<BattleScene::BattleModel>(environment.Environment());
    // The log is connected before the model is initialised, so events from the two calls below are
    // recorded too. References taken from an earlier battle end here, since its model has been
    // replaced.
    log = std::make_unique<BattleEventLog>(*battle);
    battle->InitStageInfo(stageId);
    battle->Init();
    return *battle;
}

void BattleTest::BeginBattle() {
    // These steps are apart from PrepareBattle so that a test can first read or change the
    // prepared battle. The first monster appears in BeginFirstWave, and auto mode is set up after
    // it.
    battle->GetItemModel().InitHealItemIdList();
    battle->GetWaveModel().BeginFirstWave();
    battle->GetStateModel().SetupAutoMode();
}

void BattleTest::PressAndExchange() {
    BattleScene::StateModel& state = battle->GetStateModel();
    state.OnPressAttackButton();
    state.OnReleaseAttackButton();
    // Here the test reports the arrival that ends the walk to the monster, and this call plays the
    // strikes. If the press led to another state there is no walk to end, so nothing is reported.
    if (state.CurrentPlayerState() == BattleScene::PlayerState::MovingToAttack)
        state.OnPlayerMovedToAttackPoint();
}

}  // namespace quorbit::test
