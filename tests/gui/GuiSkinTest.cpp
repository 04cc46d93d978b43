// Skins and styles from scene JSON (inline or a skin file), and using them in a pass.
#include "GuiTestSupport.h"

#include "platform/gui/CallBinding.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace platform;
using namespace gui_test;

namespace {

// read() runs the JSON through the skin codec with ctx, which supplies the location text and the
// path check, and lets a LoadError pass to the test. The Gui is registered as a service and also
// holds the content folder used for skin files.
struct SkinCodec : ::testing::Test {
    Registry reg;
    World w{reg};
    Gui gui{w};
    TestLoadContext ctx{w};
    SkinCodec() { w.addService(gui); }
    GuiSkin read(const char* json) {
        GuiSkin s;
        FieldCodec<GuiSkin>::read(Json::parse(json), s, ctx);
        return s;
    }
};

TEST_F(SkinCodec, InlineSkinWithCustomStyles) {
    GuiSkin s = read(R"({"customStyles": [
        {"name": "hudButton", "normal": "textures/hud/btn.png", "pressed": "textures/hud/btn_down.png"},
        {"name": "score", "fontSize": 40, "alignment": "MiddleCenter", "textColor": [1, 0.5, 0, 1],
         "padding": [1, 2, 3, 4], "wordWrap": true}],
        "label": {"fontSize": 22}})");
    ASSERT_EQ(s.customStyles.size(), 2u);
    EXPECT_EQ(s.customStyles[0].normal.path, "textures/hud/btn.png");
    EXPECT_EQ(s.customStyles[0].pressed.path, "textures/hud/btn_down.png");
    const GuiStyle& score = s.customStyles[1];
    EXPECT_EQ(score.fontSize, 40);
    EXPECT_EQ(score.alignment, TextAlignment::MiddleCenter);
    EXPECT_EQ(score.textColor, (Color{1, 0.5f, 0, 1}));
    EXPECT_EQ(score.padding, (RectOffset{1, 2, 3, 4}));
    EXPECT_TRUE(score.wordWrap);
    EXPECT_EQ(s.label.fontSize, 22);
    EXPECT_EQ(s.label.name, "label") << "keys not given keep the built-in values";
    EXPECT_EQ(s.button.alignment, TextAlignment::MiddleCenter);
    // find() gives a pointer to the element inside customStyles, not a copy, so it lasts only as
    // long as that vector is left alone.
    EXPECT_EQ(s.find("score"), &s.customStyles[1]);
    // An unknown name falls back to the label style instead of failing.
    EXPECT_EQ(&s.style("nope"), &s.label);

    // Written back and read again gives the same skin.
    GuiSkin again;
    FieldCodec<GuiSkin>::read(FieldCodec<GuiSkin>::write(s), again, ctx);
    // Compares the written forms, which covers every field the codec writes without listing them
    // here.
    EXPECT_EQ(FieldCodec<GuiSkin>::write(again), FieldCodec<GuiSkin>::write(s));
}

TEST_F(SkinCodec, BadValuesNameThePlace) {
    // Pairs a faulty skin with text its error must contain. In order: an unknown alignment, a
    // wrong type, an unknown style key, an unknown skin key, a path with "..", a file outside
    // skins/, and a value that is neither object nor string.
    struct Case {
        const char* json;
        const char* where;
    } cases[] = {
        {R"({"customStyles": [{"alignment": "Middle"}]})", "/customStyles/0/alignment"},
        {R"({"customStyles": [{}, {"fontSize": "big"}]})", "/customStyles/1/fontSize"},
        {R"({"customStyles": [{"fontSise": 3}]})", "/customStyles/0/fontSise"},
        {R"({"labels": {}})", "/labels"},
        {R"({"button": {"normal": "../secret.png"}})", "/button/normal"},
        {R"("textures/hud.json")", "skins/"},
        {R"(12)", "skin object"},
    };
    for (const Case& c : cases) {
        // Only LoadError is caught, so an exception of another type fails the test. A missing
        // error is recorded and the remaining cases still run.
        try {
            read(c.json);
            ADD_FAILURE() << "no error for " << c.json;
        } catch (const LoadError& e) {
            // This prefix comes from TestLoadContext::where(); the codec must add its own path to
            // it, not replace it.
            EXPECT_NE(std::string(e.what()).find("scene.json at /objects/0/components/0/fields"), std::string::npos)
                << e.what();
            EXPECT_NE(std::string(e.what()).find(c.where), std::string::npos) << e.what();
        }
    }
}

TEST_F(SkinCodec, SkinFileUnderTheContentFolder) {
    const auto dir = std::filesystem::temp_directory_path() / ("gui_skin_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "skins");
    // The stream is a temporary, so the file is flushed and closed at the end of the statement,
    // before anything reads it.
    std::ofstream(dir / "skins" / "hud.json") << R"({"customStyles": [{"name": "score", "fontSize": 30}]})";
    std::ofstream(dir / "skins" / "bad.json") << R"({"customStyles": [{"name": 3}]})";
    // Has to be set before the reads below, which give the skin as a path relative to this folder.
    gui.setContentFolder(dir.string());
    GuiSkin s = read(R"("skins/hud.json")");
    ASSERT_EQ(s.customStyles.size(), 1u);
    EXPECT_EQ(s.customStyles[0].fontSize, 30);
    try {
        read(R"("skins/bad.json")");
        ADD_FAILURE() << "bad skin file read";
    } catch (const LoadError& e) {
        // For a fault inside a skin file the message names that file and the place within it.
        EXPECT_NE(std::string(e.what()).find("bad.json at /customStyles/0/name"), std::string::npos) << e.what();
    }
    EXPECT_THROW(read(R"("skins/none.json")"), LoadError);
    std::filesystem::remove_all(dir);
}

TEST_F(SkinCodec, ScriptsChangeStylesAtRunTime) {
    auto& p = w.createObject("hud").addComponent<GuiProbe>();
    GuiSkin mySkin = read(R"({"customStyles": [{"name": "hudButton"}, {"name": "score", "fontSize": 40}]})");
    // Captures mySkin by reference, so the style changed between the two steps is the one passed
    // to label() in the second pass.
    p.draw = [&](Gui& g) {
        g.setSkin(mySkin);
        g.label({0, 0, 100, 30}, "120", mySkin.customStyles[1]);
        // No style is given here, so the entry must carry the skin's own label style.
        g.label({0, 0, 100, 30}, "plain");
    };
    w.step(1 / 60.f);
    EXPECT_EQ(gui.drawList()[0].fontSize, 40);
    EXPECT_EQ(gui.drawList()[0].style, "score");
    EXPECT_EQ(gui.drawList()[1].style, "label");
    mySkin.customStyles[1].fontSize = 64;
    w.step(1 / 60.f);
    EXPECT_EQ(gui.drawList()[0].fontSize, 64);
}

TEST_F(SkinCodec, CallBindingsFromJson) {
    SceneObject& ctl = w.createObject("GameController");
    // Makes "#ctl" resolvable; resolveObject() fails for ids not in this map, which the "#gone"
    // case relies on.
    ctx.ids["#ctl"] = &ctl;
    std::vector<CallBinding> v;
    FieldCodec<std::vector<CallBinding>>::read(
        Json::parse(R"([{"target": "#ctl", "operation": "TogglePause"}])"), v, ctx);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].target.raw(), &ctl);
    EXPECT_EQ(v[0].operation, "TogglePause");
    // The target is written as the object's name, not as the id it was read from, so the output
    // differs from the input.
    EXPECT_EQ(FieldCodec<CallBinding>::write(v[0]), Json::parse(R"({"target": "GameController", "operation": "TogglePause"})"));
    // In order: no operation, no target, a reference to an unknown object, and an unknown key.
    for (const char* bad : {R"({"target": "#ctl"})", R"({"operation": "X"})", R"({"target": "#gone", "operation": "X"})",
                            R"({"target": "#ctl", "operation": "X", "extra": 1})"}) {
        CallBinding b;
        EXPECT_THROW(FieldCodec<CallBinding>::read(Json::parse(bad), b, ctx), LoadError) << bad;
    }
}

} // namespace
