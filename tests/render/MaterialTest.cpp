// Reading materials and scene render settings from scene JSON.
#include "platform/core/World.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSettings.h"

#include <gtest/gtest.h>

namespace platform::testing {
namespace {

// Enough of the loader for value codecs: asset paths pass through, places read "scene.json".
class FakeLoad : public LoadContext {
public:
    explicit FakeLoad(World& w) : world_(w) {}
    // Both resolvers answer null, which is enough here because no material key in these tests
    // refers to an object or a component.
    SceneObject* resolveObject(const std::string&) override { return nullptr; }
    Component* resolveComponent(const std::string&, const TypeInfo*) override { return nullptr; }
    std::string assetPath(const std::string& rel) override { return rel; }
    World& world() override { return world_; }
    std::string where() const override { return "scene.json at /objects/0/components/0/fields/material"; }

private:
    World& world_;
};

class MaterialTest : public ::testing::Test {
protected:
    // The order matters: the world is built from the registry and the context from the world, and
    // members are built top down and destroyed in reverse.
    Registry registry;
    World world{registry};
    FakeLoad ctx{world};
};

TEST_F(MaterialTest, ReadsEveryKeyAndWritesThemBack) {
    // The values are chosen away from the defaults checked at the end (scale 1, 1 and not
    // transparent), so a key that was skipped would show up.
    Json j = Json::parse(R"({ "color": [1, 0.5, 0.25, 0.5], "texture": "textures/water.png",
        "textureOffset": [0.1, 0.2], "textureScale": [4, 2], "transparent": true, "unlit": true,
        "emission": [0.2, 0.1, 0], "specular": 0.6 })");
    Material m;
    FieldCodec<Material>::read(j, m, ctx);
    EXPECT_EQ(m.color, (Color{1, 0.5f, 0.25f, 0.5f}));
    EXPECT_EQ(m.texture.path, "textures/water.png");
    EXPECT_EQ(m.textureOffset, Vec2(0.1f, 0.2f));
    EXPECT_EQ(m.textureScale, Vec2(4, 2));
    EXPECT_TRUE(m.transparent);
    EXPECT_TRUE(m.unlit);
    // The JSON gives three numbers; the missing alpha becomes 1.
    EXPECT_EQ(m.emission, (Color{0.2f, 0.1f, 0, 1}));
    EXPECT_FLOAT_EQ(m.specular, 0.6f);

    // The round trip compares materials, not JSON text, so the writer is free in its key order and
    // number format but must not lose a field.
    Material back;
    FieldCodec<Material>::read(FieldCodec<Material>::write(m), back, ctx);
    EXPECT_EQ(back, m);

    // Keys left out keep their defaults.
    Material plain;
    FieldCodec<Material>::read(Json::parse(R"({ "color": [0.5, 0.5, 0.45] })"), plain, ctx);
    EXPECT_EQ(plain.color.a, 1.0f);
    EXPECT_EQ(plain.textureScale, Vec2(1, 1));
    EXPECT_FALSE(plain.transparent);
}

TEST_F(MaterialTest, BadValuesNameTheFileThePlaceAndTheKey) {
    struct Case {
        const char* json;
        const char* mentions;
    };
    // Each row breaks one rule: an unknown key, too few numbers, or a value of the wrong type. In
    // the last row the whole value is an array, so there is no key to name and the message says
    // what was expected instead.
    const Case cases[] = {
        {R"({ "colour": [1, 1, 1] })", "unknown material key \"colour\""},
        {R"({ "color": [1, 1] })", "(material key \"color\")"},
        {R"({ "textureScale": "big" })", "(material key \"textureScale\")"},
        {R"({ "transparent": 1 })", "(material key \"transparent\")"},
        {R"([1, 1, 1])", "expected a material"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        Material m;
        // Set before the read so that the check after it can tell whether a failed read wrote to
        // the material or reset it.
        m.color = {0, 1, 0, 1};
        try {
            FieldCodec<Material>::read(Json::parse(c.json), m, ctx);
            // Reached only when read() returns without throwing. ADD_FAILURE records the failure
            // and lets the remaining rows run.
            ADD_FAILURE() << "no error";
        } catch (const LoadError& e) {
            std::string what = e.what();
            // This part of the message can only come from where() of the context, so it shows that
            // the codec asks the context for the place.
            EXPECT_NE(what.find("scene.json at /objects/0"), std::string::npos) << what;
            EXPECT_NE(what.find(c.mentions), std::string::npos) << what;
        }
        EXPECT_EQ(m.color, (Color{0, 1, 0, 1})) << "a bad material leaves the old one as it was";
    }
}

TEST(RenderSettingsTest, ReadsTheSceneSettingsBlock) {
    RenderSettings s;
    // "gravity" has no check below, but it must be accepted: the same block carries settings that
    // are not about rendering, while unknown keys inside "sky" or "shadows" are errors.
    s.read(Json::parse(R"({ "ambientLight": [0.35, 0.35, 0.4],
        "fog": { "color": [0.7, 0.75, 0.8], "start": 40, "end": 160 },
        "sky": { "top": [0.1, 0.2, 0.6], "horizon": [0.8, 0.8, 0.9] },
        "gravity": [0, -9.81, 0] })"),
           "scene.json at /settings");
    EXPECT_EQ(s.ambientLight, (Color{0.35f, 0.35f, 0.4f, 1}));
    // The fog block has no "enabled" key, yet fog has to be on after reading it.
    EXPECT_TRUE(s.fog.enabled);
    EXPECT_EQ(s.fog.start, 40);
    EXPECT_EQ(s.fog.end, 160);
    EXPECT_EQ(s.sky.top, (Color{0.1f, 0.2f, 0.6f, 1}));
    // The ground half of the ambient follows the sky half unless it is given.
    EXPECT_EQ(s.ambientGround, RenderSettings::groundFrom(s.ambientLight));
    EXPECT_TRUE(s.shadows.enabled) << "levels have shadows unless they say otherwise";
    // Read into the same object on purpose: this block has no fog and no ambientLight, and the
    // checks in the loop below still expect start 40 and the first ambient colour.
    s.read(Json::parse(R"({ "ambientGround": [0.2, 0.15, 0.1], "shadows": { "enabled": false, "strength": 0.5,
        "distance": 30 } })"), "scene.json at /settings");
    EXPECT_EQ(s.ambientGround, (Color{0.2f, 0.15f, 0.1f, 1}));
    EXPECT_FALSE(s.shadows.enabled);
    EXPECT_EQ(s.shadows.strength, 0.5f);
    EXPECT_EQ(s.shadows.distance, 30);

    // Bad values: a clear message, and nothing already set is lost.
    for (const char* bad : {R"({ "fog": { "start": "near" } })", R"({ "fog": { "start": 50, "end": 10 } })",
                            R"({ "sky": { "bottom": [0, 0, 0] } })", R"({ "ambientLight": 0.3 })",
                            R"({ "shadows": { "soft": true } })", R"({ "shadows": { "strength": 1.5 } })",
                            R"({ "shadows": { "distance": 0 } })", R"({ "shadows": true })"}) {
        SCOPED_TRACE(bad);
        // The inner try checks the message and then rethrows; without the rethrow EXPECT_THROW
        // would see no exception and fail.
        EXPECT_THROW(
            {
                try {
                    s.read(Json::parse(bad), "scene.json at /settings");
                } catch (const LoadError& e) {
                    // The slash at the end matters: the message must point below the place that
                    // was passed in, to the setting that is wrong.
                    EXPECT_NE(std::string(e.what()).find("scene.json at /settings/"), std::string::npos) << e.what();
                    throw;
                }
            },
            LoadError);
        // The pair start 50, end 10 shows why this is checked: 50 is a fine number by itself, so
        // it must not be stored before it has been compared with the end.
        EXPECT_EQ(s.fog.start, 40);
        EXPECT_EQ(s.ambientLight, (Color{0.35f, 0.35f, 0.4f, 1}));
        EXPECT_EQ(s.shadows.distance, 30);
    }
}

} // namespace
} // namespace platform::testing
