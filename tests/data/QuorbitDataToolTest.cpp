// Runs the quorbit-data command as a user would.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "data/save/PosixFileSystem.h"
#include "data/save/SaveFileStore.h"
#include "support/ContentCopy.h"
#include "support/RecordingSaveStoreHost.h"

namespace quorbit {
namespace {

// An exit of -1 stands for a run that gave no exit code, so it matches neither the 0 nor the 1 the
// tests expect.
struct ToolRun {
    int exit = -1;
    std::string output;
};

// Builds one shell line, runs it through a pipe and waits for it to end. The trailing 2>&1 folds
// error text into output, which lets a test search one string for messages. The arguments reach
// the shell unquoted, so a path with a space in it would split in two.
ToolRun Tool(const std::string& arguments) {
    const std::string command = std::string(QUORBIT_DATA_TOOL) + " --settings " +
                                QUORBIT_SOURCE_DIR + "/config/settings.json " + arguments + " 2>&1";
    ToolRun run;
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[4096];
    // fread gives 0 at the end of the stream, which ends the loop. The buffer has no terminating
    // zero, so n bounds what is appended.
    for (std::size_t n; (n = fread(buffer, 1, sizeof(buffer), pipe)) > 0;)
        run.output.append(buffer, n);
    const int status = pclose(pipe);
    // pclose returns a wait status, not an exit code. A process ended by a signal has no exit code
    // and becomes -1.
    run.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(QuorbitDataToolTest, ValidatesTheShippedContentAndNamesABrokenCell) {
    const ToolRun good = Tool(std::string("validate ") + QUORBIT_SOURCE_DIR + "/content");
    EXPECT_EQ(good.exit, 0) << good.output;
    test::ContentCopy content;
    // Lowering the maximum from 8 to 1 puts it below the row's minimum. The error is expected on
    // the minimum's column, although the maximum is the cell that changed.
    content.Replace("master/Stage.json", R"("bonus_gem_count_max": 8)",
                    R"("bonus_gem_count_max": 1)");
    const ToolRun bad = Tool("validate " + content.Root());
    EXPECT_EQ(bad.exit, 1);
    EXPECT_NE(bad.output.find(
                  "master/Stage.json row 3 (id 2001) column bonus_gem_count_min: must not exceed"),
              std::string::npos)
        << bad.output;
    const std::string out = content.Root() + "-packed";
    const ToolRun refused = Tool("pack " + content.Root() + " " + out);
    EXPECT_EQ(refused.exit, 1);
    EXPECT_FALSE(std::filesystem::exists(out)) << "broken content is never packed";
}

TEST(QuorbitDataToolTest, DecryptsPackedFilesAndRoundTripsEncrypt) {
    const ToolRun plain =
        Tool(std::string("decrypt ") + QUORBIT_DATA_OUT + "/master/Interior.json");
    EXPECT_EQ(plain.exit, 0);
    std::ifstream source(std::string(QUORBIT_SOURCE_DIR) + "/content/master/Interior.json");
    EXPECT_EQ(plain.output, std::string(std::istreambuf_iterator<char>(source),
                                        std::istreambuf_iterator<char>()));
    const std::string temp = std::string(QUORBIT_TEST_OUTPUT) + "/tool-roundtrip";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the tool reads it.
    std::ofstream(temp) << "{\"a\":1}";
    // Run without Tool because the encrypted bytes have to land in a file by themselves. Tool
    // would add 2>&1 after the redirection and mix error text into that file.
    EXPECT_EQ(std::system((std::string(QUORBIT_DATA_TOOL) + " --settings " + QUORBIT_SOURCE_DIR +
                           "/config/settings.json encrypt --save " + temp + " > " + temp + ".enc")
                              .c_str()),
              0);
    EXPECT_EQ(Tool("decrypt --save " + temp + ".enc").output, "{\"a\":1}");
    // The same file that decrypts with --save is refused without it, so the two formats are told
    // apart.
    EXPECT_EQ(Tool("decrypt " + temp + ".enc").exit, 1) << "a save file is not a packed data file";
}

TEST(QuorbitDataToolTest, SaveShowPrintsAStoreFileWithSecretsMasked) {
    const std::string folder = std::string(QUORBIT_TEST_OUTPUT) + "/tool-save";
    std::filesystem::remove_all(folder);
    PosixFileSystem files;
    test::RecordingSaveStoreHost host;
    SaveFileStore store(folder, files, host);
    // Key::UserData is stored as ppac_1, the name the tool is given below.
    store.Save(
        R"({"user_name":"たろう","coin":12,"issued_migration_id":"MIG-ID-1","issued_migration_password":"PW-77"})",
        LocalSaveDataFileName::Key::UserData);
    const ToolRun masked = Tool("save show " + folder + "/ppac_1");
    EXPECT_EQ(masked.exit, 0) << masked.output;
    EXPECT_NE(masked.output.find("\"user_name\": \"たろう\""), std::string::npos) << masked.output;
    EXPECT_NE(masked.output.find("\"issued_migration_password\": \"********\""), std::string::npos)
        << masked.output;
    EXPECT_EQ(masked.output.find("PW-77"), std::string::npos);
    EXPECT_EQ(masked.output.find("MIG-ID-1"), std::string::npos);
    const ToolRun revealed = Tool("save show --reveal " + folder + "/ppac_1");
    EXPECT_NE(revealed.output.find("PW-77"), std::string::npos);
    EXPECT_EQ(Tool("save show " + folder + "/missing").exit, 1);
}

}  // namespace
}  // namespace quorbit

namespace quorbit {
namespace {

TEST(QuorbitDataToolTest, BuildsVerifiesAndInstallsAssetBundles) {
    namespace fs = std::filesystem;
    const fs::path work = fs::path(QUORBIT_TEST_OUTPUT) / "tool-bundles";
    fs::remove_all(work);
    fs::create_directories(work / "src");
    std::ofstream(work / "src" / "voice_a.wav") << "RIFF....WAVE";
    std::ofstream(work / "src" / "story_bg_1.atlas.json") << "{}";
    std::ofstream(work / "src" / "story_bg_1_0.qoi") << "qoif";
    // Two bundles from three source files, so the counts of 2 further down are counts of bundles,
    // not of source files.
    std::ofstream(work / "src" / "recipe.json")
        << R"({"updated_at": 9, "bundles": [{"name": "voice_a", "files": ["voice_a.wav"]},)"
        << R"({"name": "story_bg_1", "files": ["story_bg_1.atlas.json", "story_bg_1_0.qoi"]}]})";
    const fs::path out = work / "server-assets";
    const ToolRun built =
        Tool("bundle build " + (work / "src" / "recipe.json").string() + " " + out.string());
    ASSERT_EQ(built.exit, 0) << built.output;
    const ToolRun verified = Tool("bundle verify " + out.string());
    EXPECT_EQ(verified.exit, 0) << verified.output;
    EXPECT_NE(verified.output.find("2 bundle(s) ok"), std::string::npos) << verified.output;

    const fs::path data = work / "data";
    const ToolRun installed = Tool("bundle install " + out.string() + " " + data.string());
    ASSERT_EQ(installed.exit, 0) << installed.output;
    // The recursive walk also visits folders, so just the regular files are counted.
    int bundleFiles = 0;
    for (const auto& entry : fs::recursive_directory_iterator(data / "EXSBNA"))
        bundleFiles += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(bundleFiles, 2);
    EXPECT_TRUE(fs::exists(data / "ppac_2"));

    // A byte changed on the server's copy, and a recipe naming a path as a bundle.
    for (const auto& entry : fs::directory_iterator(out)) {
        // A built file's name starts with its bundle's name and a hyphen, which is enough to find
        // it here without knowing the rest.
        if (entry.path().filename().string().starts_with("voice_a-")) {
            // Opening for both reading and writing keeps the existing content, so the byte at
            // offset 20 is overwritten and the others stay as built.
            std::fstream file(entry.path(), std::ios::in | std::ios::out | std::ios::binary);
            file.seekp(20);
            file.put('!');
        }
    }
    const ToolRun tampered = Tool("bundle verify " + out.string());
    EXPECT_EQ(tampered.exit, 1);
    EXPECT_NE(tampered.output.find("voice_a-"), std::string::npos) << tampered.output;
    // The listed source file exists, which leaves the name with its parent-folder step as the
    // reason to refuse the recipe.
    std::ofstream(work / "src" / "bad.json")
        << R"({"bundles": [{"name": "../x", "files": ["voice_a.wav"]}]})";
    EXPECT_EQ(
        Tool("bundle build " + (work / "src" / "bad.json").string() + " " + out.string()).exit, 1);
}

}  // namespace
}  // namespace quorbit
