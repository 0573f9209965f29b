// Where a login goes with the asset list's answer, and what the download screen shows
// for any progress figure.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "data/LocalSaveData.h"
#include "data/assets/UserAssetBundleData.h"
#include "engine/core/Log.h"
#include "scenes/progression/asset_download/AssetDownloadEntry.h"
#include "scenes/progression/asset_download/AssetDownloadScene.h"

namespace quorbit {
namespace {

namespace fs = std::filesystem;
// The same 64 characters go into the list's key and into the downloaded record, and that match is
// what makes a bundle count as present.
const std::string kHash(64, 'e');

// Wraps a body as an answer that arrived. A case with no answer at all passes std::nullopt
// instead.
std::optional<HttpResponseData> Answer(const std::string& body) {
    return HttpResponseData({}, body);
}

class AssetDownloadEntryTest : public ::testing::Test {
protected:
    AssetDownloadEntryTest() {
        std::string pattern = (fs::temp_directory_path() / "quorbit-entry-XXXXXX").string();
        // mkdtemp writes the final name over the X's, hence the writable string. The folder is
        // configured before the reset, so the next instance starts from it.
        folder = mkdtemp(pattern.data());
        LocalSaveData::Configure(folder.string());
        UserAssetBundleData::ResetInstance();
        engine::Log::SetEchoToStderr(false);
    }
    ~AssetDownloadEntryTest() override {
        engine::Log::SetEchoToStderr(true);
        // The instance goes before its folder does, so none carries over into the next test.
        UserAssetBundleData::ResetInstance();
        fs::remove_all(folder);
    }
    fs::path folder;
};

TEST_F(AssetDownloadEntryTest, OnlyAReadableListWithSomethingMissingOpensTheDownload) {
    // The key joins the bundle name, the 64-character hash and "-qb1" with hyphens. Decide has to
    // give back only "voice_a" as the name.
    const std::string one = R"({"updated_at":4,"values":[{"key":"voice_a-)" + kHash +
                            R"(-qb1","size":10,"updated_at":1}]})";
    struct Case {
        const char* what;
        std::optional<HttpResponseData> answer;
        const char* scene;
    };
    const Case cases[] = {
        {"no answer (404, refused, lost)", std::nullopt, "Home"},
        {"not a list", Answer("<html>not found</html>"), "Home"},
        {"an empty list", Answer(R"({"updated_at":1,"values":[]})"), "Home"},
        {"a bad entry",
         Answer(R"({"updated_at":1,"values":[{"key":"..","size":1,"updated_at":1}]})"), "Home"},
        {"one bundle missing", Answer(one), "AssetDownload"},
    };
    for (const auto& c : cases) {
        const auto decision = AssetDownloadEntry::Decide(c.answer);
        EXPECT_EQ(decision.sceneName, c.scene) << c.what;
    }
    const auto decision = AssetDownloadEntry::Decide(Answer(one));
    ASSERT_EQ(decision.list.size(), 1u);
    EXPECT_EQ(decision.list[0].AssetBundleName, "voice_a");
    EXPECT_EQ(decision.updatedAt, 4);

    // With this name and hash recorded, the answer that opened the download a moment ago leaves
    // nothing to fetch.
    UserAssetBundleData::Instance().AddDownloadedAssetBundle("voice_a", kHash);
    EXPECT_EQ(AssetDownloadEntry::Decide(Answer(one)).sceneName, "Home") << "already there";
}

TEST(AssetDownloadProgressTest, TheTextStaysIn0To100AndTheBarIn0To1) {
    struct Case {
        float rate;
        const char* text;
        float fill;
    };
    // The percentage is cut, not rounded: 0.999 gives "99%", so "100%" appears only from a rate of
    // 1. The bar keeps the exact rate. A finite 1.7 is clamped to full, but NaN and infinity count
    // as 0.
    const Case cases[] = {
        {0, "0%", 0},
        {0.4567f, "45%", 0.4567f},
        {0.999f, "99%", 0.999f},
        {1, "100%", 1},
        {1.7f, "100%", 1},
        {-0.2f, "0%", 0},
        {std::numeric_limits<float>::quiet_NaN(), "0%", 0},
        {std::numeric_limits<float>::infinity(), "0%", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AssetDownloadScene::ProgressPercentText(c.rate), c.text) << c.rate;
        EXPECT_FLOAT_EQ(AssetDownloadScene::ProgressFill(c.rate), c.fill) << c.rate;
    }
    // A total of 0 divides by 0.001, so nothing is infinite.
    AssetDownloadScene::AssetDownloadProgressData empty(0);
    EXPECT_FLOAT_EQ(empty.CurrentDownloadedRate(), 0);
    // 1 / 0.001 = 1000, far over 1, which is why the text and the bar need their own limits.
    empty.CurrentDownloadedByte = 1;
    EXPECT_FLOAT_EQ(empty.CurrentDownloadedRate(), 1000);
}

}  // namespace
}  // namespace quorbit
