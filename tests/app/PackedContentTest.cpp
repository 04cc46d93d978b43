// Content packed away from the disk (as in an Android package) reads like the content folder:
// every loader goes through the installed ContentFiles, none opens a path of its own.
#include "app/GameTypes.h"
#include "platform/core/ContentFiles.h"
#include "platform/render/Image.h"
#include "platform/render/Resources.h"
#include "platform/runtime/Engine.h"

#include <gtest/gtest.h>

#include <set>

using namespace platform;

namespace {

// Serves the real content folder under a root that exists nowhere on disk, and notes what
// was asked for.
class PackedContent final : public ContentFiles {
public:
    // A loader that opened a path by itself would find nothing under this root, so a file can only
    // be had through the installed reader.
    static constexpr const char* kRoot = "/packed-nowhere/content";
    bool read(const std::string& path, std::string& out) override {
        std::string real;
        if (!toDisk(path, real)) return false;
        // Kept relative to the root: "/packed-nowhere/content/scenes/Test.json" is noted as
        // "scenes/Test.json". The + 1 drops the slash that toDisk() has already required. Noted
        // before the disk is read, so a read that fails counts as asked for too.
        reads.insert(path.substr(std::string(kRoot).size() + 1));
        return disk_.read(real, out);
    }
    // Neither this nor list() adds to `reads`; a name found there was opened for its bytes, not
    // just looked up.
    bool exists(const std::string& path) override {
        std::string real;
        return toDisk(path, real) && disk_.exists(real);
    }
    bool list(const std::string& folder, std::vector<std::string>& files) override {
        std::string real;
        return toDisk(folder, real) && disk_.list(real, files);
    }
    std::set<std::string> reads;

private:
    // The slash is part of the prefix test, so "/packed-nowhere/content2/x" and the bare root are
    // refused and `real` stays as it was. The part kept by substr still starts with its slash,
    // ready to follow the disk folder.
    static bool toDisk(const std::string& path, std::string& real) {
        const std::string root = kRoot;
        if (path.rfind(root + "/", 0) != 0) return false;
        real = std::string(SQUAD_CONTENT_DIR) + path.substr(root.size());
        return true;
    }
    PlainContentFiles disk_;
};

// Declare it after the reader it installs and before whatever loads through it: destruction runs
// backwards, so the engine goes first, then the pointer is cleared, then the reader dies.
struct Installed {
    explicit Installed(ContentFiles& f) { setContentFiles(&f); }
    ~Installed() { setContentFiles(nullptr); }
};

// Matches from the first character, so `folder` needs its closing slash: "clips" alone would also
// accept "clipsets/a".
bool anyUnder(const std::set<std::string>& reads, const std::string& folder) {
    for (const auto& r : reads)
        if (r.rfind(folder, 0) == 0) return true;
    return false;
}

} // namespace

TEST(PackedContent, ScenesTemplatesClipsAndSoundsLoadThroughTheReader) {
    PackedContent packed;
    Installed installed(packed);
    EngineOptions o;
    o.contentDir = PackedContent::kRoot;
    o.dataDir = ::testing::TempDir() + "packed-content-data";
    Engine engine(o, squad::registerGameTypes);

    for (const char* scene : {"0", "Test"}) {
        ASSERT_NO_THROW(engine.loadScene(scene)) << scene;
        for (int i = 0; i < 3; ++i)
            engine.step(1.0f / 60);
    }
    // A loader that logs a failed open instead of throwing would get past ASSERT_NO_THROW, so the
    // log is searched as well.
    for (const auto& line : engine.world().log().lines())
        EXPECT_EQ(line.text.find("cannot open"), std::string::npos) << line.text;

    EXPECT_TRUE(packed.reads.count("scenes/build.json"));
    EXPECT_TRUE(packed.reads.count("scenes/Test.json"));
    for (const char* folder : {"templates/", "clips/", "sounds/"})
        EXPECT_TRUE(anyUnder(packed.reads, folder)) << "nothing read under " << folder;
}

TEST(PackedContent, PicturesDecodeFromTheReader) {
    PackedContent packed;
    Installed installed(packed);
    Image img;
    std::string err;
    ASSERT_TRUE(Image::load(std::string(PackedContent::kRoot) + "/textures/hud/crosshair.png", img, &err)) << err;
    EXPECT_GT(img.width, 0);
    // Four bytes a pixel. The cast comes first so that the product is worked out in size_t, not
    // int.
    EXPECT_EQ(img.rgba.size(), static_cast<size_t>(img.width) * img.height * 4);
    EXPECT_FALSE(Image::load(std::string(PackedContent::kRoot) + "/textures/none.png", img, &err));
    EXPECT_EQ(err, "cannot open the file");
}

TEST(PackedContent, PicturesByNameAreFoundAndMeasuredThroughTheReader) {
    PackedContent packed;
    Installed installed(packed);
    Registry registry;
    World world(registry);
    Resources resources(world, PackedContent::kRoot);
    const TextureRef pause = resources.texture("pause");
    // The name has neither folder nor extension; the path that comes back is relative to the
    // content root. ASSERT, because the measuring below depends on it.
    ASSERT_EQ(pause.path, "resources/pause.png");
    int w = 0, h = 0;
    EXPECT_TRUE(resources.textureSize(pause, w, h));
    EXPECT_GT(w, 0);
    EXPECT_GT(h, 0);
    EXPECT_TRUE(resources.texture("no-such-picture").empty());
}

TEST(PackedContent, AMissingFileIsAnErrorNamingIt) {
    PackedContent packed;
    Installed installed(packed);
    EngineOptions o;
    o.contentDir = PackedContent::kRoot;
    o.dataDir = ::testing::TempDir() + "packed-content-data";
    Engine engine(o, squad::registerGameTypes);
    // The engine is built outside the try, so a LoadError from its constructor fails the test
    // instead of passing for the missing scene's.
    try {
        engine.loadScene("NoSuchScene");
        FAIL() << "loaded a scene that is not there";
    } catch (const LoadError& e) {
        EXPECT_NE(std::string(e.what()).find("NoSuchScene"), std::string::npos) << e.what();
    }
}
