/*
 * Drives a run by turning the models' events into queued answers and playing them back in order.
 * The handlers set in Subscribe write a trace line, update the counts and, where an animation
 * would play, queue the answer; RunQueue sends the answers and then reads the scenes the run asked
 * to load. MakeInputs supplies the player's part when nothing is animating, and Step joins these
 * with the model's own update into one frame. The handlers, the queue and the inputs share
 * _result, _holding, _finished and the entry and step counts. Begin must come before Step, because
 * it creates the model that the rest of the driver calls.
 */
#include "scenes/challenge/battle/ChallengeRunDriver.h"

#include <string>

#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "player/PlayerServices.h"
#include "player/UserData.h"
#include "scenes/challenge/bonus_shop/ChallengeBattleBonusShopModel.h"
#include "scenes/challenge/result/ChallengeBattleResultModel.h"

namespace quorbit::ChallengeBattleScene {

namespace {

using Request = HeadlessChallengeEnvironment::RequestKind;
using PopupKind = HeadlessChallengeEnvironment::PopupKind;

// Writes an absent value as "-", so that each field keeps its place in the trace line and "none"
// stays distinct from 0.
std::string Optional(const std::optional<std::int32_t>& value) {
    return value ? std::to_string(*value) : "-";
}

// A run played off screen has no screen to tell the player what it achieved: its mission
// notices and toasts go to the log for as long as the driver plays, instead of waiting
// for whatever screen comes next (the run screen resumed later would show them, long
// after and far from where they were earned). The missions are achieved all the same and
// the missions screen lists them; a quit popup still reaches the screens.
class OffScreenPlayerUi final : public IPlayerUi {
public:
    // _screens takes the UI in force before SetUi replaces it. Instances nest (PlayFromHub, then
    // Play, then Step), so an inner one wraps the outer one rather than the screens themselves.
    OffScreenPlayerUi() : _screens(PlayerServices::Ui()) { PlayerServices::SetUi(this); }
    // Puts back the UI found at construction. This is right only if instances end in the reverse
    // order of their creation, which holds while they are locals of nested calls.
    ~OffScreenPlayerUi() override { PlayerServices::SetUi(&_screens); }
    // A copy would run the destructor a second time and set the UI back at the wrong moment.
    OffScreenPlayerUi(const OffScreenPlayerUi&) = delete;
    OffScreenPlayerUi& operator=(const OffScreenPlayerUi&) = delete;

    void OpenQuitAppPopup(const std::string& title, const std::string& body) override {
        // With nested instances the call passes outwards from one to the next until it reaches the
        // UI that was set before the driver played.
        _screens.OpenQuitAppPopup(title, body);
    }
    void SpawnMessageUi(const std::string& text) override {
        engine::Log::Info("toast of the run played off screen: " + text);
    }
    void EnqueueMissionProgressNotifications(
        const std::vector<MissionNotificationData>& achievedMissionList) override {
        for (const auto& notice : achievedMissionList)
            engine::Log::Info("mission achieved off screen: " + std::to_string(notice.MissionId()));
    }

private:
    IPlayerUi& _screens;
};

}  // namespace

const char* ChallengeRunEventText::LaneName(ChallengeNodeDirection direction) {
    switch (direction) {
        case ChallengeNodeDirection::Left:
            return "Left";
        case ChallengeNodeDirection::Center:
            return "Center";
        case ChallengeNodeDirection::Right:
            return "Right";
    }
    // Reached only by a value outside the enumerators. With no default in the switch, a compiler
    // can warn when a new enumerator is left out.
    return "?";
}

const char* ChallengeRunEventText::NodeTypeName(ChallengeRouteNodeType type) {
    switch (type) {
        case ChallengeRouteNodeType::Monster:
            return "Monster";
        case ChallengeRouteNodeType::ChallengeBonusShop:
            return "Shop";
        case ChallengeRouteNodeType::Recovery:
            return "Recovery";
        case ChallengeRouteNodeType::PointRush:
            return "PointRush";
        case ChallengeRouteNodeType::Stair:
            return "Stair";
    }
    return "?";
}

// Floor 4 reached with the animation gives "floor 4 wipe", without it "floor 4 still".
std::string ChallengeRunEventText::Floor(std::int32_t floor, bool withAnimation) {
    return "floor " + std::to_string(floor) + (withAnimation ? " wipe" : " still");
}

std::string ChallengeRunEventText::ReplaceRoute(ChallengeNodeDirection direction) {
    return std::string("replace ") + LaneName(direction);
}

std::string ChallengeRunEventText::SelectWave(ChallengeRouteNodeType type, bool withSe) {
    return std::string("wave ") + NodeTypeName(type) + (withSe ? " se" : "");
}

std::string ChallengeRunEventText::Recovery(bool isEnhancedMaxHp, std::int32_t diffValue) {
    return std::string("recovery ") + (isEnhancedMaxHp ? "max " : "heal ") +
           std::to_string(diffValue);
}

std::string ChallengeRunEventText::Gain(std::int32_t count, std::int32_t basePoint,
                                        std::int32_t total) {
    return "gain " + std::to_string(count) + " " + std::to_string(basePoint) + " " +
           std::to_string(total);
}

// An entry ending in a space has arguments and matches as a prefix; the others must be the whole
// line. So "wave Monster se" and "moving" are model events, while "rush-result 1 2 30" and
// "shop-buy 3 1" are not. A new event word in the trace must be added to this list as well.
bool ChallengeRunEventText::IsModelEvent(const std::string& line) {
    static const char* const events[] = {"floor ",  "replace ", "wave ",  "recovery ",
                                         "attack ", "gain ",    "moving", "defeated",
                                         "lose",    "waiting",  "buy",    "rush-closed"};
    for (const char* event : events) {
        const std::string prefix(event);
        if (line.rfind(prefix, 0) == 0 && (prefix.back() == ' ' || line.size() == prefix.size()))
            return true;
    }
    return false;
}

// An exchange that kills could read "attack 3 Hard m5 p20 h- pet 12->7/30 monster 0/40 reward 2 10
// - removed Left": m is the monster's damage, p the pet's, h the HP recovered on a hit, and "-"
// marks an absent value. The reward, removed and lost parts appear only when the result carries
// them.
std::string ChallengeRunEventText::Attack(const AttackResultData& r) {
    // Indexed by the numeric value of AttackType, so the order here must follow that enum and a
    // new attack type needs a name here.
    const char* kinds[] = {"Normal", "Hard", "Dead"};
    std::string line = "attack " + std::to_string(r.ChallengeMonsterSettingId()) + " " +
                       kinds[static_cast<int>(r.GetPetAttackResultData().AttackType())] + " m" +
                       Optional(r.GetMonsterAttackResultData().Damage()) + " p" +
                       Optional(r.GetPetAttackResultData().Damage()) + " h" +
                       Optional(r.GetPetAttackResultData().RecoverHpValueWhenPetAttackHit()) +
                       " pet " + std::to_string(r.BeforePetHp()) + "->" +
                       std::to_string(r.AfterPetHp()) + "/" + std::to_string(r.PetHpMax()) +
                       " monster " + std::to_string(r.AfterMonsterHp()) + "/" +
                       std::to_string(r.MonsterHpMax());
    if (const auto& reward = r.GetDefeatMonsterRewardData()) {
        line += " reward " + std::to_string(reward->GainedChallengeCoin()) + " " +
                std::to_string(reward->AddedChallengeBasePoint()) + " " +
                Optional(reward->RecoverHpValueWhenDefeatMonster());
    }
    if (r.RemovedDirection())
        line += std::string(" removed ") + LaneName(*r.RemovedDirection());
    if (r.BattleResultData())
        line += " lost";
    return line;
}

ChallengeRunDriver::Result ChallengeRunDriver::PlayFromHub(const Options& options) {
    const OffScreenPlayerUi offScreen;
    // Marks where the hub's own requests begin, so a run screen loaded earlier in the same
    // environment is not taken for this start.
    const std::size_t before = _environment->SceneRequests().size();
    bool isResumed = false;
    {
        ChallengeTopScene::ChallengeTopModel hub(_environment);
        // The environment holds a plain pointer to this local hub, so it is cleared below before
        // the hub goes out of scope.
        _environment->SetChallengeTop(&hub);
        hub.Init();
        hub.UpdateCurrentStatus();
        hub.OnClickTransitionToChallengeBattleButton();
        _environment->SetChallengeTop(nullptr);
        const auto& requests = _environment->SceneRequests();
        bool loads = false;
        // The hub decides whether the run is new or resumed; the driver learns it from the
        // request. If there were several, the last would count.
        for (std::size_t i = before; i < requests.size(); ++i) {
            if (requests[i].kind == Request::ChallengeBattle) {
                loads = true;
                isResumed = requests[i].isResumed;
            }
        }
        if (!loads)
            throw engine::InvalidOperationException("The hub did not load the run screen");
    }
    Result result = Play(isResumed, options);
    if (result.resultData)
        LeaveResultToHub();
    // Returns the member and not the local copy, because LeaveResultToHub has added
    // "result-return" to the member's trace after the copy was made.
    return _result;
}

// Needs _result.resultData to be set; the caller checks it, since a stopped run or one at the
// frame limit may have none.
void ChallengeRunDriver::LeaveResultToHub() {
    ChallengeBattleResultScene::ChallengeBattleResultModel resultModel(_environment);
    resultModel.InitInfo(*_result.resultData);
    resultModel.Init();
    resultModel.TransitionToChallengeTop();
    Trace("result-return");
}

ChallengeRunDriver::Result ChallengeRunDriver::Play(bool isResumed, const Options& options) {
    const OffScreenPlayerUi offScreen;
    Begin(isResumed, options);
    while (Step()) {
    }
    return _result;
}

// Can be called again on the same driver: the result, queue and flags start afresh, but _entries
// is left as it is, so StopAt::entry goes on from the earlier counts. After two lane choices, the
// next one is entry 3.
void ChallengeRunDriver::Begin(bool isResumed, const Options& options) {
    const OffScreenPlayerUi offScreen;
    _options = options;
    _result = Result{};
    _queue.clear();
    _queueHead = 0;
    _current.reset();
    _stepsInSituation = 0;
    _holding = false;
    _finished = false;
    _inShop = false;
    _environment->SetTouching(false);
    // The run screen is loaded as a single scene: popups of the screen before are gone.
    _environment->DropOpenPopups();
    // Requests made before this point, such as the hub's load of the run screen, belong to the
    // past; RunQueue reads only those that follow, including those made during Init.
    _seenRequests = _environment->SceneRequests().size();
    _seenPopups = _environment->PopupHistory().size();
    _model = std::make_unique<ChallengeBattleModel>(_environment);
    _model->InitInfo(isResumed);
    _model->Init();
    // The handlers must be in place before OnAfterSceneInit starts the run, as raising an event
    // without a subscriber throws.
    Subscribe();
    Trace(isResumed ? "resume" : "begin");
    _model->OnAfterSceneInit();
    // Answers what the opening has already asked for. This may even finish the run, in which case
    // the first Step returns false.
    RunQueue();
}

// The handlers capture this, so the driver must stay at the same address for as long as its model
// lives.
void ChallengeRunDriver::Subscribe() {
    ChallengeBattleModel& model = *_model;
    model.OnBuyBonusShopItem = [this] { Trace("buy"); };
    RouteModel& route = model.GetRouteModel();
    route.OnChangeFloor = [this](std::int32_t floor, bool withAnimation) {
        Trace(ChallengeRunEventText::Floor(floor, withAnimation));
        // A floor shown without the animation, as "floor 1 still", is not counted as climbed.
        if (withAnimation)
            ++_result.floorsClimbed;
    };
    route.OnReplaceRoute = [this](ChallengeNodeDirection direction) {
        Trace(ChallengeRunEventText::ReplaceRoute(direction));
    };
    route.OnTransitionToSelectWave = [this](ChallengeRouteNodeType type, bool withSe) {
        Trace(ChallengeRunEventText::SelectWave(type, withSe));
        // PointRush opens a rush and every other type counts as a fight. The entry count goes up
        // and the steps restart at 0, so that StopAt::steps is measured within this entry alone.
        const Situation situation =
            type == ChallengeRouteNodeType::PointRush ? Situation::Rush : Situation::Fight;
        ++_entries[static_cast<int>(situation)];
        _current = situation;
        _stepsInSituation = 0;
    };
    route.OnSelectRecoveryNode = [this](bool isEnhancedMaxHp, std::int32_t diffValue) {
        Trace(ChallengeRunEventText::Recovery(isEnhancedMaxHp, diffValue));
        ++_result.recoveries;
    };
    route.OnFinishChallengePointRushCallback = [this] { Trace("rush-closed"); };

    BattleWaveModel& wave = model.GetBattleWaveModel();
    wave.OnChangeToAttackingState = [this](const AttackResultData& r) {
        Trace(ChallengeRunEventText::Attack(r));
        ++_result.exchanges;
        if (!r.IsMonsterAlive())
            ++_result.kills;
        // The result is copied into the queue, because the answer is sent after this event has
        // returned and the reference may no longer be good.
        Enqueue(Answer::FinishAttackAnimation, r);
    };
    wave.OnChangeToMovingToWaitState = [this] {
        Trace("moving");
        Enqueue(Answer::FinishMoveToWaitPoint);
    };
    wave.OnChangeToWaitingMonsterDefeatedAnimation = [this](const AttackResultData& r) {
        Trace("defeated");
        Enqueue(Answer::FinishWaitMonsterDefeatedAnimation, r);
    };
    wave.OnBeginLoseAnimationCallback = [this](const AttackResultData& r) {
        Trace("lose");
        Enqueue(Answer::TransitionToChallengeResult, r);
    };
    // Queues nothing: here the model waits for a press, which MakeInputs gives.
    wave.OnChangeToWaitingUserInput = [this] { Trace("waiting"); };

    PointRushWaveModel& rush = model.GetPointRushWaveModel();
    rush.OnGainPoint = [this](std::int32_t count, std::int32_t basePoint, std::int32_t total) {
        Trace(ChallengeRunEventText::Gain(count, basePoint, total));
        // One gain queues both halves of the draw's animation, and their order matters. The draw
        // is counted when the second is answered, so a gain whose answers are still queued is not
        // yet in _result.draws.
        Enqueue(Answer::FinishWaitToAttackAnimation);
        Enqueue(Answer::FinishAttackToWaitAnimation);
    };
}

// Takes the attack by value so the queue owns it. FinishAttackAnimation,
// FinishWaitMonsterDefeatedAnimation and TransitionToChallengeResult must be given one, since
// RunQueue dereferences it for them.
void ChallengeRunDriver::Enqueue(Answer answer, std::optional<AttackResultData> attack) {
    _queue.push_back(Queued{answer, std::move(attack)});
}

// True only at an exact match. For a stop at Fight, entry 2, steps 3, it needs _entries[1] == 2
// and three finished steps; a moment that has passed does not match later, and the run goes on.
// Without stopAt it is false.
bool ChallengeRunDriver::ShouldStop(Situation situation, std::int32_t steps) const {
    return _options.stopAt && _options.stopAt->situation == situation &&
           _options.stopAt->entry == _entries[static_cast<int>(situation)] &&
           _options.stopAt->steps == steps;
}

// Does nothing when no press is held, so callers need not check. _holding does not tell which
// button was pressed, so both wave models receive the release. The touch is lifted first, so that
// they already find it up.
void ChallengeRunDriver::Release() {
    if (!_holding)
        return;
    _holding = false;
    _environment->SetTouching(false);
    _model->GetBattleWaveModel().OnReleaseAttackButton();
    _model->GetPointRushWaveModel().OnReleaseDrawButton();
    Trace("release");
}

void ChallengeRunDriver::RunQueue() {
    while (_queueHead < _queue.size() && !_finished) {
        // The entry is moved out before it is answered, because the answer can raise events that
        // append to _queue and reallocate it. Such new entries are played by this same loop, after
        // those already waiting.
        Queued next = std::move(_queue[_queueHead++]);
        switch (next.answer) {
            case Answer::FinishAttackAnimation:
                _model->GetBattleWaveModel().OnFinishAttackAnimation(*next.attack);
                break;
            case Answer::FinishMoveToWaitPoint:
                _model->GetBattleWaveModel().OnFinishMoveToWaitPoint();
                // A fight's step is complete once the pet is back at the wait point. The count is
                // at least 1 here, so a stop at steps 0 is caught in MakeInputs instead, before
                // the first press.
                ++_stepsInSituation;
                if (ShouldStop(Situation::Fight, _stepsInSituation)) {
                    Release();
                    _result.outcome = Outcome::Stopped;
                    _finished = true;
                }
                break;
            case Answer::FinishWaitMonsterDefeatedAnimation:
                // The hold ends with the fight, so that the next fight or rush begins with a new
                // press. The result must carry a removed direction here.
                Release();
                _current.reset();
                _model->GetBattleWaveModel().OnFinishWaitMonsterDefeatedAnimation(
                    *next.attack->RemovedDirection());
                break;
            case Answer::TransitionToChallengeResult:
                // The button goes up before the run leaves for the result. The result must carry
                // the battle's result data here.
                Release();
                _model->GetStateModel().TransitionToChallengeResult(
                    *next.attack->BattleResultData());
                break;
            case Answer::FinishWaitToAttackAnimation:
                _model->GetPointRushWaveModel().OnFinishWaitToAttackAnimation();
                break;
            case Answer::FinishAttackToWaitAnimation: {
                ++_stepsInSituation;
                ++_result.draws;
                const bool stop = ShouldStop(Situation::Rush, _stepsInSituation);
                // The release comes before the model is told that the draw has ended, so a run
                // that stops here does not enter its wait with the button held.
                if (stop)
                    Release();
                _model->GetPointRushWaveModel().OnFinishAttackToWaitAnimation();
                if (stop) {
                    _result.outcome = Outcome::Stopped;
                    _finished = true;
                }
                break;
            }
        }
    }
    // The storage is reset only once drained. Answers left behind by a stop stay unplayed until
    // Begin clears them.
    if (_queueHead == _queue.size()) {
        _queue.clear();
        _queueHead = 0;
    }
    // What the run asked to load.
    const auto& requests = _environment->SceneRequests();
    // _seenRequests keeps its place between calls, so a request is handled once, however many
    // times RunQueue runs in a frame.
    for (; _seenRequests < requests.size(); ++_seenRequests) {
        const auto& request = requests[_seenRequests];
        if (request.kind == Request::ChallengeBattleResult) {
            _result.resultData = request.resultData;
            Trace("result " + std::to_string(request.resultData->Score()) +
                  (request.resultData->IsHighScore() ? " high" : "") +
                  (request.resultData->IsCleared() ? " cleared" : " lost") + " floor " +
                  std::to_string(request.resultData->LastFloor()));
            _result.outcome = request.resultData->IsCleared() ? Outcome::Cleared : Outcome::Lost;
            _finished = true;
        } else if (request.kind == Request::Scene &&
                   request.scene == ChallengeSceneName::ChallengeBattleBonusShop) {
            Trace("shop");
            // The shop is only noted here; MakeInputs deals with it. Its entry is counted now, so
            // the stop check there already sees the right number.
            _inShop = true;
            ++_entries[static_cast<int>(Situation::Shop)];
            ++_result.shops;
            _current = Situation::Shop;
        } else if (request.kind == Request::Scene &&
                   request.scene == ChallengeSceneName::ChallengeTop) {
            Trace("hub");
            // Going back to the hub without a result screen ends the run as Stopped, with no
            // resultData.
            _result.outcome = Outcome::Stopped;
            _finished = true;
        }
    }
}

// Makes at most one input a call and none during an animation. The order of the checks is the
// priority: an open popup comes first, since the route behind it may still look as if it waits for
// a choice, then the shop, the lane, the fight and the rush.
void ChallengeRunDriver::MakeInputs() {
    if (_model->GetBattleWaveModel().IsAnimating() || _model->GetPointRushWaveModel().IsAnimating())
        return;
    HeadlessChallengeEnvironment& env = *_environment;
    if (const auto* popup = env.NewestPopup()) {
        if (popup->kind == PopupKind::PointRushResult) {
            // The draw press is still held when the rush ends, so it is released before the popup
            // is confirmed.
            Release();
            _result.rushes.push_back(Rush{popup->level, popup->continuedCount, popup->gainedPoint});
            Trace("rush-result " + std::to_string(popup->level) + " " +
                  std::to_string(popup->continuedCount) + " " + std::to_string(popup->gainedPoint));
            _current.reset();
        } else {
            Trace("confirm");
        }
        env.ConfirmPopup();
        return;
    }
    const UserChallengeRouteData& route = ChallengeBattleModel::RouteData();
    if (_inShop) {
        // Steps is 0 here, so a stop in a shop takes effect only with StopAt::steps at 0. The
        // check comes before _inShop is cleared, which leaves the shop unanswered on a stop.
        if (ShouldStop(Situation::Shop, 0)) {
            _result.outcome = Outcome::Stopped;
            _finished = true;
            return;
        }
        _inShop = false;
        _current.reset();
        if (_options.buyInShops) {
            BuyInShop();
            return;
        }
        Trace("shop-close");
        _model->GetRouteModel().OnCloseBonusShop();
        return;
    }
    if (route.IsWaitingToSelectRoute()) {
        // Counted at the choice, as no event handler counts lanes. A stop at Lane, entry 1
        // therefore ends the run before the first SelectRoute.
        ++_entries[static_cast<int>(Situation::Lane)];
        if (ShouldStop(Situation::Lane, 0)) {
            _result.outcome = Outcome::Stopped;
            _finished = true;
            return;
        }
        ChooseLane();
        return;
    }
    // One press is held across all exchanges of the fight, so this branch is passed over until
    // Release clears _holding.
    if (route.IsConfrontingMonster() && !_holding) {
        if (ShouldStop(Situation::Fight, _stepsInSituation)) {
            _result.outcome = Outcome::Stopped;
            _finished = true;
            return;
        }
        // The hold and the touch are set before the press is reported, so that the model finds the
        // touch down if it asks during the call.
        _holding = true;
        env.SetTouching(true);
        const bool hard = _options.attackKind == AttackKind::Hard;
        Trace(hard ? "press hard" : "press normal");
        _model->GetBattleWaveModel().OnPressAttackButton(hard);
        return;
    }
    if (route.IsPointRushing() && !_holding) {
        if (ShouldStop(Situation::Rush, _stepsInSituation)) {
            _result.outcome = Outcome::Stopped;
            _finished = true;
            return;
        }
        _holding = true;
        env.SetTouching(true);
        Trace("press draw");
        _model->GetPointRushWaveModel().OnPressDrawButton();
    }
}

// Names must match exactly. The stop point and frame limit keep their defaults, so a caller sets
// those on the returned options.
std::optional<ChallengeRunDriver::Options> ChallengeRunDriver::PolicyOptions(
    const std::string& name) {
    Options options;
    options.attackKind = AttackKind::Hard;
    if (name == "greedy") {
        options.lanePolicy = LanePolicy::ClearFloor;
        options.buyInShops = true;
        return options;
    }
    if (name == "leftmost") {
        options.lanePolicy = LanePolicy::Leftmost;
        options.buyInShops = false;
        return options;
    }
    return std::nullopt;
}

// With a stair on the left and a monster in the center, Leftmost takes Left and ClearFloor takes
// Center. If the stair is the only node, ClearFloor leaves chosen empty and falls back to it.
std::optional<ChallengeNodeDirection> ChallengeRunDriver::ChooseLaneFor(
    const UserChallengeRouteData& route, LanePolicy policy) {
    std::optional<ChallengeNodeDirection> chosen;
    std::optional<ChallengeNodeDirection> stair;
    for (const ChallengeNodeDirection lane :
         UserChallengeRouteData::SortedCandidateDirectionList()) {
        const UserChallengeBattleRouteNodeData* node = route.GetRouteNode(lane);
        if (!node)
            continue;
        const bool isStair = node->NodeType() == ChallengeRouteNodeType::Stair;
        if (isStair && !stair)
            stair = lane;
        if (!chosen && (!isStair || policy == LanePolicy::Leftmost))
            chosen = lane;
    }
    return chosen ? chosen : stair;
}

void ChallengeRunDriver::ChooseLane() {
    const auto chosen = ChooseLaneFor(ChallengeBattleModel::RouteData(), _options.lanePolicy);
    if (!chosen)
        throw engine::InvalidOperationException("No lane shows a node");
    Trace(std::string("select ") + ChallengeRunEventText::LaneName(*chosen));
    _model->GetRouteModel().SelectRoute(*chosen);
}

bool ChallengeRunDriver::Step() {
    const OffScreenPlayerUi offScreen;
    if (_finished)
        return false;
    // With maxFrames 10, ten frames are played; the eleventh call sets FrameLimit, plays nothing
    // and leaves frames at 11.
    if (++_result.frames > _options.maxFrames) {
        _result.outcome = Outcome::FrameLimit;
        _finished = true;
        return false;
    }
    // The queue is drained before the inputs, after them and after the update, so that each part
    // starts with the earlier requests answered. _finished is checked between the parts, so a run
    // that has ended gets no further input or update.
    RunQueue();
    if (!_finished) {
        MakeInputs();
        RunQueue();
    }
    if (!_finished) {
        _model->AutoUpdate();
        RunQueue();
    }
    return !_finished;
}

void ChallengeRunDriver::BuyInShop() {
    using ChallengeBattleBonusShopScene::ChallengeBattleBonusShopModel;
    // Gives the shop model access to the running battle for the length of the visit. It is
    // withdrawn only after the shop has closed.
    _environment->SetChallengeBattle(_model.get());
    ChallengeBattleBonusShopModel shop(_environment);
    shop.Init();
    const auto buyWhatPays = [&] {
        bool any = false;
        for (std::size_t i = 0; i < shop.CellDataList().size(); ++i) {
            // The list is read again for each index and the cell is copied, because Buy may change
            // the list. A change to HasBought or HasEnoughCoin thus counts for the cells to the
            // right.
            const auto cell = shop.CellDataList()[i];
            if (cell.HasBought || !cell.HasEnoughCoin)
                continue;
            Trace("shop-buy " + std::to_string(cell.BonusSettingId) + " " +
                  std::to_string(cell.Level));
            shop.Buy(cell.CellIndex);
            any = true;
        }
        return any;
    };
    // Restocks at most once, and only if the first pass bought something; a shop where nothing was
    // affordable is closed even with refills left.
    if (buyWhatPays() && ChallengeBattleBonusShopModel::RemainingRefillCount() > 0) {
        Trace("shop-restock");
        shop.RefillShopItemList();
        buyWhatPays();
    }
    Trace("shop-close");
    shop.UnloadSceneWithTransitionToNext();
    _environment->SetChallengeBattle(nullptr);
}

}  // namespace quorbit::ChallengeBattleScene
