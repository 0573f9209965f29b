// What the story screen's model takes from the model service that opens it: the story,
// the action to run when it has ended, and whether it unloads itself then.
#pragma once

#include <functional>
#include <string>

namespace quorbit {

class StorySceneStarter {
public:
    virtual ~StorySceneStarter() = default;
    virtual void InitInfo(const std::string& storyId, std::function<void()> onFinishStory,
                          bool isWithUnloadTopScene) = 0;
};

}  // namespace quorbit
