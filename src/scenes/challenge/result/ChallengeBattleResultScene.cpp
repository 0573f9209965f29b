/*
 * Lays out the result popup and fills it from one run's record. Build creates the widgets and
 * stores them in the view, the view's Init wires the way out, and the presenter's Init passes the
 * model's record to Show, so the model needs its record by then. Leaving runs the other way: the
 * button plays the hide animation, its end calls OnClose, and the presenter has pointed that at
 * the model's move to the hub.
 */
#include "scenes/challenge/result/ChallengeBattleResultScene.h"

#include <string>

#include "core/AssetPaths.h"
#include "data/master/MasterData.h"
#include "data/text/LocalizeUtil.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/sdl/Application.h"
#include "engine/sdl/AtlasLoader.h"
#include "engine/skeleton/SkeletonGraphic.h"
#include "engine/ui/RichText.h"
#include "player/challenge/ChallengeConstant.h"
#include "scenes/challenge/GameChallengeEnvironment.h"
#include "scenes/common/ScreenParts.h"
#include "services/audio/AudioManager.h"
#include "ui/UiFactory.h"
#include "ui/animation/AnimationUtil.h"
#include "ui/front/BackKeyActionRegister.h"
#include "ui/popup/PopupFrame.h"
#include "ui/skeleton/SkeletonAssetCache.h"
#include "ui/skeleton/SkeletonExtension.h"
#include "ui/util/SpriteUtil.h"
#include "ui/widgets/LocalizedText.h"

namespace quorbit::ChallengeBattleResultScene {

namespace {
constexpr engine::Color kInk = engine::Color::FromBytes(43, 43, 58);
}

// Both conditions are needed: the same pet in a run that was not cleared gets the ordinary picture
// with its skeleton and stage background.
bool ChallengeBattleResultView::UsesSpecialPicture(const ResultData& resultData) {
    return resultData.IsCleared() &&
           resultData.PetMonsterId() ==
               ChallengeConstant::Pet::PetMonsterIdForSpecialImageWhenClear;
}

void ChallengeBattleResultView::Init() {
    // The result is left only through its button: the back key does nothing here.
    SetOnPushBackKey([] {});
    // The flag goes up before the animation starts, so a second tap during it cannot start
    // another, and it is never lowered because the popup does not come back. OnClose is looked up
    // only when the animation ends, so it may be assigned after this wiring.
    _transitionToChallengeTopButton->SetOnPointerClickCallback([this] {
        if (_isClosing)
            return;
        _isClosing = true;
        AnimationUtil::PlayPopupHideAnimation(*this, *_popupRoot, [this] {
            if (OnClose)
                OnClose();
        });
    });
}

// Writes the whole record into the widgets before the show animation starts, so the popup never
// appears half filled.
void ChallengeBattleResultView::Show(const ResultData& resultData) {
    if (resultData.IsCleared()) {
        // Sound is optional: with no audio manager the popup opens silently.
        if (AudioManager* audio = AudioManager::Instance())
            audio->PlaySE(audio->FindClip("challenge_clear_se"));
    }
    _scoreText->SetText(std::to_string(resultData.Score()));
    _highScoreMark->SetActive(resultData.IsHighScore());
    // The pet's custom name is the player's text: it is filled in last, as plain text.
    _challengeNameText->SetText(LocalizedString::Instance().ReplaceWithKey(
        "cbr_name", "name", engine::RichText::Escape(resultData.DisplayedPetName())));
    // The cleared mark and the last-stage line exclude each other; exactly one of them is active
    // for a given record.
    _clearedMark->SetActive(resultData.IsCleared());
    _lastStageText->GetObject().SetActive(!resultData.IsCleared());
    // The floor is looked up for a cleared run too, because its visual stage also picks the
    // background below, not just the stage name.
    const ChallengeFloorSettingData& floor =
        MasterData::Instance().ChallengeFloor().Get(resultData.LastFloor());
    if (!resultData.IsCleared()) {
        _lastStageText->SetText(LocalizedString::Instance().ReplaceWithKey(
            "cbr_stage", "stage", LocalizeUtil::GetStageName(floor.visual_stage_id)));
    }
    const bool special = UsesSpecialPicture(resultData);
    _specialPetImage->SetActive(special);
    _defaultPetImageRoot->SetActive(!special);
    // With the special picture, the ordinary one is hidden as a whole, so its skeleton and
    // background are left unprepared.
    if (!special) {
        if (_petSkeleton && _petSkeleton->IsValid()) {
            SkeletonExtension::ReloadMonsterSkin(*_petSkeleton, resultData.PetMonsterId());
            SkeletonExtension::PlayAnimation(*_petSkeleton, "wait", true);
            // Time scale 0 holds the pet still in the "wait" pose; the animation is started only
            // to give it that pose, so the loop flag has no visible effect.
            _petSkeleton->SetTimeScale(0.0f);
        }
        // The atlas is null when Build found no renderer or the load threw; the rest of the popup
        // is shown all the same.
        if (_battleBackgroundAtlas && _stageBackgroundImage) {
            SpriteUtil::SetBattleBackgroundSprite(*_battleBackgroundAtlas, *_stageBackgroundImage,
                                                  floor.visual_stage_id);
        }
    }
    AnimationUtil::PlayPopupShowAnimation(*this, *_popupRoot, nullptr);
}

void ChallengeBattleResultPresenter::SubscribeView() {
    ChallengeBattleResultModel& model = GetModel();
    GetView().OnClose = [&model] { model.TransitionToChallengeTop(); };
    GetView().ShareButton->SetOnPointerClickCallback(
        [&model] { model.ShareScreenShotWithRewardIfNeeded(); });
}

// Show hides or reveals the marks and pictures made here, so they need no starting state. The
// view's Init uses the return button unchecked and must therefore run after this.
void Build(engine::Scene& scene) {
    engine::Object* root = engine::Object::CreateRoot("ChallengeBattleResultScene", scene);
    root->AddComponent<ChallengeBattleResultModel>();
    auto* view = root->AddComponent<ChallengeBattleResultView>();
    root->AddComponent<BackKeyActionRegister>();
    root->AddComponent<ChallengeBattleResultPresenter>();
    engine::Object* canvasObject = engine::Object::CreateRoot("Canvas", scene);
    view->SetUiCanvas(canvasObject->AddComponent<engine::Canvas>());
    // A missing renderer or a failed load costs only the stage background: the exception becomes a
    // warning and the layout goes on.
    if (engine::Application* app = engine::Application::Current(); app && app->Renderer()) {
        try {
            view->_battleBackgroundAtlas =
                engine::AtlasLoader(app->Renderer(), AssetPaths::Root() + "/art").Load("stage_bg");
        } catch (const std::exception& e) {
            engine::Log::Warning(std::string("the result has no backgrounds: ") + e.what());
        }
    }

    PopupFrame frame = PopupFrame::Build(*canvasObject, "Popup", {500, 720}, true);
    view->_popupRoot = frame.animationRoot;
    LocalizedText::Attach(frame.title->GetObject(), "cbr_title");
    engine::Object& panel = *frame.panel;

    // The ordinary and the special picture have the same size and place, 440 by 300 at {0, 140},
    // since Show activates one of them in place of the other. Moving one means moving both.
    engine::Object* picture =
        UiFactory::Centered(panel, "_defaultPetImageRoot", {440, 300}, {0, 140});
    view->_defaultPetImageRoot = picture;
    engine::Object* bg = UiFactory::Stretched(*picture, "_stageBackgroundImage");
    view->_stageBackgroundImage = UiFactory::AddRect(*bg, engine::Color::FromBytes(120, 170, 220));
    view->_stageBackgroundImage->SetColor(engine::Color::White());
    // The object has no size of its own and only places the skeleton's origin: 110 below the
    // picture's centre, and so 40 above the bottom edge of a picture 300 high.
    engine::Object* skeleton = UiFactory::Centered(*picture, "PetSkeleton", {0, 0}, {0, -110});
    skeleton->Transform().SetLocalScale(1.2f);
    view->_petSkeleton = skeleton->AddComponent<engine::SkeletonGraphic>();
    // The pet is decoration and must not catch taps.
    view->_petSkeleton->SetRaycastTarget(false);
    // Only the shared "monster" skeleton is set up here; the pet's own skin has to wait until Show
    // knows the record.
    SkeletonAssetCache::Setup(*view->_petSkeleton, "monster");

    engine::Object* special = UiFactory::Centered(panel, "_specialPetImage", {440, 300}, {0, 140});
    ScreenParts::Skinned(*special, "challenge_clear_special",
                         engine::Color::FromBytes(255, 216, 74));
    view->_specialPetImage = special;

    view->_clearedMark = UiFactory::Centered(panel, "_clearedMark", {200, 80}, {140, 240});
    ScreenParts::Skinned(*view->_clearedMark, "stamp_clear",
                         engine::Color::FromBytes(255, 200, 60));

    view->_challengeNameText =
        ScreenParts::Label(panel, "_challengeNameText", {460, 40}, {0, -40}, 26, kInk);
    view->_lastStageText =
        ScreenParts::Label(panel, "_lastStageText", {460, 36}, {0, -85}, 22, kInk);
    engine::Text* scoreLabel =
        ScreenParts::Label(panel, "ScoreLabel", {200, 36}, {-110, -145}, 24, kInk);
    LocalizedText::Attach(scoreLabel->GetObject(), "cbr_score");
    view->_scoreText = ScreenParts::Label(panel, "_scoreText", {180, 56}, {80, -145}, 44, kInk);
    view->_highScoreMark = UiFactory::Centered(panel, "_highScoreMark", {160, 48}, {120, -200});
    ScreenParts::Skinned(*view->_highScoreMark, "mark_high_score",
                         engine::Color::FromBytes(232, 60, 60));

    view->ShareButton =
        ScreenParts::Button(panel, "ShareButton", {200, 76}, {-115, -290}, "blue", "cbr_share", 24);
    view->_transitionToChallengeTopButton = ScreenParts::Button(
        panel, "TransitionToChallengeTopButton", {200, 76}, {115, -290}, "green", "cbr_return", 24);
}

}  // namespace quorbit::ChallengeBattleResultScene
