#include "scenes/gacha/GachaModel.h"

#include <exception>
#include <string>
#include <utility>

#include "data/master/MasterData.h"
#include "data/text/LocalizeUtil.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Log.h"
#include "player/DailyResetScope.h"
#include "player/UserData.h"
#include "scenes/common/ScreenParts.h"
#include "scenes/gacha/GachaAnimationScene.h"
#include "scenes/gacha/GachaRateDetailScene.h"
#include "scenes/gacha/GachaTradeShopScene.h"
#include "services_ui/ads/AdManager.h"
#include "ui/front/FrontCanvas.h"
#include "ui/reward/RewardIconUi.h"
#include "ui/skeleton/SkeletonAssetCache.h"

namespace quorbit::GachaScene {
namespace {

template <class T>
T* As(Model& model) {
    auto* target = dynamic_cast<T*>(&model);
    if (!target)
        engine::Log::Error("the loaded scene's model is not the one the gacha opened");
    return target;
}

std::vector<std::int32_t> IdsOfType(const std::vector<GachaRewardSettingData>& rows,
                                    GlobalRewardType type) {
    std::vector<std::int32_t> ids;
    for (const auto& row : rows) {
        if (row.reward_type == static_cast<std::int32_t>(type))
            ids.push_back(row.reward_id);
    }
    return ids;
}

}  // namespace

void GachaModel::InitInfo(std::int32_t gachaEventId) {
    _gachaEventId = gachaEventId;
    // An event without its row fails here, on the way in, not at the first draw.
    (void)GachaDrawLogicUtil::EventSetting(gachaEventId);
    _rewardSettingList = GachaDrawLogicUtil::RewardSettingList(gachaEventId);
    // The rate list shows every reward's icon at once: their pages load ahead, off the
    // main thread, and stay while the gacha is up.
    std::vector<std::pair<GlobalRewardType, std::int32_t>> rewards;
    for (const auto& row : _rewardSettingList)
        rewards.emplace_back(static_cast<GlobalRewardType>(row.reward_type), row.reward_id);
    _rewardIconsAhead = RewardIconUi::LoadIconsAhead(rewards);
    // The draw animation is shown again at every draw: its atlases stay open meanwhile.
    try {
        _drawAnimationAtlases = SkeletonAssetCache::HoldAtlases(
            GachaAnimationScene::GachaAnimationView::DrawSkeletonName);
    } catch (const std::exception& e) {
        // The animation reports it again when it is shown; the gacha works without it.
        engine::Log::Warning(std::string("the draw animation's atlases did not open: ") +
                             e.what());
    }
}

const GachaEventSettingData& GachaModel::EventSetting() const {
    return GachaDrawLogicUtil::EventSetting(_gachaEventId);
}

std::vector<std::int32_t> GachaModel::PersonalityIdListInReward() const {
    return IdsOfType(_rewardSettingList, GlobalRewardType::PersonalityAvatar);
}

std::vector<std::int32_t> GachaModel::InteriorIdListInReward() const {
    return IdsOfType(_rewardSettingList, GlobalRewardType::InteriorDeco);
}

void GachaModel::Init() {
    UserData& user = UserData::Instance();
    user.ProceedDateAtOperationStart();
    if (user.HasShownGachaAdditionalGuide())
        return;
    // The tips blur the screen behind them: they wait for its first frame.
    ScreenParts::AfterFirstFrame(
        *this, [] { FrontCanvas::OpenContinuousTipsPopup(TipsKeyPrefix, {}, 1); });
    user.SetHasShownGachaAdditionalGuide(true);
    user.Save();
}

void GachaModel::TransitionToLabTop() {
    SceneLoader::Instance().TransitionScene(LabTopScene::LabTopModel::SceneName);
}

void GachaModel::OpenRateDetail() {
    const std::int32_t id = _gachaEventId;
    SceneLoader::Instance().AddScene(
        GachaRateDetailScene::GachaRateDetailModel::SceneName, [id](Model& loaded) {
            if (auto* model = As<GachaRateDetailScene::GachaRateDetailModel>(loaded))
                model->InitList(id);
        });
}

void GachaModel::OpenGachaPointTradeShop() {
    const std::int32_t id = _gachaEventId;
    SceneLoader::Instance().AddScene(
        GachaTradeShopScene::GachaTradeShopModel::SceneName, [id](Model& loaded) {
            if (auto* model = As<GachaTradeShopScene::GachaTradeShopModel>(loaded))
                model->InitList(id);
        });
}

void GachaModel::OpenSceneTips() {
    FrontCanvas::OpenContinuousTipsPopup(TipsKeyPrefix, {}, 1);
}

bool GachaModel::IsDrawRefused() const {
    // A press that began before the animation opened can still end on the button: while
    // any scene lies above this one, nothing is drawn either.
    return _pendingAnimation || SceneLoader::Instance().IsBusy() ||
           AdManager::Instance().PendingFullScreenAdType().has_value() ||
           !SceneLoader::IsCurrentScene(GetObject().GetScene());
}

void GachaModel::DrawSingleGachaWithGem() {
    if (IsDrawRefused())
        return;
    auto outcome = GachaDrawLogicUtil::DrawWithFreeOrGem(_gachaEventId);
    if (!outcome) {
        FrontCanvas::OpenMessagePopup({}, LocalizedString::Instance().Get("gc_not_enough"));
        return;
    }
    AfterDraw(std::move(*outcome));
}

void GachaModel::DrawSingleGachaWithVideo() {
    if (IsDrawRefused())
        return;
    {
        // The day is decided at the tap: a count from yesterday no longer refuses.
        const DailyResetScope day;
        const bool allowed = GachaDrawLogicUtil::CanDrawWithVideo(_gachaEventId);
        if (OnDrawGacha)
            OnDrawGacha(_gachaEventId);
        if (!allowed) {
            FrontCanvas::OpenMessagePopup({}, LocalizedString::Instance().Get("gc_ad_limit"));
            return;
        }
    }
    const std::int32_t id = _gachaEventId;
    engine::Handle<GachaModel> self(this);
    AdManager::Instance().ShowRewardedAd(
        *this,
        [self, id] {
            // Paid now, with the advert possibly still up: the animation follows once it
            // has gone (Update).
            GachaDrawOutcome outcome = GachaDrawLogicUtil::DrawWithVideo(id);
            if (GachaModel* model = self.GetIfExists())
                model->AfterDraw(std::move(outcome));
        },
        [](const std::string& message, std::int32_t code) {
            FrontCanvas::OpenMessagePopup({}, LocalizeUtil::CreateAdErrorBody(message, code));
        });
}

void GachaModel::AfterDraw(GachaDrawOutcome outcome) {
    if (OnDrawGacha)
        OnDrawGacha(_gachaEventId);
    _pendingAnimation = std::move(outcome);
    PushAnimationIfReady();
}

void GachaModel::Update() {
    PushAnimationIfReady();
}

void GachaModel::PushAnimationIfReady() {
    if (!_pendingAnimation || SceneLoader::Instance().IsBusy() ||
        AdManager::Instance().PendingFullScreenAdType()) {
        return;
    }
    GachaDrawOutcome outcome = std::move(*_pendingAnimation);
    _pendingAnimation.reset();
    SceneLoader::Instance().AddScene(
        GachaAnimationScene::GachaAnimationModel::SceneName,
        [result = outcome.Result, converted = outcome.ConvertedGachaPoint](Model& loaded) {
            if (auto* model = As<GachaAnimationScene::GachaAnimationModel>(loaded))
                model->InitInfo(result, converted);
        });
}

void GachaModel::OnAfterUnloadChildScene(bool isTopScene) {
    Model::OnAfterUnloadChildScene(isTopScene);
    if (isTopScene && OnReturnToScene)
        OnReturnToScene();
}

}  // namespace quorbit::GachaScene
