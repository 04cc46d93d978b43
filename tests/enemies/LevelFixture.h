// A level of the game as it ships, loaded through the engine from the real content, with its
// stored settings in a fresh folder that goes away with the fixture.
#pragma once
#include "app/GameTypes.h"
#include "platform/runtime/Engine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace enemytest {

class LevelFixture : public ::testing::Test {
protected:
    explicit LevelFixture(const char* scene) {
        std::string dir = ::testing::TempDir() + "levelXXXXXX";
        if (!::mkdtemp(dir.data())) throw std::runtime_error("mkdtemp failed");
        dataDir = dir;
        platform::EngineOptions o;
        o.contentDir = SQUAD_CONTENT_DIR;
        o.dataDir = dataDir;
        engine = std::make_unique<platform::Engine>(o, [](platform::Registry& r) { squad::registerGameTypes(r); });
        engine->loadScene(scene);
    }
    ~LevelFixture() override {
        engine.reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
    platform::World& w() { return engine->world(); }

    std::string dataDir;
    std::unique_ptr<platform::Engine> engine;
};

} // namespace enemytest
