// Built nav meshes kept in the cache folder: an unchanged level is read back instead of built,
// and a damaged, cut-short or mismatched file is built again and written anew.
#include "NavTestScene.h"
#include "platform/nav/NavMeshStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace platform::test {
namespace {

namespace fs = std::filesystem;

struct TempDir {
    fs::path path = fs::temp_directory_path() / ("navstore-" + std::to_string(::getpid()) + "-" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    TempDir() { fs::remove_all(path); }
    ~TempDir() { fs::remove_all(path); }
};

// A floor with a wall across it, its nav mesh kept in `dir`.
struct WalledScene : NavScene {
    explicit WalledScene(const fs::path& dir) {
        nav.setStore(std::make_unique<NavMeshStore>(dir));
        floor();
        box("Wall", {0, 1, 0}, {6, 2, 2}, false);
        w.beginLoading();
        w.endLoading(); // the scene is there: the mesh is made
    }
    NavPath path() {
        NavPath p;
        nav.calculatePath({0, 0, -6}, {0, 0, 6}, p);
        return p;
    }
};

std::string bytesOf(const fs::path& f) {
    std::ifstream in(f, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void writeBytes(const fs::path& f, const std::string& b) { std::ofstream(f, std::ios::binary | std::ios::trunc) << b; }

TEST(NavMeshStore, AnUnchangedLevelIsReadBackNotBuilt) {
    TempDir dir;
    NavPath built;
    uint64_t key = 0;
    {
        WalledScene first(dir.path);
        ASSERT_TRUE(first.nav.lastBuild().ok);
        EXPECT_FALSE(first.nav.lastBuild().fromDisk);
        EXPECT_EQ(first.nav.buildCount(), 1);
        key = first.nav.lastBuild().key;
        EXPECT_TRUE(fs::exists(NavMeshStore(dir.path).fileFor(key)));
        built = first.path();
        ASSERT_EQ(built.status, NavPathStatus::Complete);
    }
    WalledScene again(dir.path);
    EXPECT_TRUE(again.nav.lastBuild().fromDisk);
    EXPECT_EQ(again.nav.buildCount(), 0);
    EXPECT_EQ(again.nav.lastBuild().key, key);
    const NavPath read = again.path();
    EXPECT_EQ(read.status, NavPathStatus::Complete);
    EXPECT_EQ(read.corners, built.corners) << "the same mesh, the same way round the wall";

    // A changed level has another key: built, and kept beside the first.
    WalledScene moved(dir.path);
    moved.box("Crate", {5, 0.5f, 5}, {1, 1, 1}, false);
    moved.nav.rebuild();
    EXPECT_FALSE(moved.nav.lastBuild().fromDisk);
    EXPECT_NE(moved.nav.lastBuild().key, key);
}

TEST(NavMeshStore, ADamagedOrMismatchedFileIsBuiltAgainAndRewritten) {
    TempDir dir;
    uint64_t key = 0;
    {
        WalledScene first(dir.path);
        key = first.nav.lastBuild().key;
    }
    const fs::path file = NavMeshStore(dir.path).fileFor(key);
    const std::string good = bytesOf(file);
    ASSERT_GT(good.size(), 100u);

    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string flipped = good, otherMagic = good, otherKey = good;
    flipped[good.size() / 2] ^= 0x40;
    otherMagic[0] = 'X';
    otherKey[16] ^= 1; // the key in the header
    const Case cases[] = {
        {"cut short", good.substr(0, good.size() / 2)},
        {"damaged", flipped},
        {"not a stored nav mesh", otherMagic},
        {"made for another level or settings", otherKey},
        {"cut short", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(file, c.bytes);
        WalledScene scene(dir.path);
        EXPECT_TRUE(scene.nav.lastBuild().ok);
        EXPECT_FALSE(scene.nav.lastBuild().fromDisk);
        EXPECT_EQ(scene.nav.buildCount(), 1);
        EXPECT_EQ(scene.w.log().count(c.what), 1u);
        EXPECT_EQ(scene.path().status, NavPathStatus::Complete);
        EXPECT_EQ(bytesOf(file), good) << "written anew";
    }
}

} // namespace
} // namespace platform::test
