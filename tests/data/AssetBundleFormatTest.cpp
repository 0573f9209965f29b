// The bundle archive, the bundle names, the record of downloaded bundles and the asset
// list: every name that reaches a path is checked, and a damaged archive is refused
// without reading past its end.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "data/DataException.h"
#include "data/LocalSaveData.h"
#include "data/assets/AssetArchive.h"
#include "data/assets/AssetNames.h"
#include "data/assets/AssetUtil.h"
#include "data/assets/UserAssetBundleData.h"
#include "engine/core/Log.h"

namespace quorbit {
namespace {

namespace fs = std::filesystem;

// Sixty-four lowercase hex digits is the shape a bundle hash must have. The two values differ so
// that a test can speak of two versions of the same bundle.
const std::string kHash(64, 'a');
const std::string kOtherHash(64, 'b');

// Entry names derive from the archive's own name, as in story_bg_1.atlas.json. The image holds 300
// bytes so that its length (0x012c) needs two bytes, which would show a reader that took in just
// the lowest byte of the length.
AssetArchive SampleInner(const std::string& name = "story_bg_1") {
    AssetArchive inner(name);
    inner.Add(name + ".atlas.json", ToBytes("{\"format\":\"quorbit-atlas\"}"));
    inner.Add(name + "_0.qoi", ToBytes(std::string(300, 'p')));
    return inner;
}

TEST(AssetArchiveTest, AnArchiveReadsBackAsWritten) {
    const AssetArchive inner = SampleInner();
    const AssetArchive read = AssetArchive::Read(inner.Write());
    EXPECT_EQ(read.OwnName(), "story_bg_1");
    EXPECT_EQ(read.Entries(), inner.Entries());
    // Asserted rather than expected, because the next line dereferences the result; Find answers
    // null for a name that is not there.
    ASSERT_NE(read.Find("story_bg_1_0.qoi"), nullptr);
    EXPECT_EQ(read.Find("story_bg_1_0.qoi")->size(), 300u);
    EXPECT_EQ(read.Find("other"), nullptr);
}

// The format has no optional tail: a reader must use up exactly the bytes that were written. So
// each proper prefix, from the empty one to one byte short, has to throw, and so does a single
// byte too many.
TEST(AssetArchiveTest, EveryTruncationAndEveryExtraByteIsRefused) {
    const Bytes whole = SampleInner().Write();
    for (std::size_t length = 0; length < whole.size(); ++length) {
        // A separate vector that ends at the cut, so reading beyond it would be a real overrun and
        // would not land in the remaining bytes of the whole archive.
        const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_THROW(AssetArchive::Read(cut), DataException) << "length " << length;
    }
    Bytes longer = whole;
    longer.push_back(0);
    EXPECT_THROW(AssetArchive::Read(longer), DataException);
}

TEST(AssetArchiveTest, DamagedHeadersAndNamesAreRefused) {
    // Writes the format by hand, past the checks of the archive class, so that names and counts
    // can be wrong on purpose. The layout is the magic, the own name with a two-byte length, a
    // four-byte entry count, then for each entry a name with a two-byte length and data with a
    // four-byte length, low byte first. The second byte of a name length is fixed at zero, so
    // names here must stay below 256 bytes.
    const auto archive = [](std::string ownName,
                            std::vector<std::pair<std::string, std::string>> entries,
                            std::uint32_t countOverride = 0xffffffff) {
        Bytes out = ToBytes("QBA1");
        out.push_back(static_cast<std::uint8_t>(ownName.size()));
        out.push_back(0);
        out.insert(out.end(), ownName.begin(), ownName.end());
        // The default 0xffffffff means "write the true count", so that value cannot itself be
        // passed as a false count.
        const std::uint32_t count = countOverride != 0xffffffff
                                        ? countOverride
                                        : static_cast<std::uint32_t>(entries.size());
        // Low byte first: 5000 is 0x1388 and goes out as 88 13 00 00.
        for (int shift = 0; shift < 32; shift += 8)
            out.push_back(static_cast<std::uint8_t>(count >> shift));
        for (const auto& [name, data] : entries) {
            out.push_back(static_cast<std::uint8_t>(name.size()));
            out.push_back(0);
            out.insert(out.end(), name.begin(), name.end());
            for (int shift = 0; shift < 32; shift += 8)
                out.push_back(static_cast<std::uint8_t>(data.size() >> shift));
            out.insert(out.end(), data.begin(), data.end());
        }
        return out;
    };
    // The control case: the hand-made layout is accepted when nothing is wrong with it, so the
    // refusals below come from the one thing each case changes and not from a mistake in the
    // builder.
    ASSERT_NO_THROW(AssetArchive::Read(archive("ok", {{"a.wav", "x"}})));
    struct Case {
        const char* what;
        Bytes bytes;
    };
    Bytes badMagic = archive("ok", {});
    badMagic[3] = '2';
    Bytes hugeLength = archive("ok", {{"a.wav", "x"}});
    // The archive ends with four length bytes and the single data byte 'x', so the second byte
    // from the end is the highest of the length. The length 1 becomes 0xff000001, far more than
    // what is left.
    hugeLength[hugeLength.size() - 2] = 0xff;  // the entry length's top byte
    const Case cases[] = {
        {"magic", badMagic},
        {"own name with a dot", archive("../x", {})},
        {"own name in capitals", archive("Story", {})},
        {"entry name with a slash", archive("ok", {{"a/b", "x"}})},
        {"entry name '..'", archive("ok", {{"..", "x"}})},
        {"hidden entry name", archive("ok", {{".hidden", "x"}})},
        {"entry name empty", archive("ok", {{"", "x"}})},
        {"entry twice", archive("ok", {{"a.wav", "x"}, {"a.wav", "y"}})},
        {"more entries than there are", archive("ok", {{"a.wav", "x"}}, 2)},
        {"an entry count past the cap", archive("ok", {}, 5000)},
        {"an entry length past the end", hugeLength},
    };
    for (const auto& c : cases)
        EXPECT_THROW(AssetArchive::Read(c.bytes), DataException) << c.what;
}

// Build wraps the inner archive as the single entry of an outer one, named with the prefix
// "unencrypted_" and the bundle's own name. Open goes the other way and has to give back the same
// entries.
TEST(AssetArchiveTest, ABundleFileOpensToItsInnerArchiveUnderTheOuterOwnName) {
    const Bytes file = AssetBundleFile::Build(SampleInner("voice_pet_cry"));
    const AssetArchive outer = AssetArchive::Read(file);
    ASSERT_EQ(outer.Entries().size(), 1u);
    EXPECT_NE(outer.Find("unencrypted_voice_pet_cry"), nullptr);
    EXPECT_EQ(AssetBundleFile::Open(file).Entries(), SampleInner("voice_pet_cry").Entries());
}

// Open looks for the entry that matches the outer own name, so an entry for another bundle does
// not count. An empty entry is refused too, and so are 48 filler bytes: despite the prefix in its
// name, the entry has to hold bytes that decrypt.
TEST(AssetArchiveTest, ABundleWithoutItsOwnEntryOrWithBadCiphertextIsRefused) {
    AssetArchive wrongEntry("story_bg_1");
    wrongEntry.Add("unencrypted_story_bg_2", ToBytes("x"));
    AssetArchive emptyEntry("story_bg_1");
    emptyEntry.Add("unencrypted_story_bg_1", {});
    AssetArchive notCiphertext("story_bg_1");
    notCiphertext.Add("unencrypted_story_bg_1", Bytes(48, 7));
    for (const auto& outer : {wrongEntry, emptyEntry, notCiphertext})
        EXPECT_THROW(AssetBundleFile::Open(outer.Write()), DataException);
}

// A key is a name, a dash, the hash, a second dash and a rest that may be empty:
// "story_bg_1-<hash>-" passes while the same key without its last dash fails. The hash must be 64
// lowercase hex digits, so 63 digits or capitals are refused, and a name of 65 characters is too
// long.
TEST(AssetNamesTest, ListKeysNeedAValidNameHashAndSecondDash) {
    struct Case {
        std::string key;
        bool ok;
    };
    const Case cases[] = {
        {"story_bg_1-" + kHash + "-qb1", true},
        {"story_bg_1-" + kHash + "-", true},
        {"story_bg_1-" + kHash, false},
        {"story_bg_1", false},
        {"..-" + kHash + "-qb1", false},
        {"Story-" + kHash + "-qb1", false},
        {"-" + kHash + "-qb1", false},
        {"a-" + std::string(63, 'a') + "-qb1", false},
        {"a-" + std::string(64, 'A') + "-qb1", false},
        {std::string(65, 'a') + "-" + kHash + "-qb1", false},
    };
    for (const auto& c : cases) {
        const auto parsed = AssetNames::ParseListKey(c.key);
        EXPECT_EQ(parsed.has_value(), c.ok) << c.key;
    }
    // Making a key and parsing it must be inverse for name and hash. Parsing is asserted first
    // because the result is dereferenced below.
    const auto parsed = AssetNames::ParseListKey(AssetNames::MakeListKey("voice_a", kHash));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->name, "voice_a");
    EXPECT_EQ(parsed->hash, kHash);
}

// Gives each test its own temporary folder as the save folder and a bundle record that starts
// afresh from it. The record is a process-wide instance, so it is reset before and after a test;
// otherwise entries would carry over from one test to the next.
class AssetRecordTest : public ::testing::Test {
protected:
    AssetRecordTest() {
        std::string pattern = (fs::temp_directory_path() / "quorbit-assets-XXXXXX").string();
        // mkdtemp overwrites the six X characters in place, which is why it gets a writable string
        // and not the path itself.
        folder = mkdtemp(pattern.data());
        LocalSaveData::Configure(folder.string());
        // Comes after Configure, so that the next call to Instance loads from the new folder.
        UserAssetBundleData::ResetInstance();
        engine::Log::SetEchoToStderr(false);
    }
    ~AssetRecordTest() override {
        // The echo setting outlives the fixture, so it is put back for the tests that follow.
        engine::Log::SetEchoToStderr(true);
        UserAssetBundleData::ResetInstance();
        fs::remove_all(folder);
    }
    void Touch(const fs::path& path) {
        // An output stream does not create missing folders, so the parents are made first. The
        // content is a dummy: the tests look just at whether the file exists.
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "x";
    }
    fs::path folder;
};

TEST_F(AssetRecordTest, ARecordReadsBackAfterSaveAndAnUnreadableOneIsEmpty) {
    auto& record = UserAssetBundleData::Instance();
    record.AddDownloadedAssetBundle("story_bg_1", kHash);
    // A name that is already recorded is refused even with another hash, so a new version can be
    // recorded once the old one has been deleted.
    EXPECT_THROW(record.AddDownloadedAssetBundle("story_bg_1", kOtherHash), DataException);
    record.Save();
    // Dropping the instance makes the next call read the saved file, so the checks below see what
    // reached the disk and not what was still in memory.
    UserAssetBundleData::ResetInstance();
    EXPECT_EQ(UserAssetBundleData::Instance().HashOf("story_bg_1"), kHash);
    // The path is the save folder, EXSBNA, the bundle name and the hash as file name. The test
    // puts no file there: the path follows from the record.
    EXPECT_EQ(UserAssetBundleData::Instance().GetAssetBundlePath("story_bg_1"),
              (folder / "EXSBNA" / "story_bg_1" / kHash).string());
    EXPECT_FALSE(UserAssetBundleData::Instance().GetAssetBundlePath("story_bg_2"));
    // Valid JSON that is not an object gives an empty record instead of an exception.
    EXPECT_TRUE(UserAssetBundleData::FromText("[1,2]").DownloadedAssetBundles().empty());
}

TEST_F(AssetRecordTest, EditedEntriesAreDroppedAndNothingOutsideTheBundleFolderIsTouched) {
    // One entry has a name that climbs out of the folder, one a hash that is not hex, and one is
    // good. Bad entries are dropped one by one and the good one stays, unlike the asset list,
    // which is refused whole.
    LocalSaveData::Save(R"({"_downloadedAssetBundles":{"../ppac_1":")" + kHash +
                            R"(","story_bg_1":"NOTHEX","voice_a":")" + kHash + R"("}})",
                        UserAssetBundleData::SaveKey);
    // This is where "../ppac_1" would lead from inside EXSBNA, so a delete that trusted the name
    // would remove this file.
    Touch(folder / "ppac_1");
    UserAssetBundleData::ResetInstance();
    auto& record = UserAssetBundleData::Instance();
    EXPECT_EQ(record.DownloadedAssetBundles(),
              (std::map<std::string, std::string>{{"voice_a", kHash}}));
    // Deleting under a bad name does nothing and does not throw, while asking for a save path with
    // a bad name or hash throws.
    record.DeleteDownloadedAssetBundle("..");
    record.DeleteDownloadedAssetBundle("../ppac_1");
    EXPECT_TRUE(fs::exists(folder / "ppac_1"));
    EXPECT_THROW(UserAssetBundleData::GetOrCreateSavePath("..", kHash), DataException);
    EXPECT_THROW(UserAssetBundleData::GetOrCreateSavePath("voice_a", "../../x"), DataException);
}

// The second argument of the delete is the hash of the version being fetched. Its .part file
// stays, so that a download in progress is not lost, while the old version's file and its own
// .part file go.
TEST_F(AssetRecordTest, DeletingABundleSparesOnlyTheNewVersionsPartialFile) {
    const fs::path bundle = folder / "EXSBNA" / "voice_a";
    Touch(bundle / kHash);
    Touch(bundle / (kOtherHash + ".part"));
    Touch(bundle / (kHash + ".part"));
    auto& record = UserAssetBundleData::Instance();
    record.AddDownloadedAssetBundle("voice_a", kHash);
    record.DeleteDownloadedAssetBundle("voice_a", kOtherHash);
    EXPECT_FALSE(record.HashOf("voice_a"));
    EXPECT_FALSE(fs::exists(bundle / kHash));
    EXPECT_FALSE(fs::exists(bundle / (kHash + ".part")));
    EXPECT_TRUE(fs::exists(bundle / (kOtherHash + ".part")));
    UserAssetBundleData::ResetInstance();
    EXPECT_FALSE(UserAssetBundleData::Instance().HashOf("voice_a"));
}

// Clearing removes the whole EXSBNA folder, and a record loaded afresh must be empty as well.
TEST_F(AssetRecordTest, ClearingEmptiesTheRecordAndRemovesTheBundleFolder) {
    Touch(folder / "EXSBNA" / "voice_a" / kHash);
    auto& record = UserAssetBundleData::Instance();
    record.AddDownloadedAssetBundle("voice_a", kHash);
    record.ClearAllDownloadedAssetBundle();
    EXPECT_FALSE(fs::exists(folder / "EXSBNA"));
    UserAssetBundleData::ResetInstance();
    EXPECT_TRUE(UserAssetBundleData::Instance().DownloadedAssetBundles().empty());
}

// Builds a list with the names b0, b1 and so on, all with the same hash. The size is pasted in as
// raw text, so a case can pass "-1" and have it arrive as a JSON number.
std::string ListOf(std::size_t entries, const std::string& size = "10") {
    std::string text = R"({"updated_at":5,"values":[)";
    for (std::size_t i = 0; i < entries; ++i) {
        if (i > 0)
            text += ",";
        text += R"({"key":"b)" + std::to_string(i) + "-" + kHash + R"(-qb1","size":)" + size +
                R"(,"updated_at":1})";
    }
    return text + "]}";
}

TEST_F(AssetRecordTest, TheAssetListIsRefusedWholeForAnyBadEntry) {
    // The largest count that is accepted. An entry takes about 110 bytes, so 1,024 or 1,025 of
    // them stay far below 1 MiB and it is the count that decides.
    EXPECT_EQ(AssetUtil::ParseAssetList(ListOf(1024)).values.size(), 1024u);
    struct Case {
        const char* what;
        std::string body;
    };
    // Limits are tested with the first value beyond them: 67108865 is 64 * 1024 * 1024 + 1. The
    // repeated name comes with two different hashes, so two versions of one bundle in a list are
    // refused too.
    const Case cases[] = {
        {"1,025 entries", ListOf(1025)},
        {"size -1", ListOf(1, "-1")},
        {"size over 64 MiB", ListOf(1, "67108865")},
        {"no second dash",
         R"({"updated_at":1,"values":[{"key":"b-)" + kHash + R"(","size":1,"updated_at":1}]})"},
        {"a name twice", R"({"updated_at":1,"values":[{"key":"b-)" + kHash +
                             R"(-qb1","size":1,"updated_at":1},)" + R"({"key":"b-)" + kOtherHash +
                             R"(-qb1","size":1,"updated_at":1}]})"},
        {"not JSON", "<html>"},
        {"over 1 MiB", std::string(1024 * 1024 + 1, ' ')},
    };
    for (const auto& c : cases)
        EXPECT_THROW(AssetUtil::ParseAssetList(c.body), DataException) << c.what;
}

// The list offers b0, b1 and b2, each with kHash. b0 is recorded with that hash and drops out, b1
// is recorded with another hash and must be fetched again, and b2 is not recorded. The result
// keeps the order of the list, and no list at all gives nothing to fetch.
TEST_F(AssetRecordTest, TheRequiredListLeavesOutWhatTheRecordHoldsInThatVersion) {
    auto& record = UserAssetBundleData::Instance();
    record.AddDownloadedAssetBundle("b0", kHash);
    record.AddDownloadedAssetBundle("b1", kOtherHash);
    const auto required = AssetUtil::CalcRequiredDownloadList(AssetUtil::ParseAssetList(ListOf(3)));
    ASSERT_EQ(required.size(), 2u);
    EXPECT_EQ(required[0].AssetBundleName, "b1");
    EXPECT_EQ(required[1].AssetBundleName, "b2");
    EXPECT_EQ(required[1].Size, 10);
    EXPECT_EQ(required[1].AssetHash, kHash);
    EXPECT_TRUE(AssetUtil::CalcRequiredDownloadList(std::nullopt).empty());
}

// Units step by 1024, so 1536 is 1.50KB. KB is the smallest unit, even for zero, and GB the
// largest, so 4096 GB is not turned into a higher one.
TEST(AssetUtilTest, DisplayedSizesUseTheLargestFittingUnit) {
    EXPECT_EQ(AssetUtil::CalcDisplayedSize(1536), "1.50KB");
    EXPECT_EQ(AssetUtil::CalcDisplayedSize(0), "0.00KB");
    EXPECT_EQ(AssetUtil::CalcDisplayedSize(5.5 * 1024 * 1024), "5.50MB");
    EXPECT_EQ(AssetUtil::CalcDisplayedSize(3.0 * 1024 * 1024 * 1024), "3.00GB");
    EXPECT_EQ(AssetUtil::CalcDisplayedSize(4096.0 * 1024 * 1024 * 1024), "4096.00GB");
}

}  // namespace
}  // namespace quorbit
