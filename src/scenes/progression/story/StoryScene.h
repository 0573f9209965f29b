// The story player's screen: a background, the character stage, a colour cover and the
// message window, a tap area that goes on and a skip button. Each row becomes one tween
// sequence: its commands, then the characters leaving, changing and entering, then the
// speakers lit and the message typed. Taps while that sequence runs are ignored; a tap
// completes the text, and a tap on complete text goes on. The back key skips (and
// cancels on the skip question); once the story has finished nothing answers any more.
#pragma once

#include <functional>
#include <memory>

#include "app/SceneBases.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "scenes/progression/story/CharacterUi.h"
#include "scenes/progression/story/StoryModel.h"
#include "ui/button/VnButton.h"
#include "ui/message/MessageController.h"

namespace quorbit::StoryScene {

class StoryView : public View {
public:
    void Init() override;
    // Plays one row.
    void OnChangeMessage(const MessageData& messageData);
    void OnClickProceedButton();
    // The step of one command, or null when it has none.
    std::shared_ptr<engine::Sequence> CreateEffect(const CommandBase& command);
    void BeginMessage(const StorySettingData& row, const std::string& message,
                      const std::string& speakerName);
    // The story has finished: the skip button goes and taps do nothing.
    void OnFinishStory();
    // Whether the row's sequence is still running (taps are ignored then).
    bool IsPlayingRow() const;

    VnButton* SkipButton = nullptr;
    CharacterUi* _characterUi = nullptr;
    engine::Image* _backgroundImage = nullptr;
    engine::CanvasGroup* _messageWindow = nullptr;
    MessageController* _messageController = nullptr;
    VnButton* _proceedButton = nullptr;
    engine::Image* _coverImage = nullptr;

    std::function<void()> OnFinishMessage;
    std::function<void()> OnInvokeAutoFinish;

    std::string TypeName() const override { return "quorbit::StoryScene::StoryView"; }

protected:
    void OnDestroy() override;

private:
    bool _hasFinished = false;
};

class StoryPresenter : public Presenter<StoryModel, StoryView> {
protected:
    void Init() override;
    void SubscribeModel() override;
    void SubscribeView() override;
};

void Build(engine::Scene& scene);

}  // namespace quorbit::StoryScene
