// The story player's model: the story being played, the row on display, skipping and the
// one finish (the music back as it was, the opener's callback, and the scene unloaded
// when the opener asked for it).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/SceneBases.h"
#include "scenes/progression/story/MessageData.h"
#include "services/audio/AudioManager.h"
#include "services_ui/model/StorySceneStarter.h"

namespace quorbit::StoryScene {

class StoryModel : public Model, public StorySceneStarter {
public:
    static constexpr const char* SceneName = "Story";
    static constexpr const char* SkipConfirmBodyKey = "st_skip_confirm_body";

    // Called by the opener before Init.
    void InitInfo(const std::string& storyId, std::function<void()> onFinishedStory,
                  bool isWithUnloadTopScene) override;
    // Remembers the music playing now.
    void Init() override;

    // Shows row 1.
    void StartStory();
    // Shows the next row, or finishes after the last one in a row of ids. Nothing once
    // the story has finished.
    void ProceedMessage();
    // Asks whether to skip; OK finishes. Nothing once the story has finished.
    void OnClickSkipButton();
    // Runs once: the music back, the opener's callback, the unload when asked for.
    void FinishStory();

    const std::string& StoryId() const { return _storyId; }
    bool HasFinished() const { return _hasFinished; }
    const std::shared_ptr<const MessageData>& CurrentMessageData() const {
        return _currentMessageData;
    }
    bool IsWithUnloadTopScene() const { return _isWithUnloadTopScene; }

    std::function<void(const MessageData&)> OnChangeMessage;
    // Raised once, when the story has finished (the view lets go of its controls).
    std::function<void()> OnFinished;

    std::string TypeName() const override { return "quorbit::StoryScene::StoryModel"; }

private:
    std::string _storyId;
    bool _isWithUnloadTopScene = false;
    AudioManager::ClipPtr _beforeBgm;
    std::shared_ptr<const MessageData> _currentMessageData;
    bool _hasFinished = false;
    std::function<void()> _onFinishedStory;
};

}  // namespace quorbit::StoryScene
