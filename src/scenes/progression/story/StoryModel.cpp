/*
 * Steps through a story's rows by id and sees to it that the ending runs once. Each request for a
 * row looks the story up, builds that row's data and hands it to OnChangeMessage; when the next id
 * is absent, or a skip is confirmed, control passes to FinishStory. InitInfo has to come before
 * the first row, because the lookup uses the id it stores.
 */
#include "scenes/progression/story/StoryModel.h"

#include "data/master/MasterData.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Exception.h"
#include "ui/front/FrontCanvas.h"
#include "ui/popup/CommonPopup.h"

namespace quorbit::StoryScene {

void StoryModel::InitInfo(const std::string& storyId, std::function<void()> onFinishedStory,
                          bool isWithUnloadTopScene) {
    _storyId = storyId;
    _onFinishedStory = std::move(onFinishedStory);
    _isWithUnloadTopScene = isWithUnloadTopScene;
}

void StoryModel::Init() {
    AudioManager* audio = AudioManager::Instance();
    _beforeBgm = audio ? audio->CurrentBgmClip() : nullptr;
}

void StoryModel::StartStory() {
    ProceedMessage();
}

void StoryModel::ProceedMessage() {
    if (_hasFinished)
        return;
    const auto* story = MasterData::Instance().GetStory(_storyId);
    if (!story)
        throw engine::NotFoundException("The story '" + _storyId + "' has no table");
    // Ids run from 1 without gaps: after row 3 only row 4 is tried, so a table holding 3 and 5
    // ends at 3.
    const std::int32_t next = _currentMessageData ? _currentMessageData->MessageId() + 1 : 1;
    if (!story->Exist(next)) {
        FinishStory();
        return;
    }
    _currentMessageData = std::make_shared<const MessageData>(_storyId, next);
    if (OnChangeMessage)
        OnChangeMessage(*_currentMessageData);
}

void StoryModel::OnClickSkipButton() {
    if (_hasFinished)
        return;
    engine::Handle<engine::Component> self(this);
    FrontCanvas::OpenConfirmPopup(std::nullopt, LocalizedString::Instance().Get(SkipConfirmBodyKey),
                                  std::nullopt, std::nullopt, std::nullopt, {}, [self, this] {
                                      if (self.Get())
                                          FinishStory();
                                  });
}

void StoryModel::FinishStory() {
    if (_hasFinished)
        return;
    // Set before the callbacks, so one that calls back into FinishStory or ProceedMessage returns
    // at once.
    _hasFinished = true;
    if (AudioManager* audio = AudioManager::Instance()) {
        if (!_beforeBgm)
            audio->FadeOutBGM();
        else
            audio->ChangeBGM(_beforeBgm);
    }
    if (OnFinished)
        OnFinished();
    if (_onFinishedStory) {
        // The copy keeps the function alive while it runs, even if the call replaces the member.
        auto callback = _onFinishedStory;
        callback();
    }
    if (_isWithUnloadTopScene)
        UnloadScene();
}

}  // namespace quorbit::StoryScene
