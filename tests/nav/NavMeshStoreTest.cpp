// Built nav meshes kept in the cache folder: an unchanged level is read back instead of built,
// and a damaged, cut-short or mismatched file is built again and written anew.
#include "NavTestScene.h"
#include "platform/nav/NavMeshStore.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <limits>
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
    explicit WalledScene(const fs::path& dir, const fs::path& shipped = {}) {
        nav.setStore(std::make_unique<NavMeshStore>(dir));
        nav.setShippedDir(shipped.string());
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

// The stored file with `value` written into its payload at `offset` and the check sum made
// right again: only the loader's own look at the tiles can tell.
template <class T> std::string resealed(const std::string& file, uint64_t key, size_t offset, T value) {
    std::string payload = file.substr(NavMeshStore::payloadOffset());
    std::memcpy(payload.data() + offset, &value, sizeof value);
    return NavMeshStore::seal(key, payload);
}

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
    // Payload: the tile layout (dtNavMeshParams), the bounds, the tile count, then each tile's
    // size and its data, which starts with Detour's tile header.
    constexpr size_t kMaxTiles = offsetof(dtNavMeshParams, maxTiles), kBoundsMin = sizeof(dtNavMeshParams);
    constexpr size_t kTileCount = kBoundsMin + 24, kTile = kTileCount + 8;
    dtMeshHeader header;
    std::memcpy(&header, good.data() + NavMeshStore::payloadOffset() + kTile, sizeof header);
    // The tile's sections, each padded to 4 bytes, in Detour's order.
    auto a4 = [](size_t n) { return (n + 3) & ~size_t{3}; };
    const auto count = [](int n) { return static_cast<size_t>(n); };
    const size_t firstPoly = kTile + a4(sizeof(dtMeshHeader)) + a4(12 * count(header.vertCount));
    const size_t firstDetail =
        firstPoly + a4(sizeof(dtPoly) * count(header.polyCount)) + a4(sizeof(dtLink) * count(header.maxLinkCount));
    const size_t firstBvNode = firstDetail + a4(sizeof(dtPolyDetail) * count(header.detailMeshCount)) +
                               a4(12 * count(header.detailVertCount)) + a4(4 * count(header.detailTriCount));
    ASSERT_GT(header.bvNodeCount, 0);
    const Case sealed[] = {
        // Detour would allocate for two billion tiles before it looked at the reference bits.
        {"a tile layout out of range", resealed(good, key, kMaxTiles, INT32_MAX)},
        {"a tile layout out of range", resealed(good, key, kBoundsMin, std::numeric_limits<float>::quiet_NaN())},
        {"more tiles than its layout holds", resealed(good, key, kTileCount, uint32_t{1} << 30)},
        // Counts and indices Detour follows without looking: past the tile's bytes.
        {"a tile that does not hold together",
         resealed(good, key, kTile + offsetof(dtMeshHeader, polyCount), header.polyCount + 1000)},
        {"a tile that does not hold together", resealed(good, key, kTile + offsetof(dtMeshHeader, maxLinkCount), 0)},
        {"a tile that does not hold together",
         resealed(good, key, firstPoly + offsetof(dtPoly, verts), static_cast<unsigned short>(0xffff))},
        // Found by fuzzing: a query over tiles a millimetre wide walks billions of grid cells; a
        // polygon with no boundary edge in its detail mesh is a null read in Detour's nearest
        // point; a tree escape past the tree's end reads before or after it.
        {"a tile layout out of range", resealed(good, key, offsetof(dtNavMeshParams, tileWidth), 1e-3f)},
        {"a tile that does not hold together",
         resealed(good, key, firstDetail + offsetof(dtPolyDetail, triCount), static_cast<unsigned char>(0))},
        {"a tile that does not hold together", resealed(good, key, firstBvNode + offsetof(dtBVNode, i), INT32_MIN)},
    };
    std::vector<Case> all(std::begin(cases), std::end(cases));
    all.insert(all.end(), std::begin(sealed), std::end(sealed));
    for (const Case& c : all) {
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

// Meshes made with the game: a level that matches one loads it without building and writes
// nothing to the cache folder; a changed level, or a shipped file that does not hold, builds as
// before and keeps its mesh in the cache folder.
TEST(NavMeshStore, ShippedMeshesServeTheLevelsTheyWereMadeFor) {
    TempDir dir;
    const fs::path made = dir.path / "made", shipped = dir.path / "shipped", cache = dir.path / "cache";
    uint64_t key = 0;
    NavPath built;
    {
        WalledScene first(made);
        key = first.nav.lastBuild().key;
        built = first.path();
    }
    fs::create_directories(shipped);
    const std::string good = bytesOf(NavMeshStore(made).fileFor(key));
    writeBytes(shipped / NavMeshStore::fileName(key), good);

    {
        WalledScene scene(cache, shipped);
        EXPECT_TRUE(scene.nav.lastBuild().ok);
        EXPECT_TRUE(scene.nav.lastBuild().shipped);
        EXPECT_EQ(scene.nav.buildCount(), 0);
        EXPECT_EQ(scene.path().corners, built.corners);
        EXPECT_FALSE(fs::exists(cache)) << "nothing to keep";
    }
    {
        WalledScene moved(cache, shipped);
        moved.box("Crate", {5, 0.5f, 5}, {1, 1, 1}, false);
        moved.nav.rebuild();
        EXPECT_FALSE(moved.nav.lastBuild().shipped);
        EXPECT_EQ(moved.nav.buildCount(), 1);
        EXPECT_TRUE(fs::exists(NavMeshStore(cache).fileFor(moved.nav.lastBuild().key)));
    }
    std::string flipped = good;
    flipped[good.size() / 2] ^= 0x40;
    writeBytes(shipped / NavMeshStore::fileName(key), flipped);
    WalledScene damaged(cache, shipped);
    EXPECT_FALSE(damaged.nav.lastBuild().shipped);
    EXPECT_EQ(damaged.nav.buildCount(), 1);
    EXPECT_EQ(damaged.w.log().count("not used (damaged)"), 1u);
    EXPECT_EQ(damaged.path().corners, built.corners);
    EXPECT_EQ(bytesOf(NavMeshStore(cache).fileFor(key)), good);
}

} // namespace
} // namespace platform::test
