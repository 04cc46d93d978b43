/*
 * Checks clip data by itself, without stepping a world: sampling keys at a time, mapping play time
 * to clip time for each wrap mode, and parsing clips from JSON text or files. Most tests walk a
 * table of cases and add the failing case to the message. Bad input has to end in a LoadError, and
 * for bad fields its text must give the source name and the path to the value.
 */
#include "AnimTestWorld.h"

#include "platform/core/Errors.h"

#include <fstream>

using namespace platform;
using platform::testing::makeClip;

TEST(KeyframeClip, KeysInterpolateLinearlyAndRotationsBySlerp) {
    // Rotation keys are written as Euler angles in degrees but sampled as quaternions. The key
    // times differ between position, rotation and scale, since each is sampled on its own.
    auto c = makeClip(R"({"name": "Walk", "wrapMode": "Loop", "tracks": [
        {"path": "Hips/LegL",
         "position": [[0, [0, 0, 0]], [0.5, [2, 4, 0]], [1.5, [2, 4, -8]]],
         "rotation": [[0, [0, 0, 0]], [1, [90, 0, 0]]],
         "scale":    [[0.25, [1, 1, 1]]]}]})");
    EXPECT_EQ(c->name, "Walk");
    EXPECT_EQ(c->wrapMode, WrapMode::Loop);
    EXPECT_FLOAT_EQ(c->length, 1.5f); // the last key, when no length is given
    const ClipTrack& t = c->tracks[0];
    // Times outside the keys hold the nearest end: -1 gives the first key and 9 the last. Between
    // keys the share is taken within the pair: 1.0 is halfway from 0.5 to 1.5, so z is half of -8.
    struct Case {
        float time;
        Vec3 pos;
    } cases[] = {{-1, {0, 0, 0}}, {0, {0, 0, 0}}, {0.25f, {1, 2, 0}}, {0.5f, {2, 4, 0}},
                 {1.0f, {2, 4, -4}}, {1.5f, {2, 4, -8}}, {9, {2, 4, -8}}};
    for (const auto& k : cases) {
        Vec3 p = KeyframeClip::sample(t.position, k.time);
        EXPECT_FLOAT_EQ(p.x, k.pos.x) << "t=" << k.time;
        EXPECT_FLOAT_EQ(p.y, k.pos.y) << "t=" << k.time;
        EXPECT_FLOAT_EQ(p.z, k.pos.z) << "t=" << k.time;
    }
    // Halfway between 0 and 90 degrees about x is 45 degrees.
    Quat half = KeyframeClip::sample(t.rotation, 0.5f);
    EXPECT_NEAR(quatToEuler(half).x, 45.0f, 1e-3f);
    // Averaging the two quaternions component by component would give a length of about 0.92.
    EXPECT_NEAR(glm::length(half), 1.0f, 1e-6f);
    // A single key holds everywhere.
    EXPECT_FLOAT_EQ(KeyframeClip::sample(t.scale, 0).x, 1.0f);
}

// All cases use a length of 1. Loop wraps negative times upwards, so -0.25 becomes 0.75. PingPong
// repeats every two lengths: 1.25 is on the way back at 0.75, and 2.25 is forwards again at 0.25.
// Only Once finishes, at the end it is heading for: 1 when forwards, 0 when backwards.
TEST(KeyframeClip, WrapModesMapPlayTimeToClipTime) {
    struct Case {
        WrapMode mode;
        float raw, expected;
        bool finished;
        bool backwards = false;
    } cases[] = {
        {WrapMode::Loop, 1.25f, 0.25f, false},       {WrapMode::Loop, -0.25f, 0.75f, false},
        {WrapMode::PingPong, 1.25f, 0.75f, false},   {WrapMode::PingPong, 2.25f, 0.25f, false},
        {WrapMode::ClampForever, 3, 1, false},       {WrapMode::Once, 0.5f, 0.5f, false},
        {WrapMode::Once, 1.0f, 1.0f, true},          {WrapMode::Once, 0.0f, 0, true, true},
        {WrapMode::Once, 1.0f, 1.0f, false, true},
    };
    for (const auto& c : cases) {
        // Reset for each case, so that a true from an earlier Once case cannot carry over.
        bool finished = false;
        EXPECT_NEAR(wrapClipTime(c.raw, 1.0f, c.mode, finished, c.backwards), c.expected, 1e-6f)
            << wrapModeName(c.mode) << " at " << c.raw;
        EXPECT_EQ(finished, c.finished) << wrapModeName(c.mode) << " at " << c.raw;
    }
}

TEST(KeyframeClip, BadDocumentsNameThePlace) {
    struct Case {
        const char* json;
        // Path to the bad value, with indexes from 0: "/tracks/0/position/1/1" is the second key's
        // value, which has two numbers instead of three, and "/tracks/0/scale/1/0" is the second
        // key's time, 0.5 after a key at 1.
        const char* where;
    } cases[] = {
        {R"({"tracks": []})", "/name"},
        {R"({"name": "A", "wrapMode": "Sometimes"})", "/wrapMode"},
        {R"({"name": "A", "speed": 2})", "/speed"},
        {R"({"name": "A", "tracks": [{"rotation": [[0, [0, 0, 0]]]}]})", "/tracks/0"},
        {R"({"name": "A", "tracks": [{"path": "x", "position": [[0, [0, 0, 0]], [1, [1, 0]]]}]})",
         "/tracks/0/position/1/1"},
        {R"({"name": "A", "tracks": [{"path": "x", "scale": [[1, [1, 1, 1]], [0.5, [1, 1, 1]]]}]})",
         "/tracks/0/scale/1/0"},
    };
    for (const auto& c : cases) {
        try {
            KeyframeClip::fromJson(Json::parse(c.json), "clips/a.json");
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(std::string("clips/a.json at ") + c.where), std::string::npos)
                << e.what();
        }
    }
}

TEST(KeyframeClip, LoadsFilesAndReportsUnreadableOnes) {
    // The process id keeps test runs going on at the same time out of each other's files.
    auto dir = std::filesystem::temp_directory_path() / ("anim_clip_files_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before load reads it.
    std::ofstream(dir / "ok.json") << R"({"name": "Ok", "length": 2, "tracks": []})";
    std::ofstream(dir / "broken.json") << R"({"name": )";
    EXPECT_FLOAT_EQ(KeyframeClip::load((dir / "ok.json").string()).length, 2.0f);
    EXPECT_THROW(KeyframeClip::load((dir / "broken.json").string()), LoadError);
    EXPECT_THROW(KeyframeClip::load((dir / "none.json").string()), LoadError);
    std::filesystem::remove_all(dir);
}
