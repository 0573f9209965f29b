/*
 * Runs the content check over a private copy of the built skeletons and reads its report. The
 * untouched copy must pass; then names are renamed one at a time, or a file is removed or spoiled,
 * and the report has to say what is wrong. SetUp makes the copy and loads the master data that the
 * check is run against. Check turns a report into text, which is empty when there is nothing to
 * complain about.
 */
#include "data/master/SkeletonContentCheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "SkeletonTestSupport.h"
#include "data/master/ValidationReport.h"

namespace quorbit::testing {
namespace {

namespace fs = std::filesystem;

// A copy of the built skeletons in a fresh folder, to break one file at a time.
class SkeletonContentCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        built = fs::path(QUORBIT_DATA_OUT) / "art" / "skeletons";
        ASSERT_TRUE(fs::is_directory(built)) << "the art build writes " << built;
        // The process id and the test name keep runs in parallel out of each other's folder.
        folder = fs::temp_directory_path() /
                 ("quorbit-skeleton-check-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run may have left under the same name; copy_file below throws
        // on a file that already exists.
        fs::remove_all(folder);
        fs::create_directories(folder);
        for (const auto& f : fs::directory_iterator(built))
            fs::copy_file(f.path(), folder / f.path().filename());
        // With no overrides set, this serves the content as it stands.
        PatchedContent source;
        data = MasterData::Load(source, loadReport);
        ASSERT_TRUE(data && loadReport.Ok()) << loadReport.Summary();
    }
    void TearDown() override { fs::remove_all(folder); }

    // Replaces every occurrence, so that a renamed thing stays consistent within the file.
    void Replace(const std::string& file, const std::string& from, const std::string& to) {
        std::ifstream in(folder / file);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A text that is not found fails here; otherwise the file would stay intact and the case
        // would test nothing.
        ASSERT_NE(text.find(from), std::string::npos) << from << " in " << file;
        // The search resumes behind the inserted text, so a replacement that contains the searched
        // text is not replaced again and the loop ends.
        for (auto at = text.find(from); at != std::string::npos;
             at = text.find(from, at + to.size())) {
            text.replace(at, from.size(), to);
        }
        // The temporary stream closes at the end of this statement, so the check reads a complete
        // file.
        std::ofstream(folder / file, std::ios::trunc) << text;
    }
    std::string Check() {
        ValidationReport report;
        SkeletonContentCheck::Run(*data, folder.string(), report);
        return report.Ok() ? std::string() : report.Summary(100);
    }

    fs::path built;
    fs::path folder;
    ValidationReport loadReport;
    std::unique_ptr<MasterData> data;
};

TEST_F(SkeletonContentCheckTest, TheBuiltSkeletonsHoldEveryNameTheCodeAsksFor) {
    EXPECT_EQ(Check(), "");
}

TEST_F(SkeletonContentCheckTest, EachMissingNameIsReportedWithItsFile) {
    const auto firstMonster = data->Monster().Array().front()->id;
    // Skins are grouped by id / 1000: 2003001 gives 2003/monster_2003001.
    const std::string monsterSkin =
        std::to_string(firstMonster / 1000) + "/monster_" + std::to_string(firstMonster);
    // The quotes are part of the searched text, so that only whole names match: "head/head_1"
    // would leave "head/head_10" alone.
    const struct {
        const char* file;
        std::string from, to;
        std::string expected;
    } cases[] = {
        {"monster.json", "\"move_to_wait_reverse\"", "\"move_back\"",
         "monster.json: has no animation \"move_to_wait_reverse\""},
        {"egg.json", "\"shake\"", "\"wobble\"", "egg.json: has no animation \"shake\""},
        {"gacha_draw.json", "\"bubble\"", "\"pop\"",
         "gacha_draw.json: does not declare the event \"bubble\""},
        {"shop_clerk.json", "\"face_2\"", "\"face_x\"", "shop_clerk.json: has no skin \"face_2\""},
        {"monster.json", "\"" + monsterSkin + "\"", "\"" + monsterSkin + "_old\"",
         "has no skin \"" + monsterSkin + "\""},
        {"avatar.json", "\"head/head_1\"", "\"head/head_one\"", "has no skin \"head/head_1\""},
        {"avatar.json", "\"weapon/weapon_20001_1\"", "\"weapon/weapon_20001_x\"",
         "has no skin \"weapon/weapon_20001_1\""},
    };
    for (const auto& c : cases) {
        // Copied afresh before and after each case, as some files serve two of them and each case
        // is to break one name only.
        fs::copy_file(built / c.file, folder / c.file, fs::copy_options::overwrite_existing);
        Replace(c.file, c.from, c.to);
        const std::string summary = Check();
        EXPECT_NE(summary.find(c.expected), std::string::npos)
            << "wanted: " << c.expected << "\ngot: " << summary;
        fs::copy_file(built / c.file, folder / c.file, fs::copy_options::overwrite_existing);
    }
    EXPECT_EQ(Check(), "");
}

TEST_F(SkeletonContentCheckTest, AMissingOrBrokenFileIsNamed) {
    fs::remove(folder / "egg.json");
    EXPECT_NE(Check().find("egg.json: cannot be opened"), std::string::npos);
    // A number where the format's name belongs: the file can be opened now, and the error points
    // at the field.
    std::ofstream(folder / "egg.json", std::ios::trunc) << "{\"format\": 1}";
    EXPECT_NE(Check().find("egg.json: format: must be a string"), std::string::npos);
    ValidationReport report;
    // Calls the check directly, because Check is tied to the copied folder.
    SkeletonContentCheck::Run(*data, (folder / "nowhere").string(), report);
    EXPECT_NE(report.Summary().find("the skeleton folder is missing"), std::string::npos);
}

}  // namespace
}  // namespace quorbit::testing
