// The shell's start: the font is looked for before SDL starts, and a machine without a
// font that can show Japanese still ends the run before its first scene, naming the fix.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/sdl/Application.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for the test's length.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : _name(name) {
        if (const char* before = std::getenv(name))
            _before = before;
        _had = std::getenv(name) != nullptr;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (_had)
            setenv(_name, _before.c_str(), 1);
        else
            unsetenv(_name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* _name;
    std::string _before;
    bool _had = false;
};

int RunOneFrame(bool* built) {
    const fs::path folder = fs::path(QUORBIT_TEST_OUTPUT) / "application-start";
    fs::create_directories(folder);
    AppOptions options;
    options.headless = true;
    options.frames = 1;
    options.dataFolder = (folder / "data").string();
    AppHooks hooks;
    hooks.firstScene = "Empty";
    hooks.beforeFirstScene = [built] {
        Runtime::Instance().Scenes().Register("Empty", [built](Scene&) { *built = true; });
    };
    Application app;
    return app.Run(options, hooks);
}

TEST(ApplicationStartTest, WithoutAJapaneseFontTheRunEndsBeforeItsFirstSceneNamingTheFix) {
    const fs::path folder = fs::path(QUORBIT_TEST_OUTPUT) / "application-start";
    fs::create_directories(folder);
    // A fontconfig configuration that knows no font at all.
    const fs::path config = folder / "no-fonts.conf";
    std::ofstream(config) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
    bool built = false;
    int code = 0;
    {
        const ScopedEnv noFonts("FONTCONFIG_FILE", config.string());
        ::testing::internal::CaptureStderr();
        code = RunOneFrame(&built);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("no font that can show Japanese was found"), std::string::npos) << err;
    }
    EXPECT_EQ(code, 1);
    EXPECT_FALSE(built);
    EXPECT_EQ(SDL_WasInit(0), 0u);

    // With the machine's fonts the same start reaches its scene.
    built = false;
    EXPECT_EQ(RunOneFrame(&built), 0);
    EXPECT_TRUE(built);
}

}  // namespace
}  // namespace engine
