// A fresh folder under the test temp folder, removed afterwards.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace platform::testing {

// Each object makes its own folder, so tests running side by side do not meet.
struct TempFolder {
    TempFolder() {
        std::string pattern = ::testing::TempDir() + "settingsXXXXXX";
        // mkdtemp replaces the six X in place, so the real name is known only after the call.
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        // A test may leave the folder read-only, which would block the removal.
        std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path, ec);
    }
    std::string path;
};

} // namespace platform::testing
