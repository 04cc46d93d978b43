#include "app/Runner.h"
#include "app/Scenario.h"
#include "platform/core/Errors.h"
#include "platform/runtime/Queries.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace squad;
using platform::Json;

TEST(RunnerOptions, ParsesEveryOptionAndRejectsBadValues) {
    std::string err;
    bool help = false;
    auto o = parseOptions({"--headless", "--scene", "Test", "--size", "1280x720", "--dt", "0.02", "--frames", "30",
                           "--seed", "9", "--data-dir", "/tmp/x", "--dump", "d.json"},
                          err, help);
    EXPECT_EQ(err, "");
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(*o.scene, "Test");
    EXPECT_EQ(*o.width, 1280);
    EXPECT_EQ(*o.height, 720);
    EXPECT_DOUBLE_EQ(*o.dt, 0.02);
    EXPECT_EQ(*o.frames, 30);
    EXPECT_EQ(*o.seed, 9u);

    struct Bad {
        std::vector<std::string> args;
        const char* message;
    };
    for (const auto& b : std::vector<Bad>{{{"--size", "1280"}, "--size wants"},
                                          {{"--size", "0x10"}, "--size wants"},
                                          {{"--size", "12x10y"}, "--size wants"},
                                          {{"--dt", "0"}, "--dt wants"},
                                          {{"--dt", "abc"}, "bad value for --dt"},
                                          {{"--frames"}, "needs a value"},
                                          {{"--bogus"}, "unknown option --bogus"}}) {
        std::string e;
        parseOptions(b.args, e, help);
        EXPECT_NE(e.find(b.message), std::string::npos) << b.args[0] << ": " << e;
    }
}

TEST(ScenarioFile, BadFilesSayWhere) {
    struct Case {
        const char* json;
        const char* message;
    };
    const Case cases[] = {
        {R"({"scene": "x"})", "at /steps: missing \"steps\""},
        {R"({"steps": [{"frames": -1}]})", "at /steps/0/frames: expected a whole number"},
        {R"({"steps": [{"frames": 1, "seconds": 2}]})", "at /steps/0: a step is an object with exactly one"},
        {R"({"steps": [{"jump": 1}]})", "unknown step \"jump\""},
        {R"({"steps": [{"touch": {"phase": "began", "x": 1}}]})", "at /steps/0/touch/y: missing"},
        {R"({"steps": [{"key": {"name": "Hyper", "down": true}}]})", "at /steps/0/key/name: unknown key name"},
        {R"({"steps": [{"expect": {"query": "frame"}}]})", "say what to expect"},
        {R"({"steps": [{"setting": {"key": "SoundOn", "string": "True", "int": 1}}]})", "exactly one of"},
        {R"({"steps": [{"until": {"query": "frame", "equals": 3}}]})", "at /steps/0/until/seconds: missing"},
        {R"({"steps": [{"until": {"query": "frame", "equals": 3, "seconds": 0}}]})", "the longest wait"},
        {R"({"steps": [{"place": {"object": "Green", "position": [1, 2]}}]})", "at /steps/0/place/position: expected [x, y, z]"},
        {R"({"steps": [{"place": {"object": "Green", "position": [1, 2, 3], "from": 7}}]})", "at /steps/0/place/from"},
        {R"({"size": [10], "steps": []})", "at /size: expected [width, height]"},
        {R"({"steps": [], "extra": 1})", "at /extra: unknown key"},
        {R"({"steps": [)", "not valid JSON"},
    };
    std::string path = ::testing::TempDir() + "/bad_scenario.json";
    for (const auto& c : cases) {
        std::ofstream(path) << c.json;
        try {
            Scenario::load(path);
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const platform::LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(ScenarioExpect, ComparisonsSayWhatDiffered) {
    using platform::checkExpectation;
    EXPECT_EQ(checkExpectation(20, Json{{"equals", 20.0}}), "");
    EXPECT_EQ(checkExpectation(Json::array({1, 2}), Json{{"equals", Json::array({1.0, 2.0})}}), "");
    EXPECT_EQ(checkExpectation(0.30001, Json{{"near", 0.3}, {"within", 0.001}}), "");
    EXPECT_NE(checkExpectation(0.31, Json{{"near", 0.3}, {"within", 0.001}}), "");
    EXPECT_EQ(checkExpectation(Json::array({0, 1.0001, 2}), Json{{"near", Json::array({0, 1, 2})}, {"within", 0.01}}), "");
    EXPECT_EQ(checkExpectation(5, Json{{"greaterThan", 4}}), "");
    EXPECT_NE(checkExpectation(4, Json{{"greaterThan", 4}}), "");
    EXPECT_NE(checkExpectation("4", Json{{"lessThan", 5}}), "");
    EXPECT_EQ(checkExpectation(Json::array({"a line", "ssdsfdsfds here"}), Json{{"contains", "ssdsfdsfds"}}), "");
    EXPECT_NE(checkExpectation(Json::array({"a line"}), Json{{"contains", "zzz"}}), "");
    EXPECT_EQ(checkExpectation(Json::array({"x", "y"}), Json{{"count", 2}}), "");
    EXPECT_EQ(checkExpectation(Json{{"kind", "texture"}, {"rect", {1, 2}}}, Json{{"contains", Json{{"kind", "texture"}}}}), "");
    EXPECT_EQ(checkExpectation(20, Json{{"equals", 21}}), "expected 21, found 20");
    // An entry deep in a draw list, its numbers within a tolerance.
    const Json gui = {{"immediate", Json::array({Json{{"kind", "texture"}, {"rect", {864.0, 10.8000002, 463.319946, 162.0}}}})}};
    const Json want = {{"kind", "texture"}, {"rect", {864, 10.8, 463.32, 162}}};
    EXPECT_NE(checkExpectation(gui, Json{{"contains", want}}), "");
    EXPECT_EQ(checkExpectation(gui, Json{{"contains", want}, {"within", 0.01}}), "");
    EXPECT_NE(checkExpectation(gui, Json{{"contains", Json{{"kind", "label"}}}, {"within", 0.01}}), "");
}
