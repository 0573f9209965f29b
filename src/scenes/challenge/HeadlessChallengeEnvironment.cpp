/*
 * Records what the models ask for and lets a test play the user. Callbacks of unloads, videos and,
 * by default, stories run before the request returns. Popup callbacks wait in _openPopups and are
 * answered newest first, while held stories wait in _heldStories and finish oldest first. A
 * callback may call back into this object, so a waiting one is moved out and its entry removed
 * before it runs.
 */
#include "scenes/challenge/HeadlessChallengeEnvironment.h"

#include "player/UserData.h"

namespace quorbit {

// Reads only the fields that belong to the kind, as the others still hold their defaults. A redraw
// request for pet 7 gives "RedrawChallengeDefaultParameter 7".
std::string HeadlessChallengeEnvironment::SceneRequest::Describe() const {
    switch (kind) {
        case RequestKind::Scene:
            return ChallengeSceneNameText(scene);
        case RequestKind::ChallengeBattle:
            return isResumed ? "ChallengeBattle resumed" : "ChallengeBattle";
        case RequestKind::ChallengeBattleResult:
            return "ChallengeBattleResult";
        case RequestKind::RedrawChallengeDefaultParameter:
            return "RedrawChallengeDefaultParameter " + std::to_string(petId);
        case RequestKind::Story:
            return "Story " + storyId;
    }
    return "?";
}

void HeadlessChallengeEnvironment::LoadScene(ChallengeSceneName scene) {
    // The kind is left at its default, Scene, which is what makes Describe use the scene field.
    SceneRequest request;
    request.scene = scene;
    _sceneRequests.push_back(std::move(request));
}

void HeadlessChallengeEnvironment::TransitionToChallengeBattle(bool isResumed) {
    SceneRequest request;
    request.kind = RequestKind::ChallengeBattle;
    request.isResumed = isResumed;
    _sceneRequests.push_back(std::move(request));
}

void HeadlessChallengeEnvironment::TransitionToChallengeResult(
    const ChallengeBattleResultScene::ResultData& resultData) {
    SceneRequest request;
    request.kind = RequestKind::ChallengeBattleResult;
    // Stores a copy, so a test can read the record after the run that produced it is gone. For the
    // other kinds the optional stays empty.
    request.resultData = resultData;
    _sceneRequests.push_back(std::move(request));
}

void HeadlessChallengeEnvironment::AddRedrawChallengeDefaultParameterScene(std::int32_t petId) {
    SceneRequest request;
    request.kind = RequestKind::RedrawChallengeDefaultParameter;
    request.petId = petId;
    _sceneRequests.push_back(std::move(request));
}

void HeadlessChallengeEnvironment::AddStoryScene(const std::string& storyId,
                                                 std::function<void()> onFinishStory) {
    SceneRequest request;
    request.kind = RequestKind::Story;
    request.storyId = storyId;
    // Recorded before the callback runs, so requests made by the story's end come after the story
    // in the list.
    _sceneRequests.push_back(std::move(request));
    if (_holdsStories) {
        // An empty callback is queued as well, so each held story takes exactly one FinishStory
        // call.
        _heldStories.push_back(std::move(onFinishStory));
        return;
    }
    if (onFinishStory)
        onFinishStory();
}

bool HeadlessChallengeEnvironment::FinishStory() {
    if (_heldStories.empty())
        return false;
    // Taken off the queue first: if the callback asks for another story that is held, that one
    // joins the back and waits for its own FinishStory.
    std::function<void()> finish = std::move(_heldStories.front());
    _heldStories.pop_front();
    if (finish)
        finish();
    return true;
}

void HeadlessChallengeEnvironment::NotifyChallengeTop(
    const std::function<void(ChallengeTopModelHooks&)>& call) {
    if (_hub)
        call(*_hub);
}

void HeadlessChallengeEnvironment::NotifyChallengeBattle(
    const std::function<void(ChallengeBattleScene::ChallengeBattleModel&)>& call) {
    if (_run)
        call(*_run);
}

void HeadlessChallengeEnvironment::UnloadTopScene(std::function<void()> afterUnload) {
    ++_unloads;
    if (afterUnload)
        afterUnload();
}

void HeadlessChallengeEnvironment::PlaySound(ChallengeSound sound) {
    // The enum value is the index, so the sounds must stay numbered from 0 without gaps and
    // kChallengeSoundKinds must match their count. With 9 kinds the valid indexes are 0 to 8; a
    // tenth sound without a larger constant would write past the array.
    ++_soundCounts[static_cast<std::size_t>(sound)];
    _sounds.push_back(sound);
}

// The history gets its copy before the popup is moved into the open list; the other way round it
// would record a moved-from popup. The history entry stays after the popup is answered.
void HeadlessChallengeEnvironment::Open(Popup popup) {
    _popupHistory.push_back(popup);
    _openPopups.push_back(std::move(popup));
}

void HeadlessChallengeEnvironment::OpenMessagePopup(const std::string& body,
                                                    std::function<void()> onClose) {
    Popup popup;
    popup.body = body;
    popup.onOk = std::move(onClose);
    Open(std::move(popup));
}

void HeadlessChallengeEnvironment::OpenConfirmPopup(const std::string& body,
                                                    std::function<void()> onOk) {
    Popup popup;
    popup.kind = PopupKind::Confirm;
    popup.body = body;
    popup.onOk = std::move(onOk);
    Open(std::move(popup));
}

// Suspend is stored as onOk, so ConfirmPopup chooses it, while give up has its own slot for
// GiveUpInPopup.
void HeadlessChallengeEnvironment::ShowSuspendOrGiveUpPopup(std::function<void()> onSelectSuspend,
                                                            std::function<void()> onSelectGiveUp) {
    Popup popup;
    popup.kind = PopupKind::SuspendOrGiveUp;
    popup.onOk = std::move(onSelectSuspend);
    popup.onGiveUp = std::move(onSelectGiveUp);
    Open(std::move(popup));
}

void HeadlessChallengeEnvironment::ShowPointRushResultPopup(std::int32_t level,
                                                            std::int32_t continuedCount,
                                                            std::int32_t gainedPoint,
                                                            std::function<void()> onOk) {
    Popup popup;
    popup.kind = PopupKind::PointRushResult;
    popup.level = level;
    popup.continuedCount = continuedCount;
    popup.gainedPoint = gainedPoint;
    popup.onOk = std::move(onOk);
    Open(std::move(popup));
}

bool HeadlessChallengeEnvironment::ConfirmPopup() {
    if (_openPopups.empty())
        return false;
    // The popup is removed before its callback runs. If onOk opens a message, the count goes from
    // 1 to 0 and back to 1; removing afterwards would take away the new message instead.
    std::function<void()> onOk = std::move(_openPopups.back().onOk);
    _openPopups.pop_back();
    if (onOk)
        onOk();
    return true;
}

bool HeadlessChallengeEnvironment::CancelPopup() {
    if (_openPopups.empty())
        return false;
    // An OK-only popup closes as OK however it is closed.
    const PopupKind kind = _openPopups.back().kind;
    if (kind == PopupKind::Message || kind == PopupKind::PointRushResult)
        return ConfirmPopup();
    // A confirmation or a suspend choice is dropped here without running any of its callbacks.
    _openPopups.pop_back();
    return true;
}

// Looks only at the newest popup and does not search below it. The callback runs directly, with no
// separate confirmation popup to answer.
bool HeadlessChallengeEnvironment::GiveUpInPopup() {
    if (_openPopups.empty() || _openPopups.back().kind != PopupKind::SuspendOrGiveUp)
        return false;
    std::function<void()> onGiveUp = std::move(_openPopups.back().onGiveUp);
    _openPopups.pop_back();
    if (onGiveUp)
        onGiveUp();
    return true;
}

// The tip is recorded immediately, without waiting for a frame. The save follows the mark, so a
// written save includes it.
void HeadlessChallengeEnvironment::ShowAdditionalTutorialIfUnconfirmed(std::int32_t type,
                                                                       bool withLocalSave) {
    UserData& user = UserData::Instance();
    if (user.AdditionalTutorialData().HasConfirmed(type))
        return;
    ShowAdditionalTutorial(type);
    user.AdditionalTutorialData().AddConfirmedTutorial(type);
    if (withLocalSave)
        Save();
}

// One of the two callbacks, if set, runs before this returns, so a model must be ready for the
// result while still inside its own call.
void HeadlessChallengeEnvironment::ShowRewardedAd(std::function<void()> onComplete,
                                                  OnAdFail onFail) {
    if (_adFails) {
        if (onFail)
            onFail(_adFailMessage, _adFailCode);
        return;
    }
    if (onComplete)
        onComplete();
}

void HeadlessChallengeEnvironment::Save() {
    // Counted whether or not anything is written, so SaveCount works without touching stored data.
    ++_saves;
    if (_writesSaves)
        UserData::Instance().Save();
}

// Open popups and held stories are discarded without running their callbacks. Settings made by the
// test, such as touch, video failure, story holding and the hub and run pointers, stay in force.
void HeadlessChallengeEnvironment::Clear() {
    _sceneRequests.clear();
    _bgm.clear();
    _soundCounts.fill(0);
    _sounds.clear();
    _popupHistory.clear();
    _openPopups.clear();
    _tips.clear();
    _heldStories.clear();
    _saves = 0;
    _leaderboardReports = 0;
}

}  // namespace quorbit
