// The levels' nav meshes: made when the game is built, they are what every scene of the build
// list starts with (no build at start-up, nothing written to the cache folder), and the builder
// makes each level's mesh byte for byte as it always has (its files' check sums, taken from
// the builder before it was made faster).
#include "app/GameTypes.h"
#include "app/Runner.h"
#include "platform/core/FieldCodec.h"
#include "platform/nav/NavWorld.h"
#include "platform/runtime/Engine.h"
#include "tests/settings/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The scene loaded as the game loads it, its built meshes kept in `cache`.
struct Level {
    Level(const std::string& scene, const fs::path& data, const fs::path& cache, const std::string& shipped) {
        platform::EngineOptions o;
        o.contentDir = SQUAD_CONTENT_DIR;
        o.dataDir = data.string();
        o.navCacheDir = cache.string();
        o.shippedNavDir = shipped;
        engine = std::make_unique<platform::Engine>(o, squad::registerGameTypes);
        nav = engine->world().findService<platform::NavWorld>();
        engine->loadScene(scene);
    }
    std::unique_ptr<platform::Engine> engine;
    platform::NavWorld* nav = nullptr;
};

std::string bytesOf(const fs::path& f) {
    std::ifstream in(f, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint64_t fnv1a(const std::string& bytes) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : bytes)
        h = (h ^ c) * 1099511628211ull;
    return h;
}

// Beside the content folder as the game names it: a build folder's content/ is a link into the
// sources, and the meshes are beside the link.
TEST(ShippedNavMesh, TheFolderIsBesideTheContentFolder) {
    const std::pair<const char*, const char*> cases[] = {
        {"/opt/game/build/app/content", "/opt/game/build/app/navmesh"},
        {"/usr/share/squadsniper/content/", "/usr/share/squadsniper/navmesh"},
        {"content", "navmesh"}, // the phone's packed assets
        {"content/", "navmesh"},
    };
    for (const auto& [content, meshes] : cases)
        EXPECT_EQ(squad::shippedNavMeshDir(content), meshes) << content;
}

TEST(ShippedNavMesh, EveryLevelOfTheBuildStartsWithTheMeshMadeWithTheGame) {
    std::ifstream list(std::string(SQUAD_CONTENT_DIR) + "/scenes/build.json");
    const platform::Json build = platform::Json::parse(list);
    ASSERT_GE(build.at("scenes").size(), 2u);
    for (const auto& name : build.at("scenes")) {
        const std::string scene = name.get<std::string>();
        SCOPED_TRACE(scene);
        platform::testing::TempFolder data, cache;
        Level level(scene, data.path, fs::path(cache.path) / "navmesh", SQUAD_SHIPPED_NAV_DIR);
        ASSERT_NE(level.nav, nullptr);
        EXPECT_TRUE(level.nav->lastBuild().ok);
        EXPECT_TRUE(level.nav->lastBuild().shipped) << "no mesh made with the game for this level's geometry";
        EXPECT_EQ(level.nav->buildCount(), 0);
        EXPECT_FALSE(fs::exists(fs::path(cache.path) / "navmesh"));
    }
}

TEST(ShippedNavMesh, TheBuilderMakesEveryLevelsMeshAsBefore) {
#if !defined(__x86_64__)
    GTEST_SKIP() << "the sums were taken on x86-64; another machine's arithmetic can place a vertex differently";
#endif
    // When a level's geometry or nav settings change on purpose, its sum changes with them: put
    // the new one here (the file is <cache>/navmesh/<key>.nav).
    struct Case {
        const char* scene;
        uint64_t sum;
    };
    const Case cases[] = {
        {"Test", 0xead5136ce56e19b3ull},       {"Test1", 0xfad8bab35b2da197ull},
        {"ScoreLevel", 0x520864ff8fa2cfe1ull}, {"Intro", 0x48837fae8ff37298ull},
        {"Hud", 0xd0f7fe9b48a4e399ull},        {"NavSample", 0x8e1dc86c608589ecull},
        {"SniperRange", 0xce7e9f653cdb7550ull}, {"EnemyRange", 0x8c703b878d810eb1ull},
        {"EnemyDuel", 0xc7d6cb70b1e66e1bull},  {"EnemyTurrets", 0x6080c00d11f8f0a5ull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        platform::testing::TempFolder data, cache;
        Level level(c.scene, data.path, cache.path, "");
        ASSERT_NE(level.nav, nullptr);
        ASSERT_TRUE(level.nav->lastBuild().ok) << level.nav->lastBuild().error;
        EXPECT_EQ(level.nav->buildCount(), 1);
        const fs::path file = level.nav->store()->fileFor(level.nav->lastBuild().key);
        EXPECT_EQ(fnv1a(bytesOf(file)), c.sum) << std::hex << "sum 0x" << fnv1a(bytesOf(file));
    }
}

} // namespace
