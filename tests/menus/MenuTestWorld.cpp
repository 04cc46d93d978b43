/*
 * Sets up and clears away what a menu test runs on: a temporary folder for the engine's data and
 * an engine with the menu scripts registered.
 */
#include "tests/menus/MenuTestWorld.h"

#include "menus/MenuScripts.h"

#include <cstdlib>
#include <filesystem>

namespace menus_test {

TempDir::TempDir() {
    std::string pattern = ::testing::TempDir() + "menusXXXXXX";
    // mkdtemp replaces the X characters in place, so pattern holds the real folder name only after
    // this call.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path = pattern;
}

TempDir::~TempDir() {
    // With an error code remove_all reports a failed removal without throwing, which a destructor
    // must not do.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

MenuTestWorld::MenuTestWorld(int width, int height, std::string contentDir) {
    EngineOptions o;
    o.contentDir = std::move(contentDir);
    o.dataDir = data_.path;
    o.width = width;
    o.height = height;
    engine_ = std::make_unique<Engine>(o, [](Registry& r) { game::registerMenuScripts(r); });
    world().setContentDir(o.contentDir);
}

} // namespace menus_test
