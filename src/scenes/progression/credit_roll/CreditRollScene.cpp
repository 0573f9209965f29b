/*
 * Shows the stages one after another in id order, with a cross-faded background, the stage's
 * monsters and their names. Init adds up the times at which stages end, Update compares the
 * elapsed time with the current entry, and PlayStageCredit moves on to the next stage or reports
 * the end. That report, the skip button and the back key share TransitionToHome, where the first
 * call wins. Build must have filled the view's pointers before Init uses them.
 */
#include "scenes/progression/credit_roll/CreditRollScene.h"

#include <algorithm>

#include "core/AssetPaths.h"
#include "data/master/MasterData.h"
#include "data/master/SettingDataUtil.h"
#include "data/text/LocalizeUtil.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Time.h"
#include "engine/sdl/Application.h"
#include "engine/sdl/AtlasLoader.h"
#include "engine/tween/Tweens.h"
#include "player/UserData.h"
#include "player/records/AvatarUtil.h"
#include "scenes/common/ScreenParts.h"
#include "services/audio/AudioManager.h"
#include "services_ui/ads/AdManager.h"
#include "ui/UiFactory.h"
#include "ui/animation/TweenExtension.h"
#include "ui/front/BackKeyActionRegister.h"
#include "ui/skeleton/SkeletonAssetCache.h"
#include "ui/skeleton/SkeletonExtension.h"
#include "ui/util/ImageUtil.h"
#include "ui/util/SpriteUtil.h"

namespace quorbit::CreditRollScene {
namespace {

// The places of the monsters: three above, two below.
constexpr std::array<engine::Vec2, 5> PlaceAt{
    {{-170, 40}, {0, 40}, {170, 40}, {-90, -230}, {90, -230}}};
constexpr float PlaceScale = 0.85f;

// Exist is asked first so that Get is not called for an unknown id; such an id counts as an
// ordinary monster.
const char* SkeletonNameOf(std::int32_t monsterId) {
    const auto& monsters = MasterData::Instance().Monster();
    return monsters.Exist(monsterId) && monsters.Get(monsterId).is_player_spine == 1 ? "avatar"
                                                                                     : "monster";
}

}  // namespace

void CreditRollModel::TransitionToHome() {
    if (_transitionCount++ > 0)
        return;  // a second skip, or the end after a skip, loads nothing more
    SceneLoader::Instance().TransitionScene("Home");
}

// The order of the tests settles overlaps. With a count of 4, index 3 is both fourth and last and
// gets the fourth's duration; a single stage gets the first's. A count of 0 switches the test for
// the last stage off.
float CreditRollView::GetKeepDuration(std::size_t index, std::size_t count) {
    if (index == 0)
        return FirstKeepDuration;
    if (index == 3)
        return FourthKeepDuration;
    if (count > 0 && index == count - 1)
        return LastKeepDuration;
    return SceneKeepDuration;
}

void CreditRollView::Init() {
    _messageText->SetText(Heading);
    // FadeBackground brings in the image that is not current, so the first stage appears on
    // _background2. Both start transparent, and the first fade therefore rises from the plain
    // backdrop.
    _currentBackground = _background1;
    ImageUtil::SetAlpha(*_background1, 0);
    ImageUtil::SetAlpha(*_background2, 0);

    _stageIdList.clear();
    // A source set by the caller replaces the master's stages entirely. Whatever order the ids
    // arrive in, the sort below decides the order shown.
    if (StageIdSource) {
        _stageIdList = StageIdSource();
    } else {
        for (const auto& [id, row] : MasterData::Instance().Stage())
            _stageIdList.push_back(id);
    }
    std::sort(_stageIdList.begin(), _stageIdList.end());
    _stageTransitionTimeList.clear();
    // The entries are end times counted from the start, not lengths: keeps of 5, 3 and 3 seconds
    // are stored as 5, 8 and 11.
    float end = 0;
    for (std::size_t i = 0; i < _stageIdList.size(); ++i) {
        end += GetKeepDuration(i);
        _stageTransitionTimeList.push_back(end);
    }
    // The banner would cover the places; the library that leads here shows it again.
    AdManager::Instance().HideBanner();
    // Without an audio manager or the clip, the music is left as it is.
    if (AudioManager* audio = AudioManager::Instance()) {
        if (auto clip = audio->FindClip(CreditRollModel::BgmName))
            audio->ChangeBGM(clip);
    }
    // Update waits for this flag, so no time is counted before the timetable is complete. With no
    // stages at all, the call below ends the roll at once.
    _initialized = true;
    PlayStageCredit();
}

void CreditRollView::Update() {
    if (!_initialized || _isFinishedAllStageAnimation)
        return;
    // The sum is not reset between stages, since the timetable counts from the start. A frame that
    // overshoots one end time therefore does not delay the later ones.
    _elapsedTime += engine::Time::DeltaTime();
    // At most one stage a frame: a long frame catches up over the next frames.
    if (_currentStageIndex >= 0 &&
        static_cast<std::size_t>(_currentStageIndex) < _stageTransitionTimeList.size() &&
        _elapsedTime >= _stageTransitionTimeList[static_cast<std::size_t>(_currentStageIndex)])
        PlayStageCredit();
}

void CreditRollView::PlayStageCredit() {
    // The index stays on the last stage when this fails, so the call made when that stage's time
    // is up goes on to the finish below.
    if (_currentStageIndex + 1 < static_cast<int>(_stageIdList.size())) {
        ++_currentStageIndex;
        const std::int32_t stageId = _stageIdList[static_cast<std::size_t>(_currentStageIndex)];
        FadeBackground(stageId);
        ChangeMonsterSkeleton(stageId);
        if (_stageNameText)
            _stageNameText->SetText(LocalizeUtil::GetStageName(stageId));
        return;
    }
    // Set before the callback, so Update makes no further call while the scene change is under
    // way.
    _isFinishedAllStageAnimation = true;
    if (OnFinishAll)
        OnFinishAll();
}

void CreditRollView::FadeBackground(std::int32_t stageId) {
    // The two images take turns. The next one gets its sprite while still transparent from the
    // previous fade, so the exchange is not seen.
    engine::Image* next = _currentBackground == _background1 ? _background2 : _background1;
    if (_stageBgSpriteAtlas)
        SpriteUtil::SetBattleBackgroundSprite(*_stageBgSpriteAtlas, *next, stageId);
    auto sequence = TweenExtension::CreateSequenceWithAddTo(_background1->GetObject());
    sequence->Append(engine::Tweens::Fade(*_currentBackground, 0, FadeDuration));
    // Join runs this beside the fade-out, so both take the same FadeDuration.
    sequence->Join(engine::Tweens::Fade(*next, 1, FadeDuration));
    // The roles swap at the end of the fade, so a stage has to stay longer than FadeDuration for
    // the next call to pick the other image. The sequence is tied to the background's object and
    // not to the view, hence the handle check before the member is written.
    engine::Handle<engine::Component> self(this);
    sequence->AppendCallback([this, self, next] {
        if (self.Get())
            _currentBackground = next;
    });
}

void CreditRollView::ChangeMonsterSkeleton(std::int32_t stageId) {
    if (_monsterSkeletonList.empty())
        return;
    engine::Object& first = _monsterSkeletonList.front()->GetObject();
    // One sequence, tied to the first place's object, serves all the places. An unfinished one is
    // ended first, or its callback could still bring in the monsters of an earlier stage.
    TweenExtension::Kill(first);
    auto sequence = TweenExtension::CreateSequenceWithAddTo(first);
    // At the first stage nothing is on show yet, so the sequence holds just the callback.
    if (_currentStageIndex > 0) {
        // The first fade is appended and the others join it, so the places fade together.
        // ShowMonsters follows when they are done, which keeps the change of skeleton and skin out
        // of sight.
        bool joined = false;
        for (engine::SkeletonGraphic* place : _monsterSkeletonList) {
            auto fade = engine::Tweens::Fade(*place, 0, MonsterFadeDuration);
            if (joined)
                sequence->Join(fade);
            else
                sequence->Append(fade);
            joined = true;
        }
    }
    engine::Handle<engine::Component> self(this);
    sequence->AppendCallback([this, self, stageId] {
        if (self.Get())
            ShowMonsters(stageId);
    });
}

void CreditRollView::ShowMonsters(std::int32_t stageId) {
    std::vector<std::int32_t> ids;
    // A monster's stage is its id divided by 1000 without the remainder: 3002 belongs to stage 3.
    for (const auto& [id, row] : MasterData::Instance().Monster())
        if (id / 1000 == stageId)
            ids.push_back(id);
    std::sort(ids.begin(), ids.end());
    const auto& defeated = UserData::Instance().DefeatedMonsterCountList();
    const std::int64_t needed = SettingDataUtil::MonsterDefeatedCountForDisplayInCollection();
    for (std::size_t k = 0; k < _monsterSkeletonList.size(); ++k) {
        engine::SkeletonGraphic* place = _monsterSkeletonList[k];
        engine::Text* name = k < _monsterNameTextList.size() ? _monsterNameTextList[k] : nullptr;
        // Place k takes the k-th smallest id. With three monsters and five places, places 3 and 4
        // are hidden along with their names; ids beyond the number of places are left out.
        const bool shown = k < ids.size();
        place->GetObject().SetActive(shown);
        if (name)
            name->GetObject().SetActive(shown);
        if (!shown)
            continue;
        const std::int32_t monsterId = ids[k];
        // A failure here costs one place its skeleton; the loop goes on, and this place still gets
        // its alpha and name below.
        try {
            const char* skeleton = SkeletonNameOf(monsterId);
            // Setup is repeated just where the place has no skeleton data or holds the other kind.
            // Skin and animation are renewed in either case.
            if (!place->SkeletonDataPointer() ||
                place->SkeletonDataPointer() != SkeletonAssetCache::Data(skeleton))
                SkeletonAssetCache::Setup(*place, skeleton);
            // A monster drawn with the player's body wears the player's avatar, as the
            // monster detail shows it.
            if (std::string(skeleton) == "avatar")
                SkeletonExtension::ReloadAvatar(
                    *place, AvatarUtil::CreateAvatarFromUserData(UserData::Instance()));
            else
                SkeletonExtension::ReloadMonsterSkin(*place, monsterId);
            // The animation is looked up first because a skeleton may lack it; the place then
            // starts no new animation.
            if (const auto& data = place->SkeletonDataPointer();
                data && data->FindAnimation("wait"))
                SkeletonExtension::PlayAnimation(*place, "wait", true);
        } catch (const std::exception& e) {
            engine::Log::Warning(std::string("a credit roll place has no skeleton: ") + e.what());
        }
        // The fade-out before this stage left the place at alpha 0, so it has to be raised even
        // when the skeleton stayed the same.
        ImageUtil::SetAlpha(*place, 1);
        if (name) {
            // No entry for the monster gives null, which counts as not defeated often enough. If
            // 10 defeats are needed, 9 still show the secret text and 10 show the name.
            const std::int64_t* count = defeated.Find(monsterId);
            name->SetText(count && *count >= needed ? LocalizeUtil::GetMonsterName(monsterId)
                                                    : LocalizedString::Instance().Get("co_secret"));
        }
    }
}

int CreditRollView::ShownMonsterCount() const {
    int shown = 0;
    for (const auto* place : _monsterSkeletonList)
        shown += place->GetObject().ActiveSelf() ? 1 : 0;
    return shown;
}

void CreditRollPresenter::SubscribeView() {
    CreditRollModel* model = &GetModel();
    GetView().SkipButton->SetOnPointerClickCallback([model] { model->TransitionToHome(); });
    GetView().OnFinishAll = [model] { model->TransitionToHome(); };
    // Back skips, as the skip button does.
    GetView().SetOnPushBackKey([model] { model->TransitionToHome(); });
}

void Build(engine::Scene& scene) {
    engine::Object* root = engine::Object::CreateRoot("CreditRollScene", scene);
    root->AddComponent<CreditRollModel>();
    auto* view = root->AddComponent<CreditRollView>();
    root->AddComponent<BackKeyActionRegister>();
    root->AddComponent<CreditRollPresenter>();

    // Without a renderer the atlas stays empty and FadeBackground skips setting the sprite.
    if (engine::Application* app = engine::Application::Current(); app && app->Renderer()) {
        view->_stageBgSpriteAtlas =
            engine::AtlasLoader(app->Renderer(), AssetPaths::Root() + "/art").Load("stage_bg");
    }

    engine::Object* canvasObject = engine::Object::CreateRoot("Canvas", scene);
    view->SetUiCanvas(canvasObject->AddComponent<engine::Canvas>());
    engine::Object* backdrop = UiFactory::Stretched(*canvasObject, "Backdrop");
    UiFactory::AddRect(*backdrop, engine::Color::FromBytes(18, 16, 32), true);

    const auto background = [&](const char* name) {
        engine::Object* o = UiFactory::Stretched(*canvasObject, name);
        engine::Image* image = o->AddComponent<engine::Image>();
        image->SetRaycastTarget(false);
        return image;
    };
    view->_background1 = background("_background1");
    view->_background2 = background("_background2");

    engine::Object* shade = UiFactory::Centered(*canvasObject, "Shade", {540, 140}, {0, 330});
    UiFactory::AddRect(*shade, engine::Color(0, 0, 0, 0.35f));
    view->_messageText = ScreenParts::Label(*canvasObject, "_messageText", {400, 64}, {0, 350}, 48,
                                            engine::Color::White());
    view->_stageNameText = ScreenParts::Label(*canvasObject, "_stageNameText", {480, 40}, {0, 296},
                                              26, engine::Color::FromBytes(255, 232, 150));

    engine::Object* places =
        UiFactory::Centered(*canvasObject, "MonsterPlaces", {540, 700}, {0, -60});
    for (std::size_t k = 0; k < PlaceAt.size(); ++k) {
        const std::string n = std::to_string(k + 1);
        engine::Object* o = UiFactory::Centered(*places, "Monster" + n, {0, 0}, PlaceAt[k]);
        o->Transform().SetLocalScale(PlaceScale);
        auto* graphic = o->AddComponent<engine::SkeletonGraphic>();
        graphic->SetRaycastTarget(false);
        // The places begin with the monster skeleton, so ShowMonsters needs another setup mainly
        // for the avatar. If this one fails, the scene is still built, and ShowMonsters tries
        // again where it finds no data.
        try {
            SkeletonAssetCache::Setup(*graphic, "monster");
        } catch (const std::exception& e) {
            engine::Log::Warning(std::string("the credit roll has no monster skeleton: ") +
                                 e.what());
        }
        o->SetActive(false);
        view->_monsterSkeletonList.push_back(graphic);
        // The label hangs under the common parent and not under the scaled place, so PlaceScale
        // does not shrink it. It sits 30 below its place: the first, at (-170, 40), has its name
        // at (-170, 10).
        engine::Text* name =
            ScreenParts::Label(*places, "MonsterName" + n, {170, 34},
                               PlaceAt[k] + engine::Vec2{0, -30}, 20, engine::Color::White());
        engine::TextStyle style = name->Style();
        // The upper places are 170 apart and the labels 170 wide, so neighbours just meet. A long
        // name has to shrink, from 20 down to 12 at the least, instead of growing wider.
        style.autoSize = true;
        style.minFontSize = 12;
        name->SetStyle(style);
        name->GetObject().SetActive(false);
        // Both lists grow by one entry per round, so the same index finds a monster and its name
        // in ShowMonsters.
        view->_monsterNameTextList.push_back(name);
    }
    view->SkipButton =
        ScreenParts::Button(*canvasObject, "SkipButton", {140, 56}, {186, -436}, "grey", "st_skip");
}

}  // namespace quorbit::CreditRollScene
