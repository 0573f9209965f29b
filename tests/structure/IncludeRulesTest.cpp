// Keeps the layers one-way: reads every quoted #include of engine/, src/ and server/ and
// fails, naming the file and the line, when a layer reaches one that sits above it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Folders are compared as plain path prefixes. The closing slash matters: without it
// "src/services" would also match files in "src/services_ui/".
struct IncludeRule {
    std::string from;                    // folder of the including file, from the top
    std::vector<std::string> forbidden;  // folders it must not include from
    std::string reason;
};

// engine -> core -> data -> player -> ui (with the services below it) -> services_ui
// and app -> scenes; tools and server beside them.
const std::vector<IncludeRule>& Rules() {
    // The `from` folders do not overlap, so a file meets at most one rule. A folder with no row,
    // such as src/scenes/, may include from anywhere.
    static const std::vector<IncludeRule> rules = {
        {"engine/", {"src/", "tools/", "server/"}, "the platform layer knows nothing of the game"},
        {"src/core/",
         {"src/ui/", "src/app/", "src/services/", "src/services_ui/", "src/scenes/", "engine/sdl/",
          "engine/ui/", "engine/widgets/", "engine/list/", "engine/tween/", "engine/audio/"},
         "the game's base builds without SDL, UI or screens"},
        {"src/data/",
         {"src/ui/", "src/app/", "src/services/", "src/services_ui/", "src/scenes/", "engine/sdl/",
          "engine/ui/", "engine/widgets/", "engine/list/", "engine/tween/", "engine/audio/"},
         "the data layer builds without SDL, UI or screens"},
        {"src/player/",
         {"src/ui/", "src/app/", "src/services/", "src/services_ui/", "src/scenes/", "engine/sdl/",
          "engine/ui/", "engine/widgets/", "engine/list/", "engine/tween/", "engine/audio/"},
         "the rules build without SDL, UI or screens"},
        {"src/ui/",
         {"src/app/", "src/scenes/", "src/services_ui/"},
         "widgets stand on the services below them, never on start-up or screens"},
        {"src/services/",
         {"src/ui/", "src/app/", "src/scenes/", "src/services_ui/"},
         "sprites, audio, notifications and platform calls sit below every widget"},
        {"src/services_ui/", {"src/scenes/"}, "services never depend on a screen"},
        {"server/",
         {"engine/sdl/", "engine/ui/", "src/ui/", "src/app/", "src/services/", "src/services_ui/",
          "src/scenes/"},
         "the server uses only the core and data layers"},
    };
    return rules;
}

struct Violation {
    std::string file;
    int line = 0;
    // The text between the quotes as written, not the resolved path the rule was checked against.
    std::string included;
    std::string reason;
};

bool StartsWith(const std::string& s, const std::string& prefix) {
    // When `s` is shorter than the prefix, compare uses what there is and reports a difference, so
    // the result is false without a length check.
    return s.compare(0, prefix.size(), prefix) == 0;
}

std::string Relative(const fs::path& root, const fs::path& p) {
    // Canonical paths remove "..", so src/services/audio/../../ui/front/FrontCanvas.h becomes
    // src/ui/front/FrontCanvas.h and can match a prefix. Both sides are treated alike, so a
    // symbolic link in the root does not spoil the result, and generic_string gives the forward
    // slashes the rules use.
    return fs::relative(fs::weakly_canonical(p), fs::weakly_canonical(root)).generic_string();
}

// Where a quoted include lands, as a path from the top: next to the file first, then the
// include roots src/ and the top itself. An include of nothing in the tree is left out.
std::string Resolve(const fs::path& root, const fs::path& file, const std::string& included) {
    // The first hit wins. For "core/Constant.h" included from src/ui/front/, the folder of the
    // file has no such path, so src/core/Constant.h is found next.
    for (const fs::path& base : {file.parent_path(), root / "src", root}) {
        const fs::path candidate = base / included;
        std::error_code ec;
        // With the error code, a path that cannot be examined counts as no hit instead of
        // throwing.
        if (fs::is_regular_file(candidate, ec))
            return Relative(root, candidate);
    }
    return {};
}

std::vector<Violation> FindViolations(const fs::path& root) {
    // Matches quoted includes only, with blanks allowed around the #; group 1 is the path. The
    // backslash before the last quote is needed because a bracket followed directly by a quote
    // would end the raw string.
    static const std::regex includeLine(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::vector<Violation> found;
    for (const std::string top : {"engine", "src", "server"}) {
        // The directory iterator throws on a folder that does not exist.
        if (!fs::exists(root / top))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp" && ext != ".hpp"))
                continue;
            const std::string file = Relative(root, entry.path());
            std::ifstream in(entry.path());
            std::string text;
            int lineNumber = 0;
            while (std::getline(in, text)) {
                // Counted before any line is skipped, so numbers start at 1 and match an editor.
                ++lineNumber;
                std::smatch m;
                if (!std::regex_search(text, m, includeLine))
                    continue;
                const std::string target = Resolve(root, entry.path(), m[1].str());
                if (target.empty())
                    continue;
                for (const IncludeRule& rule : Rules()) {
                    if (!StartsWith(file, rule.from))
                        continue;
                    for (const std::string& banned : rule.forbidden) {
                        if (StartsWith(target, banned))
                            found.push_back({file, lineNumber, m[1].str(), rule.reason});
                    }
                }
            }
        }
    }
    // Directory order is unspecified; sorting gives a stable report and lets the fixture test
    // check results by index.
    std::sort(found.begin(), found.end(), [](const Violation& a, const Violation& b) {
        return a.file != b.file ? a.file < b.file : a.line < b.line;
    });
    return found;
}

std::string Describe(const std::vector<Violation>& violations) {
    std::string out;
    for (const Violation& v : violations)
        out += v.file + ":" + std::to_string(v.line) + ": includes \"" + v.included + "\" (" +
               v.reason + ")\n";
    return out;
}

TEST(IncludeRules, TheTreeKeepsItsLayersOneWay) {
    const std::vector<Violation> violations = FindViolations(QUORBIT_SOURCE_DIR);
    // The description is built only if the expectation fails.
    EXPECT_TRUE(violations.empty()) << Describe(violations);
}

// A small tree with one include of each kind: the checker must find exactly the wrong
// ones, through every way an include is resolved.
TEST(IncludeRules, FindsEachWrongIncludeByFileAndLine) {
    const fs::path root = fs::temp_directory_path() / "quorbit_include_rules_fixture";
    // Clears what an interrupted run may have left, since stale files would be scanned too.
    fs::remove_all(root);
    const auto write = [&](const std::string& path, const std::string& text) {
        fs::create_directories((root / path).parent_path());
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the scan reads it.
        std::ofstream(root / path) << text;
    };
    write("engine/core/Object.h", "#pragma once\n");
    write("engine/ui/Text.h", "#pragma once\n");
    // An allowed include: src/core/ may use engine/core/, which is not among its forbidden
    // folders.
    write("src/core/Constant.h", "#pragma once\n#include \"engine/core/Object.h\"\n");
    write("src/app/SceneLoader.h", "#pragma once\n");
    write("src/ui/front/FrontCanvas.h", "#pragma once\n#include \"core/Constant.h\"\n");
    // Reaches src/ui/ by a relative path: two levels up from src/services/audio/ is src/, and the
    // target is forbidden to services.
    write("src/services/audio/AudioManager.h",
          "#pragma once\n#include \"../../ui/front/FrontCanvas.h\"\n");
    write("src/data/text/Texts.cpp",
          "#include <vector>\n#include \"engine/ui/Text.h\"\n#include \"NotInTheTree.h\"\n");
    // The first include stays within src/ui/ and is fine; the second is wrong and has blanks
    // around the # to exercise the pattern.
    write("src/ui/popup/Popup.cpp",
          "#include \"ui/front/FrontCanvas.h\"\n  #  include \"app/SceneLoader.h\"\n");
    write("server/src/Main.cpp", "#include \"core/Constant.h\"\n");

    const std::vector<Violation> violations = FindViolations(root);
    // Removed before the checks, because a failing ASSERT returns at once and would leave the tree
    // behind. The violations hold their own strings and no longer need the files.
    fs::remove_all(root);

    // Must be an ASSERT: the lines below index three entries, which sorting puts in the order
    // data, services, ui.
    ASSERT_EQ(violations.size(), 3u) << Describe(violations);
    EXPECT_EQ(violations[0].file, "src/data/text/Texts.cpp");
    EXPECT_EQ(violations[0].line, 2);
    EXPECT_EQ(violations[1].file, "src/services/audio/AudioManager.h");
    EXPECT_EQ(violations[1].line, 2);
    EXPECT_EQ(violations[2].file, "src/ui/popup/Popup.cpp");
    EXPECT_EQ(violations[2].line, 2);
    EXPECT_EQ(violations[2].included, "app/SceneLoader.h");
}

}  // namespace
