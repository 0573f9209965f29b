/*
 * Checks the text table itself: how rows from several files merge, how a missing text shows, which
 * language is read and how placeholders are filled. Init builds the table from JSON texts or from
 * rows already parsed, and asks the language provider once while doing so; Get and HasKey then
 * answer from that table. The table is one instance for the process, so a test sets the language
 * first, then calls Init, and then reads. The last test covers a small LocalizeUtil check that
 * needs no table.
 */
#include "data/text/LocalizedString.h"

#include <gtest/gtest.h>

#include "data/json/JsonConvert.h"
#include "data/master/MasterData.h"
#include "data/master/MasterDataFileSource.h"
#include "data/text/LocalizeUtil.h"
#include "support/ContentCopy.h"

namespace quorbit {
namespace {

class LocalizedStringTest : public ::testing::Test {
protected:
    // Only the provider is cleared. The texts of the last Init stay in the shared table, so a test
    // that reads texts has to load its own first.
    void TearDown() override { LocalizedString::SetLanguageProvider(nullptr); }
    LocalizedString& table = LocalizedString::Instance();
    static void Language(const std::string& language) {
        // The language is captured by value, because the provider is called after this function
        // has returned.
        LocalizedString::SetLanguageProvider([language] { return language; });
    }
};

TEST_F(LocalizedStringTest, EarlierFilesWinAndMissingTextsShowTheKey) {
    Language("en");
    // co_ok stands in both files and the first file's text is kept. The row with the empty key is
    // left out of the table.
    table.Init(
        {{"a",
          R"([{"key":"co_ok","ja":"はい","en":"OK"},{"key":"","ja":"x","en":"y"},{"key":"blank","ja":"","en":""},{"key":"ja_only","ja":"だけ"}])"},
         {"b",
          R"([{"key":"co_ok","ja":"了解","en":"Okay"},{"key":"co_no","ja":"いいえ","en":"No"}])"}});
    EXPECT_EQ(table.Get("co_ok"), "OK");
    EXPECT_EQ(table.Get("co_no"), "No");
    EXPECT_EQ(table.Get("blank"), "") << "an empty text is a text";
    EXPECT_EQ(table.Get("ja_only"), "ja_only") << "a row without the member shows the key";
    EXPECT_EQ(table.Get("unknown_key"), "unknown_key");
    EXPECT_FALSE(table.HasKey(""));
    // The key counts as present although its English text is missing, so HasKey alone doesn't tell
    // whether Get will return a real text.
    EXPECT_TRUE(table.HasKey("ja_only"));
}

// The loader's rows as views into their texts make the table the texts make.
TEST_F(LocalizedStringTest, RowsSeenAsViewsMakeTheSameTable) {
    // Beyond the rows of the test above, these have a null key and null texts, to check that both
    // ways in treat null alike.
    const std::vector<LocalizedString::TextFile> texts = {
        {"a",
         R"([{"key":"co_ok","ja":"はい","en":"OK"},{"key":"","ja":"x","en":"y"},{"key":"blank","ja":"","en":""},{"key":"ja_only","ja":"だけ"},{"key":null,"ja":"z","en":"z"},{"key":"nulls","ja":null,"en":null}])"},
        {"b",
         R"([{"key":"co_ok","ja":"了解","en":"Okay"},{"key":"co_no","ja":"いいえ","en":"No"}])"}};
    // The views point into these strings, so each ViewedFile also holds this shared pointer to
    // keep them alive. All the rows are parsed before the first view is taken.
    auto rows = std::make_shared<std::vector<std::vector<LocalizedStringData>>>();
    std::vector<LocalizedString::ViewedFile> views;
    for (const auto& file : texts)
        rows->push_back(JsonConvert::Deserialize<std::vector<LocalizedStringData>>(file.text));
    // Takes its argument by reference so that the view points at the stored string and not at a
    // copy. A missing text stays missing, which differs from an empty one.
    auto view = [](const std::optional<std::string>& text) {
        return text ? std::optional<std::string_view>(*text) : std::nullopt;
    };
    for (std::size_t i = 0; i < texts.size(); ++i) {
        views.push_back({texts[i].name, {}, rows});
        for (const auto& row : (*rows)[i])
            views.back().rows.push_back({view(row.key), view(row.ja), view(row.en)});
    }
    for (const char* language : {"ja", "en"}) {
        SCOPED_TRACE(language);
        Language(language);
        std::vector<std::string> fromTexts, fromViews;
        // The address of the output list decides which form of Init runs. The probes include the
        // empty key and "x", which occurs only as a text.
        for (auto* out : {&fromTexts, &fromViews}) {
            if (out == &fromTexts)
                table.Init(texts);
            else
                table.Init(views);
            for (const char* key : {"co_ok", "co_no", "blank", "ja_only", "nulls", "", "x"})
                out->push_back(key + std::string(table.HasKey(key) ? " has " : " lacks ") +
                               table.Get(key));
        }
        EXPECT_EQ(fromViews, fromTexts);
    }
}

TEST_F(LocalizedStringTest, LanguageIsAskedOncePerInitAndAFailingProviderFallsBack) {
    int asked = 0;
    LocalizedString::SetLanguageProvider([&asked] {
        ++asked;
        return std::string("ja");
    });
    table.Init({{"a", R"([{"key":"k1","ja":"一","en":"one"}])"},
                {"b", R"([{"key":"k2","ja":"二","en":"two"}])"}});
    // Two files, one question: a single language holds for the whole Init.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(table.Get("k2"), "二");
    EXPECT_EQ(table.CurrentLanguage(), "ja");
    // Replaces the provider that refers to the local counter. The new one throws, and Init must
    // absorb that and still end up with one of the two languages.
    LocalizedString::SetLanguageProvider(
        []() -> std::string { throw std::runtime_error("save unreadable"); });
    EXPECT_NO_THROW(table.Init({{"a", R"([{"key":"k1","ja":"一","en":"one"}])"}}));
    EXPECT_TRUE(table.CurrentLanguage() == "ja" || table.CurrentLanguage() == "en");
}

TEST_F(LocalizedStringTest, ADuplicateKeyInOneFileFailsButKeepsEarlierFiles) {
    Language("en");
    EXPECT_THROW(
        table.Init({{"a", R"([{"key":"k","ja":"1","en":"1"}])"},
                    {"b", R"([{"key":"d","ja":"1","en":"1"},{"key":"d","ja":"2","en":"2"}])"}}),
        std::exception);
    // Files go in one after the other, so the first is already in place when the second fails. The
    // failing file adds nothing, not even the first of its two rows.
    EXPECT_EQ(table.Get("k"), "1");
    EXPECT_FALSE(table.HasKey("d"));
    EXPECT_THROW(table.Init({{"bad", "[{"}}), std::exception);
}

TEST_F(LocalizedStringTest, PlaceholdersAreReplacedAsPlainText) {
    EXPECT_EQ(LocalizedString::Replace("${count} and ${count}, ${other}", "count", std::int32_t{3}),
              "3 and 3, ${other}");
    // This is -(2^53 + 1), which a double can't hold exactly, so a detour through floating point
    // would change the last digit.
    EXPECT_EQ(LocalizedString::Replace("${n}", "n", std::int64_t{-9007199254740993}),
              "-9007199254740993");
    // $1 and $& have a meaning in regular expression replacements and must come out as written.
    // The ${pet} inside the value isn't expanded again.
    EXPECT_EQ(LocalizedString::Replace("name: ${pet}", "pet", "$1 & $& ${pet}"),
              "name: $1 & $& ${pet}");
    EXPECT_EQ(LocalizedString::Replace("{count} $count", "count", "x"), "{count} $count");
    Language("en");
    table.Init({{"a", R"([{"key":"coins","ja":"${n}コイン","en":"${n} coins"}])"}});
    EXPECT_EQ(table.ReplaceWithKey("coins", "n", std::int64_t{1234567}), "1234567 coins")
        << "no digit grouping";
}

TEST_F(LocalizedStringTest, ALanguageSwitchReloadsTheTexts) {
    Language("ja");
    MasterData::Init(std::make_unique<MasterDataFileSource>(test::ContentCopy::FixtureRoot(),
                                                            MasterDataFileSource::Form::Plain));
    EXPECT_EQ(table.Get("co_cancel"), "キャンセル");
    Language("en");
    // The language is asked for when texts are loaded, so the new provider takes effect through
    // this reload.
    MasterData::Instance().ReloadTextSetting();
    EXPECT_EQ(table.Get("co_cancel"), "Cancel");
    EXPECT_EQ(table.Get("item_40001"), "Auto ticket");
}

TEST(LocalizeUtilTest, ValidWhenAllOrNoneOfTheTextsAreEmpty) {
    // Null counts as empty. The check fails only for a mixture, such as "a" beside "" or null
    // beside "b".
    EXPECT_TRUE(LocalizeUtil::IsValid({std::string("a"), std::string("b")}));
    EXPECT_TRUE(LocalizeUtil::IsValid({std::string(""), std::nullopt}));
    EXPECT_FALSE(LocalizeUtil::IsValid({std::string("a"), std::string("")}));
    EXPECT_FALSE(LocalizeUtil::IsValid({std::nullopt, std::string("b")}));
}

}  // namespace
}  // namespace quorbit
