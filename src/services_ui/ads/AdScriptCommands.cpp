/*
 * Lets scripts steer and check the house adverts: one command queues a load failure, the other two
 * compare what is on screen with the wanted word. Each command checks its argument and throws
 * ScriptFailure with the line number when the argument or the screen is wrong. Only expect-ad
 * returns Continue, so it alone waits over several frames; the others decide in a single call.
 */
#include "services_ui/ads/AdScriptCommands.h"

#include <charconv>

#include "engine/core/ScriptRunner.h"
#include "engine/core/Time.h"
#include "services_ui/ads/AdManager.h"
#include "services_ui/ads/HouseAdProvider.h"

namespace quorbit {
namespace {

using engine::ScriptFailure;
using Status = engine::ScriptRunner::Status;

std::string Where(const engine::ScriptRunner::Line& line) {
    return "line " + std::to_string(line.number) + ": ";
}

std::string VisibleKind() {
    const HouseAdOverlay* overlay = HouseAdProvider::VisibleOverlay();
    if (!overlay)
        return "none";
    return overlay->GetMode() == HouseAdOverlay::Mode::Rewarded ? "rewarded" : "interstitial";
}

}  // namespace

void AdScriptCommands::Register(engine::ScriptRunner& script) {
    script.Register("ad-fail-next", 2, [](const engine::ScriptRunner::Line& line, int) {
        // The cast gives null both when there is no provider and when the provider is of another
        // type.
        auto* provider = dynamic_cast<HouseAdProvider*>(AdManager::Instance().Provider());
        if (!provider)
            throw ScriptFailure(Where(line) + "ad-fail-next needs the house adverts (ads.enabled)");
        std::int32_t code = 0;
        const std::string& text = line.args[0];
        // from_chars has to consume the whole argument: 12x stops at the x and is refused, as is a
        // value that does not fit 32 bits.
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), code);
        if (ec != std::errc() || end != text.data() + text.size())
            throw ScriptFailure(Where(line) + "ad-fail-next: the code must be a number");
        provider->FailNextLoad(code, line.args[1]);
        return Status::Done;
    });
    script.Register("expect-banner", 1, [](const engine::ScriptRunner::Line& line, int) {
        const std::string& wanted = line.args[0];
        if (wanted != "shown" && wanted != "hidden")
            throw ScriptFailure(Where(line) + "expect-banner takes shown or hidden");
        const bool shown = HouseAdProvider::VisibleBanner() != nullptr;
        if (shown != (wanted == "shown"))
            throw ScriptFailure(Where(line) + "the banner is " + (shown ? "shown" : "hidden"));
        return Status::Done;
    });
    script.Register(
        "expect-ad", 1, [start = 0.0](const engine::ScriptRunner::Line& line, int frame) mutable {
            const std::string& wanted = line.args[0];
            if (wanted != "none" && wanted != "rewarded" && wanted != "interstitial")
                throw ScriptFailure(Where(line) + "expect-ad takes none, rewarded or interstitial");
            // The lambda keeps start between calls. Frame 0 takes it anew, so a later use of the
            // command does not inherit an old time.
            if (frame == 0)
                start = engine::Time::UnscaledTime();
            // Tested before the time limit, so a match in a late frame still passes.
            if (VisibleKind() == wanted)
                return Status::Done;
            if (engine::Time::UnscaledTime() - start > 10.0)
                throw ScriptFailure(Where(line) + "expected the advert " + wanted + ", but " +
                                    VisibleKind() + " is showing");
            return Status::Continue;
        });
}

}  // namespace quorbit
