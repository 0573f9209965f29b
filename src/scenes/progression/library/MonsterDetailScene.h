// The monster detail popup over the collection: one known monster a page in a looping
// pager (the monster, or the player's avatar for a monster drawn with the player's look,
// which attacks when tapped) and the panel with its number, name, stage, element, defeated
// count and stamps, whose description, rewards, agility and drop appear as the player
// defeats it more often; the panel fades through when the page changes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/SceneBases.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "scenes/common/CollectionParts.h"

namespace quorbit {
struct MonsterSettingData;
}

namespace quorbit::MonsterDetailScene {

class MonsterDetailModel : public Model {
public:
    static constexpr const char* SceneName = "MonsterDetail";

    // Called by the collection before Init. A single monster is held twice, so that the
    // looping pager has two pages.
    void InitMonsterIdList(const std::vector<std::int32_t>& desiredMonsterIdList,
                           std::int32_t defaultIndex);
    void Init() override {}

    const std::vector<std::int32_t>& MonsterIdList() const { return _monsterIdList; }
    std::int32_t DefaultSelectedIndex() const { return _defaultSelectedIndex; }

    std::string TypeName() const override {
        return "quorbit::MonsterDetailScene::MonsterDetailModel";
    }

private:
    std::vector<std::int32_t> _monsterIdList;
    std::int32_t _defaultSelectedIndex = 0;
};

// A page, named after the monster it shows ("MonsterPage_{id}").
class MonsterDetailScrollerCell : public MonsterFigureCell {
public:
    void Init(std::int32_t monsterId) override;

    std::string TypeName() const override {
        return "quorbit::MonsterDetailScene::MonsterDetailScrollerCell";
    }
};

// What the panel shows of a monster defeated so many times: each line appears from its
// own count on; the drop line only for a monster that drops something.
struct MonsterDetailLines {
    bool showsDesc = false;
    bool showsReward = false;
    bool showsAgi = false;
    bool showsDrop = false;

    static MonsterDetailLines For(const MonsterSettingData& row, std::int64_t defeatedCount);
};

class MonsterDetailInfoUi : public engine::Component {
public:
    void Init() { _infoRootCanvasGroup->SetAlpha(0); }
    void UpdateMonsterId(std::int32_t monsterId);
    std::optional<std::int32_t> DisplayedMonsterId() const { return _displayedMonsterId; }

    engine::CanvasGroup* _infoRootCanvasGroup = nullptr;
    engine::Object* _bossStamp = nullptr;
    engine::Object* _rareStamp = nullptr;
    engine::Text* _numberText = nullptr;
    engine::Text* _nameText = nullptr;
    engine::Text* _stageNameText = nullptr;
    engine::Text* _extraDescText = nullptr;
    engine::Text* _descText = nullptr;
    engine::Text* _defeatedCountText = nullptr;
    engine::Text* _attackElementTypeText = nullptr;
    engine::Text* _dropItemText = nullptr;

    std::string TypeName() const override {
        return "quorbit::MonsterDetailScene::MonsterDetailInfoUi";
    }

private:
    // The panel's texts for one monster at one defeated count.
    struct PanelTexts {
        std::int32_t monsterId = 0;
        std::int64_t defeatedCount = 0;
        MonsterDetailLines lines;
        std::string name, stageName, number, attackElement, defeatedCountLine, desc, extra, drop;
    };
    void Fill(std::int32_t monsterId);
    static PanelTexts Write(const MonsterSettingData& row, std::int32_t monsterId,
                            std::int64_t count);
    std::optional<std::int32_t> _displayedMonsterId;
    std::vector<PanelTexts> _texts;
};

class MonsterDetailView : public DetailPagerView {
public:
    MonsterDetailInfoUi* _monsterDetailInfoUi = nullptr;

    std::string TypeName() const override {
        return "quorbit::MonsterDetailScene::MonsterDetailView";
    }

protected:
    void InitPanel() override { _monsterDetailInfoUi->Init(); }
    void UpdateMonsterId(std::int32_t monsterId) override {
        _monsterDetailInfoUi->UpdateMonsterId(monsterId);
    }
};

class MonsterDetailPresenter : public Presenter<MonsterDetailModel, MonsterDetailView> {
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

}  // namespace quorbit::MonsterDetailScene
