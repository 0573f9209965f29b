// Stage select's screen: the column of stage banner cells of the chosen mode, the mode
// toggle with its badge and the mode's colours, where the next infinite trial starts
// (a drop-down over the rounds reached), the header with the auto-battle switch and
// the storage button, the back button with a summary of Home's badges, and the first
// battle's tutorial steps.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/SceneBases.h"
#include "engine/core/Scene.h"
#include "engine/list/Scroller.h"
#include "engine/sdl/SpriteAtlas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "scenes/progression/stage_select/StageSelectModel.h"
#include "ui/button/VnButton.h"
#include "ui/widgets/EnhancedDropdown.h"
#include "ui/widgets/ToggleableObject.h"

namespace quorbit::StageSelectScene {

class HeaderUi : public engine::Component {
public:
    void Init();
    void OnChangeIsAutoMode();

    VnButton* AutoModeToggleButton = nullptr;
    VnButton* StorageButton = nullptr;
    ToggleableObject* _autoModeToggle = nullptr;
    engine::Object* _autoModeUi = nullptr;

    std::string TypeName() const override { return "quorbit::StageSelectScene::HeaderUi"; }
};

// One banner cell of the list.
class StageSelectStageCell : public engine::Component {
public:
    static constexpr float Height = 132;

    void Init(const StageSelectStageCellData& data,
              const std::function<void(std::optional<std::int32_t>)>& onClick);
    const StageSelectStageCellData& Data() const { return _data; }

    VnButton* SelectButton = nullptr;
    engine::Image* _stageImage = nullptr;
    engine::Text* _nameText = nullptr;
    engine::Image* _nameBaseImage = nullptr;
    engine::SpriteAtlas* _stageBannerAtlas = nullptr;
    engine::Object* _objectRoot = nullptr;
    engine::Object* _lockedRoot = nullptr;
    engine::Object* _unlockedRoot = nullptr;
    engine::Object* _badge = nullptr;

    std::string TypeName() const override {
        return "quorbit::StageSelectScene::StageSelectStageCell";
    }

private:
    StageSelectStageCellData _data;
};

// A row of the resume drop-down.
class InfiniteTrialResumeCell : public engine::ScrollerCell {
public:
    void Init(std::optional<std::int32_t> wave, std::int32_t index,
              const std::function<void(std::int32_t)>& onClick);

    VnButton* _selectButton = nullptr;
    engine::Object* _selectedMark = nullptr;
    engine::Text* _resumePointText = nullptr;

    std::string TypeName() const override {
        return "quorbit::StageSelectScene::InfiniteTrialResumeCell";
    }
};

class StageSelectView : public View {
public:
    // The camera colours of the two modes and the Bug mode's colour change.
    static constexpr engine::Color NormalCameraColor = engine::Color::FromBytes(61, 45, 15);
    static constexpr engine::Color BugCameraColor = engine::Color::FromBytes(29, 24, 50);

    void Init() override;
    void OnReloadStageCellList(const std::vector<StageSelectStageCellData>& list);
    void OnToggleMode();
    void UpdateToggleModeBudge();
    void SetBackground();
    void OnChangeInfiniteTrialResumePoint();
    void OnInitResumePointList();
    void ShowResumeDropdown(std::int32_t index);
    void OnSelectResumePoint(std::int32_t index);
    void BeginTutorialIfNeeded();
    void BeginTutorialWhenFirstBattle();
    void ResumeTutorial();
    // The cells of the list, in order.
    std::vector<StageSelectStageCell*> Cells() const;

    VnButton* BackButton = nullptr;
    VnButton* ToggleModeButton = nullptr;
    VnButton* OpenDropdownListButton = nullptr;
    HeaderUi* _headerUi = nullptr;
    engine::Image* _sceneCamera = nullptr;
    engine::Image* _background = nullptr;
    engine::Object* _stageCellListRoot = nullptr;
    engine::Scroller* _stageCellScroller = nullptr;
    engine::ScrollRect* _stageCellScrollRect = nullptr;
    engine::Text* _nextModeText = nullptr;
    engine::Object* _modeNormalIcon = nullptr;
    engine::Object* _modeHardIcon = nullptr;
    engine::Object* _toggleModeButtonBadge = nullptr;
    EnhancedDropdown* _resumePointDropdown = nullptr;
    engine::Text* _infiniteTrialResumePointText = nullptr;
    engine::Object* _backButtonBadge = nullptr;
    std::unique_ptr<engine::SpriteAtlas> _stageBannerAtlas;

    std::function<void(std::optional<std::int32_t>)> OnClickStageCell;
    std::function<void(std::int32_t)> OnSelectResumePointIndex;
    std::function<const InfiniteTrialResumePointList&()> GetResumePointList;

    std::string TypeName() const override { return "quorbit::StageSelectScene::StageSelectView"; }
};

class StageSelectPresenter : public Presenter<StageSelectModel, StageSelectView> {
protected:
    void Init() override;
    void SubscribeModel() override;
    void SubscribeView() override;
};

void Build(engine::Scene& scene);

}  // namespace quorbit::StageSelectScene
