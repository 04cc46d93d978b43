/*
 * Checks how the runner's text inputs are read and how it words its complaints: command-line
 * options, scenario files and the expectations written in them. Each input has its own way of
 * reporting: option parsing fills an error string, loading a scenario throws LoadError, and
 * checking an expectation returns a text that is empty on a match. Bad inputs sit in tables beside
 * a fragment of the message they must give, matched as a substring, so the wording around the
 * fragment may change freely. The last test follows bytes that are not UTF-8 from the log through
 * a query into JSON text and back.
 */
#include "app/Runner.h"
#include "app/Scenario.h"
#include "platform/core/Errors.h"
#include "platform/core/Text.h"
#include "platform/runtime/Queries.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace squad;
using platform::Json;

TEST(RunnerOptions, ParsesEveryOptionAndRejectsBadValues) {
    std::string err;
    bool help = false;
    // One --size value fills two fields: "1280x720" is split at the x into width 1280 and height
    // 720.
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
    // The rows cover the ways a number goes wrong. "12x10y", "0.5x" and "12abc" start well but
    // have characters left over, so the whole text must be used up. "nan" and "inf" are words a
    // floating-point parser may accept. 18446744073709551616 is 2^64, one more than 64 unsigned
    // bits hold, and 4294967297 is 2^32 + 1, which would become a width of 1 if cut to 32 bits.
    for (const auto& b : std::vector<Bad>{{{"--size", "1280"}, "--size wants"},
                                          {{"--size", "0x10"}, "--size wants"},
                                          {{"--size", "12x10y"}, "--size wants"},
                                          {{"--dt", "0"}, "--dt wants"},
                                          {{"--dt", "abc"}, "--dt wants"},
                                          {{"--dt", "nan"}, "--dt wants"},
                                          {{"--dt", "0.5x"}, "--dt wants"},
                                          {{"--seconds", "inf"}, "--seconds wants"},
                                          {{"--seconds", "-1"}, "--seconds wants"},
                                          {{"--frames", "99999999999999999999"}, "--frames wants"},
                                          {{"--frames", "12abc"}, "--frames wants"},
                                          {{"--seed", "-1"}, "--seed wants"},
                                          {{"--seed", "18446744073709551616"}, "--seed wants"},
                                          {{"--size", "4294967297x720"}, "--size wants"},
                                          {{"--scene", ""}, "--scene wants"},
                                          {{"--frames"}, "needs a value"},
                                          {{"--bogus"}, "unknown option --bogus"}}) {
        // A fresh string for each row, so a message left by the row before cannot satisfy this
        // one.
        std::string e;
        parseOptions(b.args, e, help);
        EXPECT_NE(e.find(b.message), std::string::npos) << b.args[0] << ": " << e;
    }
}

// The place in a message is a path from the root of the file, list positions counted from 0:
// "/steps/0/touch/y" is the y of the touch in the first step. A change to a key or to the nesting
// has to be followed in these fragments.
TEST(ScenarioFile, BadFilesSayWhere) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Many numbers here are picked to look harmless after a careless conversion. 4294967297
    // becomes 1 and 4294967296 becomes 0 in 32 bits; 18446744073709551615 is 2^64 - 1, which reads
    // as -1 when signed. 1e39 fits a double but not a float, whose largest value is about 3.4e38.
    // 1e400 does not even fit a double, so it is refused as JSON before any field is looked at and
    // its message has no place.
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
        {R"({"steps": [{"seconds": 1e400}]})", "not valid JSON (number overflow"},
        // Values out of their field's range or of the wrong kind.
        {R"({"scene": 4294967297, "steps": []})", "at /scene: expected a scene name or index"},
        {R"({"scene": -1, "steps": []})", "at /scene: expected a scene name or index"},
        {R"({"scene": "", "steps": []})", "at /scene: expected a scene name or index"},
        {R"({"size": [4294967297, 10], "steps": []})", "at /size: expected [width, height]"},
        {R"({"dt": 1e-300, "steps": []})", "at /dt: expected a frame time"},
        {R"({"steps": [{"load": 4294967297}]})", "at /steps/0/load: expected a scene name or index"},
        {R"({"steps": [{"load": 1.5}]})", "at /steps/0/load: expected a scene name or index"},
        {R"({"steps": [{"frames": 18446744073709551615}]})", "at /steps/0/frames: expected a whole number"},
        {R"({"steps": [{"touch": {"phase": "began", "x": 1e39, "y": 1}}]})", "at /steps/0/touch: x and y are pixel numbers"},
        {R"({"steps": [{"touch": {"id": 4294967296, "phase": "began", "x": 1, "y": 1}}]})", "at /steps/0/touch/id"},
        {R"({"steps": [{"touch": {"id": -1, "phase": "began", "x": 1, "y": 1}}]})", "at /steps/0/touch/id"},
        {R"({"steps": [{"call": {"object": "a", "operation": "b", "type": 7}}]})", "at /steps/0/call/type"},
        {R"({"steps": [{"expect": {"query": "frame", "equals": 1, "message": 7}}]})", "at /steps/0/expect/message"},
        {R"({"steps": [{"until": {"query": "frame", "equals": 1, "seconds": 1, "message": []}}]})", "at /steps/0/until/message"},
        {R"({"steps": [{"expect": {"query": "frame", "near": 1, "within": -1}}]})", "at /steps/0/expect/within"},
        {R"({"steps": [{"setting": {"key": "", "int": 1}}]})", "at /steps/0/setting/key"},
        {R"({"steps": [{"setting": {"key": 5, "int": 1}}]})", "at /steps/0/setting/key"},
        {R"({"steps": [{"setting": {"key": "k", "delete": "yes"}}]})", "at /steps/0/setting/delete"},
        {R"({"steps": [{"setting": {"key": "k", "delete": false}}]})", "at /steps/0/setting/delete"},
        {R"({"steps": [{"setting": {"key": "k", "int": 4294967297}}]})", "at /steps/0/setting/int"},
        {R"({"steps": [{"setting": {"key": "k", "float": 1e39}}]})", "at /steps/0/setting/float"},
        {R"({"steps": [{"place": {"object": "a", "position": [0, 1e39, 0]}}]})", "at /steps/0/place/position"},
        {R"({"steps": [{"picture": {"file": "a.png", "reference": "r.png", "tolerance": -1}}]})", "at /steps/0/picture/tolerance"},
        {R"({"steps": [{"picture": {"file": "a.png", "reference": "r.png", "tolerance": 256}}]})", "at /steps/0/picture/tolerance"},
        {R"({"steps": [{"picture": {"file": "a.png", "reference": "r.png", "maxDiffering": 2}}]})", "at /steps/0/picture/maxDiffering"},
        {R"({"steps": [{"picture": {"file": "a.png", "reference": "../../outside.png"}}]})", "at /steps/0/picture/reference"},
        {R"({"steps": [{"picture": {"file": "a.png", "reference": "/tmp/outside.png"}}]})", "at /steps/0/picture/reference"},
    };
    std::string path = ::testing::TempDir() + "/bad_scenario.json";
    for (const auto& c : cases) {
        // The unnamed stream is closed at the end of this statement, so the text is on disk before
        // load() opens it. Opening truncates, so nothing of a longer case before it remains in the
        // shared file.
        std::ofstream(path) << c.json;
        try {
            Scenario::load(path);
            // ADD_FAILURE, unlike FAIL, does not return, so the remaining cases still run after
            // one is wrongly accepted.
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const platform::LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(ScenarioExpect, ComparisonsSayWhatDiffered) {
    using platform::checkExpectation;
    // Numbers compare by value, not by kind: the integer 20 equals 20.0, and the next line shows
    // the same inside a list.
    EXPECT_EQ(checkExpectation(20, Json{{"equals", 20.0}}), "");
    EXPECT_EQ(checkExpectation(Json::array({1, 2}), Json{{"equals", Json::array({1.0, 2.0})}}), "");
    // 0.30001 is 0.00001 away from 0.3, inside the 0.001 allowed; 0.31 on the next line is 0.01
    // away and fails. For lists the tolerance holds element by element, as with 1.0001 against 1
    // below.
    EXPECT_EQ(checkExpectation(0.30001, Json{{"near", 0.3}, {"within", 0.001}}), "");
    EXPECT_NE(checkExpectation(0.31, Json{{"near", 0.3}, {"within", 0.001}}), "");
    EXPECT_EQ(checkExpectation(Json::array({0, 1.0001, 2}), Json{{"near", Json::array({0, 1, 2})}, {"within", 0.01}}), "");
    EXPECT_EQ(checkExpectation(5, Json{{"greaterThan", 4}}), "");
    EXPECT_NE(checkExpectation(4, Json{{"greaterThan", 4}}), "");
    // A string is not turned into a number to be compared, though 4 would be less than 5.
    EXPECT_NE(checkExpectation("4", Json{{"lessThan", 5}}), "");
    // In a list of strings, part of one entry is enough for "contains".
    EXPECT_EQ(checkExpectation(Json::array({"a line", "ssdsfdsfds here"}), Json{{"contains", "ssdsfdsfds"}}), "");
    EXPECT_NE(checkExpectation(Json::array({"a line"}), Json{{"contains", "zzz"}}), "");
    EXPECT_EQ(checkExpectation(Json::array({"x", "y"}), Json{{"count", 2}}), "");
    // A wanted object matches when the keys it names agree; the extra "rect" does no harm.
    EXPECT_EQ(checkExpectation(Json{{"kind", "texture"}, {"rect", {1, 2}}}, Json{{"contains", Json{{"kind", "texture"}}}}), "");
    EXPECT_EQ(checkExpectation(20, Json{{"equals", 21}}), "expected 21, found 20");
    // An entry deep in a draw list, its numbers within a tolerance.
    const Json gui = {{"immediate", Json::array({Json{{"kind", "texture"}, {"rect", {864.0, 10.8000002, 463.319946, 162.0}}}})}};
    // The entry lies two levels down, in the list under "immediate". 463.319946 differs from
    // 463.32 by 0.000054, so the match fails when exact and passes within 0.01. The tolerance is
    // for numbers only: "label" still does not match "texture".
    const Json want = {{"kind", "texture"}, {"rect", {864, 10.8, 463.32, 162}}};
    EXPECT_NE(checkExpectation(gui, Json{{"contains", want}}), "");
    EXPECT_EQ(checkExpectation(gui, Json{{"contains", want}, {"within", 0.01}}), "");
    EXPECT_NE(checkExpectation(gui, Json{{"contains", Json{{"kind", "label"}}}, {"within", 0.01}}), "");
}

TEST(ScenarioDump, LogLinesWithBadBytesStillMakeValidJson) {
    platform::Registry registry;
    platform::World world(registry);
    platform::Queries queries(world);
    // \xff and \xfe can never occur in UTF-8, and \xe4\xbb is a three-byte character cut off after
    // two bytes. Each of the four bytes is replaced by its own U+FFFD, written EF BF BD below, so
    // the cut character leaves two marks, not one.
    world.log().write("stored name: \xff\xfe cut \xe4\xbb");
    const Json log = queries.evaluate("log");
    const std::string text = platform::jsonText(Json{{"values", {{"log", log}}}}, 2);
    // Parsing the text again is what proves it valid JSON; a byte let through unchanged would fail
    // here.
    EXPECT_EQ(Json::parse(text)["values"]["log"][0], "stored name: \xEF\xBF\xBD\xEF\xBF\xBD cut \xEF\xBF\xBD\xEF\xBF\xBD");
    // A failed expectation on such a value says what it found instead of throwing.
    const Json raw = Json::array({std::string("\xff", 1)});
    EXPECT_NE(platform::checkExpectation(raw, Json{{"count", 3}}), "");
    EXPECT_NE(platform::checkExpectation(raw, Json{{"equals", 1}}).find("\xEF\xBF\xBD"), std::string::npos);
}
