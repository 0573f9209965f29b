// What the exploration and home-popup tests share: the pet world with a scene stack, a
// recording notification centre, the scripted advertising platform, the newest popup of
// a type and its OK.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "ScriptedAdProvider.h"
#include "data/text/LocalizedString.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "player/PlayerServices.h"
#include "player/ServerTime.h"
#include "player/UserData.h"
#include "services/ILocalNotificationCenter.h"
#include "services/LocalNotificationUtil.h"
#include "services_ui/ads/AdManager.h"
#include "services_ui/ads/RewardedAdvertService.h"
#include "support/PetTestSupport.h"
#include "support/UiTestWorld.h"
#include "ui/popup/CommonPopup.h"
#include "ui/popup/PopupBase.h"
#include "ui/popup/TipsPopup.h"

namespace quorbit::test {

class RecordingCenter final : public ILocalNotificationCenter {
public:
    bool IsAllowedNotification() const override { return true; }
    void RegisterLocalNotification(std::int32_t id, std::int64_t delay, const std::string&,
                                   const std::string&) override {
        scheduled[id] = delay;
    }
    void CancelLocalNotification(std::int32_t id) override { scheduled.erase(id); }
    void ClearDisplayedNotifications() override {}
    std::map<std::int32_t, std::int64_t> scheduled;
};

class ScreensTest : public PetTest {
protected:
    using Kind = engine::AdProvider::FullScreenKind;

    void SetUp() override { PetTest::SetUp(); }
    // After the master data: the clock, a playing state, the centre and the adverts.
    void Start() {
        Login();
        PlayingUser();
        LocalNotificationUtil::SetCenter(&center);
        AdManager::Instance().ResetForTests();
        provider = std::make_shared<testing::ScriptedAdProvider>();
        AdManager::Instance().SetProvider(provider);
        PlayerServices::SetRewardedAdvert(&RewardedAdvertService::Instance());
        world.RegisterScreen("Home");
        world.Open("Home");
        AdManager::Instance().Init();
        provider->AnswerInit(true);
        world.Frame();
    }
    void TearDown() override {
        PlayerServices::SetRewardedAdvert(nullptr);
        AdManager::Instance().ResetForTests();
        LocalNotificationUtil::SetCenter(nullptr);
        PetTest::TearDown();
    }

    static std::string T(std::string_view key) { return LocalizedString::Instance().Get(key); }
    static std::int64_t Now() { return ServerTime::Instance().ServerUnixTime(); }
    static std::int64_t Count(std::int32_t item) {
        return UserData::Instance().ItemData().GetItemCount(item);
    }

    // The newest open popup of the type, in whichever scene it was made.
    template <class P>
    P* NewestPopup() {
        P* found = nullptr;
        auto& scenes = engine::Runtime::Instance().Scenes();
        const auto visit = [&](engine::Scene& scene) {
            for (const auto& root : scene.RootObjects())
                for (P* p : root->GetComponentsInChildren<P>())
                    if (!p->GetObject().IsDestroyRequested())
                        found = p;
        };
        for (std::size_t i = 0; i < scenes.LoadedCount(); ++i)
            visit(*scenes.LoadedAt(i));
        visit(scenes.Persistent());
        return found;
    }
    std::string NewestMessage() {
        CommonPopup* popup = NewestPopup<CommonPopup>();
        return popup && popup->BodyText() ? popup->BodyText()->GetText() : "";
    }
    std::string NewestTips() {
        TipsPopup* popup = NewestPopup<TipsPopup>();
        return popup && popup->TipsText() ? popup->TipsText()->GetText() : "";
    }
    // OK (or cancel) once the popup has finished opening.
    void Ok(PopupBase* popup) {
        ASSERT_NE(popup, nullptr);
        world.Seconds(0.5f);
        popup->RunOkPath();
        world.Seconds(0.5f);
    }
    void OkNewest() { Ok(NewestPopup<CommonPopup>()); }
    void OkAllPopups() {
        for (int i = 0; i < 8; ++i) {
            CommonPopup* popup = NewestPopup<CommonPopup>();
            if (!popup)
                return;
            Ok(popup);
        }
    }
    // The rewarded video the next show plays: loaded and waiting to be earned.
    testing::ScriptedAdProvider::Ad* LoadVideo() { return provider->AnswerLoad(Kind::Rewarded); }
    static void Earn(testing::ScriptedAdProvider::Ad* ad) {
        ad->EarnReward();
        ad->Close();
    }

    testing::UiTestWorld world;
    RecordingCenter center;
    std::shared_ptr<testing::ScriptedAdProvider> provider;
};

}  // namespace quorbit::test
