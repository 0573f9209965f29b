/*
 * Runs the service content checks over the real content with one table altered in memory, and
 * looks for the expected complaint. A wrapping data source rewrites the text of a single file as
 * it is read, so nothing on disk changes. Each altered table must still load, because the checks
 * work on the loaded data.
 */
#include "data/master/ServiceContentChecks.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>

#include "data/master/MasterData.h"
#include "data/master/MasterDataFileSource.h"
#include "data/master/ValidationReport.h"

namespace quorbit::testing {
namespace {

// The readable content with one file's text rewritten.
class RewrittenContent final : public IMasterDataSource {
public:
    RewrittenContent(std::string file, std::function<std::string(std::string)> rewrite)
        : _base(std::string(QUORBIT_SOURCE_DIR) + "/content", MasterDataFileSource::Form::Plain),
          _file(std::move(file)),
          _rewrite(std::move(rewrite)) {}
    std::string ReadText(const std::string& path) override {
        std::string text = _base.ReadText(path);
        return path == _file ? _rewrite(text) : text;
    }
    bool Exists(const std::string& path) override { return _base.Exists(path); }
    std::string Describe(const std::string& path) const override { return _base.Describe(path); }

private:
    MasterDataFileSource _base;
    std::string _file;
    std::function<std::string(std::string)> _rewrite;
};

// Returns an empty string when the checks pass and the report's summary when they do not. A failed
// load gives a text of its own, so it can't be mistaken for a pass.
std::string Check(const std::string& file, std::function<std::string(std::string)> rewrite) {
    RewrittenContent source(file, std::move(rewrite));
    ValidationReport loading;
    const auto data = MasterData::Load(source, loading);
    EXPECT_TRUE(data) << loading.Summary();
    if (!data)
        return "(not loaded)";
    ValidationReport report;
    ServiceContentChecks::Run(*data, report);
    return report.Ok() ? std::string() : report.Summary();
}

TEST(ServiceContentChecksTest, TheAvatarMonsterAndEveryTicketsLimitAreRequired) {
    EXPECT_EQ(Check("master/Item.json", [](std::string t) { return t; }), "")
        << "the content passes";
    // Clears the flag on the rows that carry it, which leaves the table without an avatar monster
    // but otherwise intact.
    const std::string noAvatar = Check("master/Monster.json", [](std::string t) {
        return std::regex_replace(t, std::regex(R"("is_player_spine": *1)"),
                                  R"("is_player_spine": 0)");
    });
    EXPECT_NE(noAvatar.find("no row has is_player_spine 1"), std::string::npos) << noAvatar;
    const std::string extraTicket = Check("master/Item.json", [](std::string t) {
        // Adds a complete item row ahead of the array's closing bracket, so loading succeeds and
        // the ticket check is what objects to id 40009.
        t.insert(t.rfind(']'), R"(, {"id": 40009, "display_order": 409, "limit_of_possession": 5,
            "is_tradable": 0, "price_buy": 0, "price_sell": 0, "effect_value": 0,
            "pet_fullness_recover": 0})");
        return t;
    });
    EXPECT_NE(extraTicket.find("(id 40009) column id: a ticket without a fixed holding limit"),
              std::string::npos)
        << extraTicket;
}

}  // namespace
}  // namespace quorbit::testing
