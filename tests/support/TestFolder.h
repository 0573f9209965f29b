// A folder of its own for one test. ctest runs every test of a file in a process of its
// own, side by side, so a fixture that writes files under one fixed name races its
// neighbours: one test rewrites or removes a page another is reading.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace quorbit::test {

// An empty folder under the test's temporary folder, named for `prefix` and the running
// test, so that a rerun reuses it.
inline std::filesystem::path FreshTestFolder(const std::string& prefix) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = prefix;
    if (info) name += std::string("-") + info->test_suite_name() + "-" + info->name();
    for (char& c : name)
        if (c == '/') c = '_';  // parameterised tests name themselves "Suite/Name"
    const auto folder = std::filesystem::path(::testing::TempDir()) / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

}  // namespace quorbit::test
