// Textures found by name under resources/, and their pixel sizes from the file header alone
// (these run without any GL context).
#include "platform/core/Registry.h"
#include "platform/render/Image.h"
#include "platform/render/Resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

using namespace platform;
namespace fs = std::filesystem;

namespace {

class ResourcesTest : public ::testing::Test {
protected:
    ResourcesTest() {
        std::random_device rd;
        dir = fs::temp_directory_path() / ("resources-test-" + std::to_string(rd()));
        fs::create_directories(dir / "resources" / "hud");
        fs::create_directories(dir / "textures");
        picture("resources/pause.png", 37, 21);
        picture("resources/hud/pointer.png", 64, 128);
        picture("textures/outside.png", 8, 8);
        // A sound and a file named like a picture that is not one.
        bytes("resources/beep.wav", "RIFF....WAVEfmt ");
        bytes("resources/broken.png", "not a picture at all");
        // The same name as a picture and as something else: the picture is the texture.
        picture("resources/both.png", 4, 2);
        bytes("resources/both.json", "{}");
    }
    ~ResourcesTest() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    void picture(const std::string& rel, int w, int h) {
        Image img;
        img.width = w;
        img.height = h;
        img.rgba.assign(static_cast<size_t>(w) * h * 4, 200);
        ASSERT_TRUE(img.writePng((dir / rel).string()));
    }
    void bytes(const std::string& rel, const std::string& data) { std::ofstream(dir / rel, std::ios::binary) << data; }
    size_t logged(const std::string& text) { return world.log().count(text); }

    fs::path dir;
    Registry registry;
    World world{registry};
};

TEST_F(ResourcesTest, NamesFindPicturesAndTheirSizesWithoutGl) {
    Resources res(world, dir.string());
    const TextureRef pause = res.texture("pause");
    EXPECT_EQ(pause.path, "resources/pause.png");
    int w = 0, h = 0;
    ASSERT_TRUE(res.textureSize(pause, w, h));
    EXPECT_EQ(w, 37);
    EXPECT_EQ(h, 21);

    const TextureRef pointer = res.texture("hud/pointer");
    EXPECT_EQ(pointer.path, "resources/hud/pointer.png");
    ASSERT_TRUE(res.textureSize(pointer, w, h));
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 128);

    EXPECT_EQ(res.texture("both").path, "resources/both.png");
    // A size is read from any readable picture under the content folder.
    ASSERT_TRUE(res.textureSize(TextureRef{"textures/outside.png"}, w, h));
    EXPECT_EQ(w, 8);
    EXPECT_FALSE(res.textureSize(TextureRef{}, w, h));
    EXPECT_FALSE(res.textureSize(TextureRef{"resources/beep.wav"}, w, h));
    EXPECT_EQ(world.log().lines().size(), 0u);
}

TEST_F(ResourcesTest, MissingAndNonTextureResourcesAreEmptyAndLoggedOnce) {
    Resources res(world, dir.string());
    struct Case {
        const char* name;
        const char* message;
    } cases[] = {
        {"missing", "no resource \"missing\""},
        {"beep", "resource \"beep\" is not a texture"},
        {"broken", "resource \"broken\" is not a texture"},
        {"hud", "no resource \"hud\""},                             // a folder is not a resource
        {"../textures/outside", "no resource \"../textures/outside\""}, // nothing outside the folder
        {"pause.png", "no resource \"pause.png\""},                 // names carry no extension
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(res.texture(c.name).empty()) << c.name;
        EXPECT_TRUE(res.texture(c.name).empty()) << c.name;
        EXPECT_EQ(logged(c.message), 1u) << c.name;
    }
    EXPECT_EQ(world.log().lines().size(), std::size(cases));
}

TEST_F(ResourcesTest, AFolderAddedLaterIsFoundAfterARescan) {
    Resources res(world, (dir / "nowhere").string());
    EXPECT_TRUE(res.texture("pause").empty());
    Resources real(world, dir.string());
    EXPECT_FALSE(real.texture("pause").empty());
    picture("resources/late.png", 3, 3);
    EXPECT_TRUE(real.texture("late").empty());
    real.rescan();
    EXPECT_EQ(real.texture("late").path, "resources/late.png");
}

} // namespace
