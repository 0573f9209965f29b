// The library: the hub of the collections (monsters of the normal and of the Bug stages,
// pets of the normal and of the hard monsters), the leaderboards, the credit roll once the
// last normal stage is cleared, and the candle that lets rare bosses appear in stage
// battles or not. The mascot says a new line with a new face at each tap.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/SceneBases.h"
#include "engine/core/Scene.h"
#include "engine/skeleton/SkeletonGraphic.h"
#include "engine/ui/Text.h"
#include "scenes/pet/PetCollectionModel.h"
#include "scenes/progression/library/MonsterCollectionModel.h"
#include "ui/button/VnButton.h"
#include "ui/front/View.h"

namespace quorbit::Library {

class LibraryModel : public Model {
public:
    static constexpr const char* SceneName = "Library";

    // Shows the banner advert.
    void Init() override;
    void TransitionToHome();
    // Asks before the switch flips: the question follows the switch as it is now.
    void ConfirmToToggleRareBossAppearance();
    void AddMonsterCollectionScene(MonsterCollection::MonsterCollectionType monsterCollectionType);
    void AddPetCollectionScene(PetCollectionScene::PetCollectionType petCollectionType);
    // The roll of every stage's monsters, once the last normal stage is cleared.
    static bool IsCreditRollAvailable();
    void TransitionToCreditRoll();

    std::function<void()> OnToggleRareBossAppearance;

    std::string TypeName() const override { return "quorbit::Library::LibraryModel"; }

private:
    void ToggleRareBossAppearance();
};

// The mascot and her balloon. Lines and faces come from the cosmetic random stream, so
// taps never move the rules' draws.
class CharaUi : public engine::Component {
public:
    static constexpr std::int32_t VoiceNumberCount = 4;
    static constexpr std::int32_t FaceCount = 3;

    void Init();
    void OnClickCharaButton();

    std::optional<std::int32_t> BeforeDisplayedVoiceNumber() const {
        return _beforeDisplayedVoiceNumber;
    }
    std::optional<std::int32_t> CurrentFaceId() const { return _currentFaceId; }

    engine::Text* _voiceText = nullptr;
    engine::Object* _balloonRoot = nullptr;
    VnButton* _charaButton = nullptr;
    engine::SkeletonGraphic* _charaSkeleton = nullptr;

    std::string TypeName() const override { return "quorbit::Library::CharaUi"; }

private:
    void PlayBalloonAnimation();

    std::optional<std::int32_t> _beforeDisplayedVoiceNumber;
    std::optional<std::int32_t> _currentFaceId;
    std::vector<std::int32_t> _randomeVoiceNumberList;
};

class LibraryView : public View {
public:
    void Init() override;
    void UpdateToggleRareBossAppearanceUi();
    void OnToggleRareBossAppearance();

    CharaUi* _charaUi = nullptr;
    VnButton* BackButton = nullptr;
    VnButton* ShowRankingButton = nullptr;
    VnButton* ToggleRareBossAppearanceButton = nullptr;
    VnButton* AddNormalMonsterCollectionSceneButton = nullptr;
    VnButton* AddBugMonsterCollectionSceneButton = nullptr;
    VnButton* AddNormalPetCollectionSceneButton = nullptr;
    VnButton* AddHardPetCollectionSceneButton = nullptr;
    VnButton* CreditRollButton = nullptr;
    engine::Object* RareBossAppearanceOnRoot = nullptr;
    engine::Object* _bugMonsterListRoot = nullptr;
    engine::Object* _hardPetListRoot = nullptr;

    std::string TypeName() const override { return "quorbit::Library::LibraryView"; }
};

class LibraryPresenter : public Presenter<LibraryModel, LibraryView> {
protected:
    void Init() override {}
    void SubscribeModel() override;
    void SubscribeView() override;
};

void Build(engine::Scene& scene);

}  // namespace quorbit::Library
