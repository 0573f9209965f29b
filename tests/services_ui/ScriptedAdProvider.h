// An advertising platform whose every answer the test gives: initialisation (yes, no or
// never), each load, and the events of each shown advert, in any order, repeated or late.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/AdProvider.h"

namespace quorbit::testing {

// Calls from the manager are only counted or stored here; callbacks run when a test calls one of
// the answering methods, so the test decides the order of events.
class ScriptedAdProvider final : public engine::AdProvider {
public:
    using Kind = FullScreenKind;

    class Ad final : public FullScreenAd {
    public:
        bool CanShow() const override { return canShow && !destroyed; }
        void Show(std::function<void()> onRewardEarned) override {
            ++shows;
            // A second Show replaces the first handler, while `shows` counts both calls.
            reward = std::move(onRewardEarned);
        }
        // Only sets a flag, which makes CanShow false. The object itself lives as long as the
        // unique_ptr given to the load callback.
        void Destroy() override { destroyed = true; }
        // The platform's events (copies of the handlers, as a platform calls them).
        void EarnReward() const {
            // The local copy keeps the running function alive if the handler replaces `reward` or
            // frees this advert. Nothing is cleared afterwards, so a second call fires the event
            // again.
            if (auto r = reward)
                r();
        }
        void Close() const {
            if (auto c = OnClosed)
                c();
        }
        void FailContent(const Error& e) const {
            if (auto f = OnContentFailed)
                f(e);
        }
        bool canShow = true;
        bool destroyed = false;
        int shows = 0;
        std::function<void()> reward;
    };

    struct Load {
        Kind kind;
        LoadCallback answer;
    };

    // ---- what the manager asks
    void Initialize(std::function<void(bool)> onFinished) override {
        ++initializations;
        initAnswer = std::move(onFinished);
    }
    void InitializeMediation() override { ++mediations; }
    engine::Vec2 ScreenSizePixels() const override { return screen; }
    float DeviceScale() const override { return scale; }
    std::unique_ptr<Banner> CreateBanner(const std::string&,
                                         const BannerPlacement& placement) override {
        placements.push_back(placement);
        // The banner holds a reference to this provider and writes its counters there, so the
        // provider must outlive it; the counts remain readable after the banner is gone.
        auto banner = std::make_unique<ScriptedBanner>(*this);
        return banner;
    }
    void LoadFullScreen(Kind kind, const std::string&, LoadCallback onLoaded) override {
        loads.push_back({kind, std::move(onLoaded)});
    }

    // ---- the test's answers
    void AnswerInit(bool initialized) {
        // The callback is moved out before it runs, so one that calls Initialize again does not
        // lose its new handler. A further AnswerInit without a new Initialize does nothing.
        auto answer = std::move(initAnswer);
        initAnswer = {};
        if (answer)
            answer(initialized);
    }
    // Answers the oldest open load of that kind with an advert (returned) or an error.
    Ad* AnswerLoad(Kind kind) {
        auto ad = std::make_unique<Ad>();
        // Taken before ownership moves to the callback. This pointer, also kept in `loaded`, is
        // valid only while the receiver keeps the advert.
        Ad* raw = ad.get();
        loaded.push_back(raw);
        Answer(kind, std::move(ad), std::nullopt);
        return raw;
    }
    void FailLoad(Kind kind, Error error) { Answer(kind, nullptr, std::move(error)); }
    int OpenLoads(Kind kind) const {
        int n = 0;
        // The comparison adds 0 or 1, so two open loads of this kind and one of another give 2.
        for (const auto& l : loads)
            n += l.kind == kind;
        return n;
    }

    engine::Vec2 screen{1080, 1920};
    float scale = 3;
    int initializations = 0;
    int mediations = 0;
    std::function<void(bool)> initAnswer;
    std::deque<Load> loads;
    std::vector<Ad*> loaded;
    std::vector<BannerPlacement> placements;
    int bannerLoads = 0, bannerShows = 0, bannerHides = 0, bannerDestroys = 0;
    bool bannerVisible = false;

private:
    class ScriptedBanner final : public Banner {
    public:
        explicit ScriptedBanner(ScriptedAdProvider& p) : _p(p) {}
        void Load() override { ++_p.bannerLoads; }
        void Show() override {
            ++_p.bannerShows;
            _p.bannerVisible = true;
        }
        void Hide() override {
            ++_p.bannerHides;
            _p.bannerVisible = false;
        }
        void Destroy() override { ++_p.bannerDestroys; }

    private:
        ScriptedAdProvider& _p;
    };

    void Answer(Kind kind, std::unique_ptr<FullScreenAd> ad, std::optional<Error> error) {
        for (auto it = loads.begin(); it != loads.end(); ++it) {
            if (it->kind != kind)
                continue;
            // The load leaves the queue before its callback runs, because the callback may request
            // another load, and adding to the deque invalidates `it`. For the same reason the loop
            // returns right after the call.
            LoadCallback answer = std::move(it->answer);
            loads.erase(it);
            answer(std::move(ad), std::move(error));
            return;
        }
        // An answer nobody waits for stops the test instead of passing unnoticed.
        throw std::logic_error("no open load of that kind");
    }
};

}  // namespace quorbit::testing
