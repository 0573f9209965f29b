// The pet detail popup over the collection: one hatched monster a page in a looping
// pager (the monster, or the player's avatar for a monster drawn with the player's body,
// which attacks when tapped) and the panel with its number, name and stamps, faded
// through when the page changes.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "app/SceneBases.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "scenes/common/CollectionParts.h"

namespace quorbit::PetDetailScene {

class PetDetailModel : public Model {
public:
    static constexpr const char* SceneName = "PetDetail";

    // Called by the collection before Init. A single monster is held twice, so that the
    // looping pager has two pages.
    void InitMonsterIdList(const std::vector<std::int32_t>& monsterIds, std::int32_t defaultIndex);
    void Init() override {}

    const std::vector<std::int32_t>& MonsterIdList() const { return _monsterIdList; }
    std::int32_t DefaultSelectedIndex() const { return _defaultSelectedIndex; }

    std::string TypeName() const override { return "quorbit::PetDetailScene::PetDetailModel"; }

private:
    std::vector<std::int32_t> _monsterIdList;
    std::int32_t _defaultSelectedIndex = 0;
};

class PetDetailScrollerCell : public MonsterFigureCell {
public:
    std::string TypeName() const override {
        return "quorbit::PetDetailScene::PetDetailScrollerCell";
    }
};

class PetDetailInfoUi : public engine::Component {
public:
    void Init() { _infoRootCanvasGroup->SetAlpha(0); }
    void UpdateMonsterId(std::int32_t monsterId);
    std::optional<std::int32_t> DisplayedMonsterId() const { return _displayedMonsterId; }

    engine::CanvasGroup* _infoRootCanvasGroup = nullptr;
    engine::Object* _bossStamp = nullptr;
    engine::Object* _rareStamp = nullptr;
    engine::Object* _getStamp = nullptr;
    engine::Object* _challengeStamp = nullptr;
    engine::Text* _numberText = nullptr;
    engine::Text* _nameText = nullptr;

    std::string TypeName() const override { return "quorbit::PetDetailScene::PetDetailInfoUi"; }

private:
    void Fill(std::int32_t monsterId);
    std::optional<std::int32_t> _displayedMonsterId;
};

class PetDetailView : public DetailPagerView {
public:
    PetDetailInfoUi* _petDetailInfoUi = nullptr;

    std::string TypeName() const override { return "quorbit::PetDetailScene::PetDetailView"; }

protected:
    void InitPanel() override { _petDetailInfoUi->Init(); }
    void UpdateMonsterId(std::int32_t monsterId) override {
        _petDetailInfoUi->UpdateMonsterId(monsterId);
    }
};

class PetDetailPresenter : public Presenter<PetDetailModel, PetDetailView> {
protected:
    void Init() override { GetView().InitMonsterScroller(GetModel().DefaultSelectedIndex()); }
    void SubscribeModel() override {}
    void SubscribeView() override {
        GetView().SetOnClosePopup([this] { GetModel().UnloadScene(); });
        GetView().GetMonsterIdList = [this]() -> const std::vector<std::int32_t>& {
            return GetModel().MonsterIdList();
        };
    }
};

void Build(engine::Scene& scene);

}  // namespace quorbit::PetDetailScene
