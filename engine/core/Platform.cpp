/*
 * Keeps the one platform shared by the whole process, a TestPlatform until another is installed,
 * and implements the requests that TestPlatform records.
 */
#include "engine/core/Platform.h"

#include "engine/core/Runtime.h"

namespace engine {
namespace {

std::shared_ptr<Platform>& Installed() {
    static std::shared_ptr<Platform> platform = std::make_shared<TestPlatform>();
    return platform;
}

}  // namespace

Platform& Platform::Current() { return *Installed(); }

std::shared_ptr<Platform> Platform::CurrentShared() { return Installed(); }

void Platform::Install(std::shared_ptr<Platform> platform) {
    // Null puts a fresh TestPlatform in place, so Current can dereference the slot without a
    // check.
    Installed() = platform ? std::move(platform) : std::make_shared<TestPlatform>();
}

bool TestPlatform::OpenUrl(const std::string& url, std::string* error) {
    openedUrls.push_back(url);
    if (!openUrlSucceeds && error) *error = "opening addresses is switched off in this test";
    return openUrlSucceeds;
}

void TestPlatform::Quit() {
    ++quitCount;
    Runtime::Instance().RequestQuit();
}

}  // namespace engine
