// The interior screen: every interior of the game as an icon (owned ones tappable, the
// current one framed, newly gained ones marked), the current interior as the backdrop
// behind the avatar and its brought pet, its name, and for an interior with an effect on
// some stages the button that explains it. A selection is saved at once and the home hub
// shows it next.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "app/SceneBases.h"
#include "engine/core/Scene.h"
#include "engine/core/Task.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/button/VnButton.h"
#include "ui/front/View.h"

namespace quorbit {
class InteriorIconUi;
class PlayerSkeletonUi;
struct InteriorSettingData;
}  // namespace quorbit

namespace quorbit::EditInteriorScene {

struct InteriorListCellData {
    std::int32_t InteriorId = 0;
    bool IsOwned = false;
    bool IsSelected = false;
    bool IsUnconfirmed = false;
    // The interior's row, or null for an id the master data lacks.
    const InteriorSettingData* Setting() const;
};

class EditInteriorModel : public Model {
public:
    static constexpr const char* SceneName = "EditInterior";

    // Installs the one-shot hook that keeps the avatar's idle phase for the next screen.
    void Init() override;
    void ReloadCellData();
    void SelectInterior(std::int32_t index);
    void ShowEffectTips(std::int32_t interiorId);
    void TransitionToHome();

    const std::vector<InteriorListCellData>& CellDataList() const { return _interiorCellDataList; }

    std::function<void(const std::vector<InteriorListCellData>&)> OnReloadCellData;
    std::function<void()> OnChangeInterior;
    std::function<void()> SavePlayerSkeletonAnimRate;

    std::string TypeName() const override {
        return "quorbit::EditInteriorScene::EditInteriorModel";
    }

private:
    static engine::Task<bool> InvokeSavePlayerSkeletonAnimRate(
        engine::Handle<EditInteriorModel> self);

    std::vector<InteriorListCellData> _interiorCellDataList;
};

class InteriorListCell : public engine::Component {
public:
    void Init(std::int32_t index, const InteriorListCellData& data,
              const std::function<void(std::int32_t)>& onClick);

    VnButton* _selectButton = nullptr;
    engine::Object* _unconfirmedBadge = nullptr;
    InteriorIconUi* _interiorIconUi = nullptr;

    std::string TypeName() const override { return "quorbit::EditInteriorScene::InteriorListCell"; }
};

class SelectedInteriorUi : public engine::Component {
public:
    void Init(std::int32_t interiorId);

    engine::Text* _interiorNameText = nullptr;
    engine::Object* _effectTipsRoot = nullptr;
    VnButton* _showEffectTipsButton = nullptr;
    std::function<void(std::int32_t interiorId)> OnClickShowEffectTipsButton;

    std::string TypeName() const override {
        return "quorbit::EditInteriorScene::SelectedInteriorUi";
    }
};

class EditInteriorView : public View {
public:
    void Init() override;
    void OnReloadCellData(const std::vector<InteriorListCellData>& list);
    void ApplyCurrentInterior();
    void SavePlayerSkeletonAnimRate();

    VnButton* BackButton = nullptr;
    SelectedInteriorUi* _selectedInteriorUi = nullptr;
    engine::Image* _interiorImage = nullptr;
    engine::Object* _interiorListRoot = nullptr;
    PlayerSkeletonUi* _playerSkeletonUi = nullptr;
    std::vector<InteriorListCell*> _cells;
    std::function<void(std::int32_t index)> OnSelectInterior;

    std::string TypeName() const override { return "quorbit::EditInteriorScene::EditInteriorView"; }

private:
    InteriorListCell* MakeCell(std::int32_t index);
};

class EditInteriorPresenter : public Presenter<EditInteriorModel, EditInteriorView> {
protected:
    void Init() override { GetModel().ReloadCellData(); }
    void SubscribeModel() override;
    void SubscribeView() override;
};

void Build(engine::Scene& scene);

}  // namespace quorbit::EditInteriorScene
