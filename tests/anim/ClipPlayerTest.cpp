#include "AnimTestWorld.h"

#include "platform/core/Errors.h"

#include "CountingNew.h"

#include <fstream>

using namespace platform;
using namespace platform::testing;

namespace {
// Arm x runs 0 -> 10 over one second, so the arm shows the clip time.
const char* kRamp = R"({"name": "Ramp", "length": 1, "tracks": [
    {"path": "Arm", "position": [[0, [0, 0, 0]], [1, [10, 0, 0]]]}]})";
// Holds Arm at x 20 and LegL at x 5.
const char* kHold = R"({"name": "Hold", "length": 1, "wrapMode": "Loop", "tracks": [
    {"path": "Arm", "position": [[0, [20, 0, 0]]]}, {"path": "Hips/LegL", "position": [[0, [5, 0, 0]]]}]})";
// Holds Arm at x 0.
const char* kZero = R"({"name": "Zero", "length": 1, "wrapMode": "Loop", "tracks": [
    {"path": "Arm", "position": [[0, [0, 0, 0]]]}]})";
// Animates the arm only, at x -3.
const char* kArmOnly = R"({"name": "ArmOnly", "length": 1, "wrapMode": "Loop", "tracks": [
    {"path": "Arm", "position": [[0, [-3, 0, 0]]]}]})";
} // namespace

class ClipPlayerTest : public AnimWorld {
protected:
    ClipPlayerTest() {
        for (const char* c : {kRamp, kHold, kZero, kArmOnly}) player->addClip(makeClip(c));
    }
};

TEST_F(ClipPlayerTest, PlayShowsTheClipFromItsStartAndAdvancesInGameTime) {
    player->setWrapMode("Ramp", WrapMode::Loop);
    ASSERT_TRUE(player->play("Ramp"));
    frames(1);
    EXPECT_FLOAT_EQ(armX(), 0); // the frame it started shows its first frame
    frames(3);
    EXPECT_NEAR(armX(), 3, 1e-4f);
    EXPECT_NEAR(player->time("Ramp"), 0.3f, 1e-6f);
    w.setTimeScale(0); // a pause freezes clips
    frames(5);
    EXPECT_NEAR(armX(), 3, 1e-4f);
    w.setTimeScale(1);
    frames(1);
    EXPECT_NEAR(armX(), 4, 1e-4f);
}

TEST_F(ClipPlayerTest, PlayStopsTheOtherClipsAndKeepsTheTimeOfOneAlreadyPlaying) {
    player->play("Ramp");
    player->play("ArmOnly");
    EXPECT_FALSE(player->isPlaying("Ramp"));
    EXPECT_TRUE(player->isPlaying("ArmOnly"));
    EXPECT_EQ(player->playing.value, std::vector<std::string>{"ArmOnly"});

    player->play("Ramp");
    frames(4);
    player->play("Ramp"); // every frame, as scripts do: the clip runs on
    frames(1);
    EXPECT_NEAR(armX(), 4, 1e-4f);

    // Stopping only the same layer leaves a clip of another layer playing.
    player->setLayer("ArmOnly", 1);
    player->play("ArmOnly", PlayMode::StopSameLayer);
    EXPECT_TRUE(player->isPlaying("Ramp"));
    EXPECT_TRUE(player->isPlaying("ArmOnly"));
    EXPECT_EQ(player->current.value, "ArmOnly");

    player->stop("ArmOnly");
    EXPECT_FALSE(player->isPlaying("ArmOnly"));
    EXPECT_TRUE(player->isPlaying());
    player->stopAll();
    EXPECT_FALSE(player->isPlaying());
    EXPECT_TRUE(player->playing.value.empty());
}

// Clips are looked up by a hash of their name; two names with the same hash ("l9On" and
// "H8aa" share theirs) are still two clips, and a clip added again keeps its one entry.
TEST_F(ClipPlayerTest, ClipsWhoseNamesShareAHashStayApart) {
    player->addClip(makeClip(kArmOnly), "l9On");
    player->addClip(makeClip(kHold), "H8aa");
    player->play("H8aa");
    EXPECT_TRUE(player->isPlaying("H8aa"));
    EXPECT_FALSE(player->isPlaying("l9On"));
    frames(1);
    EXPECT_FLOAT_EQ(armX(), 20);
    player->addClip(makeClip(kArmOnly), "H8aa"); // replaced: stopped, still one of that name
    player->play("H8aa");
    frames(1);
    EXPECT_FLOAT_EQ(armX(), -3);
    EXPECT_EQ(player->states().size(), 6u);
    EXPECT_FALSE(player->hasClip("H8ab"));
}

// Scripts keep a clip's handle and play and ask by it every frame.
TEST_F(ClipPlayerTest, HandlesPlayStopAndAskAsNamesDo) {
    const ClipId hold = player->id("Hold"), zero = player->id("Zero");
    ASSERT_TRUE(hold && zero);
    EXPECT_FALSE(player->id("Nope"));
    EXPECT_TRUE(player->play(hold));
    EXPECT_TRUE(player->isPlaying(hold));
    EXPECT_FALSE(player->isPlaying(zero));
    EXPECT_TRUE(player->crossFade(zero, 0.5f));
    frames(5);
    EXPECT_FALSE(player->isPlaying(hold));
    EXPECT_TRUE(player->isPlaying("Zero"));
    player->stop(zero);
    EXPECT_FALSE(player->isPlaying(zero));
    EXPECT_TRUE(player->playing.value.empty());

    // An empty handle does nothing and logs nothing.
    EXPECT_FALSE(player->play(ClipId{}));
    EXPECT_FALSE(player->crossFade(ClipId{}, 0.2f));
    player->stop(ClipId{});
    EXPECT_FALSE(player->isPlaying(ClipId{}));
    EXPECT_EQ(w.log().count("ClipPlayer"), 0u);

    // A clip added again under its name keeps its handle.
    player->addClip(makeClip(kArmOnly), "Hold");
    EXPECT_EQ(player->id("Hold").index, hold.index);
    player->play(hold);
    frames(1);
    EXPECT_FLOAT_EQ(armX(), -3);

    // Past the first 64 clips, too.
    for (int i = 0; i < 70; ++i) player->addClip(makeClip(kZero), "Extra" + std::to_string(i));
    const ClipId last = player->id("Extra69");
    ASSERT_GE(last.index, 64);
    player->play(last);
    EXPECT_TRUE(player->isPlaying(last));
    EXPECT_FALSE(player->isPlaying(hold));
    EXPECT_FALSE(player->isPlaying(player->id("Extra68")));
    frames(1);
    EXPECT_FLOAT_EQ(armX(), 0);
    player->play(hold);
    EXPECT_FALSE(player->isPlaying(last));
}

// A clip playing alone at part weight leaves the rest to the pose the bones had; playing it
// again at that point brings it in at once, and its readouts follow every change.
TEST_F(ClipPlayerTest, AClipAloneBlendsWithTheRestPoseUntilItIsFullyIn) {
    arm->transform().setLocalPosition({4, 0, 0});
    player->crossFade("Hold", 0.5f);
    for (int k = 1; k <= 3; ++k) {
        frames(1);
        const float wHold = 0.2f * static_cast<float>(k);
        EXPECT_NEAR(armX(), 20 * wHold + 4 * (1 - wHold), 1e-4f) << k;
        EXPECT_NEAR(legX(), 5 * wHold, 1e-4f) << k;
    }
    player->play("Hold");
    frames(1);
    EXPECT_FLOAT_EQ(armX(), 20);

    // A clip stopped by being added again is no longer shown, even when the next play of the
    // clip left playing changes nothing else.
    player->setLayer("ArmOnly", 1);
    player->play("ArmOnly", PlayMode::StopSameLayer);
    player->addClip(makeClip(kArmOnly), "ArmOnly");
    player->play("Hold");
    EXPECT_EQ(player->playing.value, std::vector<std::string>{"Hold"});
    EXPECT_EQ(player->current.value, "Hold");
}

// Playing again the clip that plays alone is skipped only while that changes nothing: not
// while it fades in, nor once a Once clip has reached its end and waits for its last pose.
TEST_F(ClipPlayerTest, PlayingAgainTheLoneClipStillTakesEffectWhenItWouldChangeSomething) {
    const ClipId ramp = player->id("Ramp");
    player->setWrapMode("Ramp", WrapMode::Once);
    player->crossFade(ramp, 0.5f);
    frames(2);
    ASSERT_NEAR(player->weight("Ramp"), 0.4f, 1e-5f);
    player->play(ramp);
    EXPECT_FLOAT_EQ(player->weight("Ramp"), 1);

    player->advance(2); // past its end: stopped after the next pose...
    player->play(ramp); // ...unless it is played again first
    player->apply();
    EXPECT_TRUE(player->isPlaying(ramp));
    player->advance(2);
    player->apply();
    EXPECT_FALSE(player->isPlaying(ramp));
    EXPECT_TRUE(player->play(ramp));
    EXPECT_TRUE(player->isPlaying(ramp));
}

// A clip plays its first 65,535 tracks; one with more says so and still plays those.
TEST_F(ClipPlayerTest, AClipPlaysAtMostItsFirst65535Tracks) {
    auto big = std::make_shared<KeyframeClip>();
    big->name = "Big";
    big->length = 1;
    big->tracks.resize(65536, ClipTrack{"Arm", {}, {}, {}}); // the middle ones move nothing
    big->tracks.front().position = {{0, Vec3(7, 0, 0)}};
    big->tracks.back() = ClipTrack{"Hips/LegL", {{0, Vec3(5, 0, 0)}}, {}, {}}; // the 65,536th
    player->addClip(big);
    player->play("Big");
    frames(1);
    EXPECT_FLOAT_EQ(armX(), 7);
    EXPECT_FLOAT_EQ(legX(), 0);
    EXPECT_EQ(w.log().count("only the first 65535 are played"), 1u);
}

// Two tracks of one clip on one bone share it, whether the clip plays alone or not.
TEST_F(ClipPlayerTest, TracksOfOneClipOnTheSameBoneShareIt) {
    player->addClip(makeClip(R"({"name": "Twice", "length": 1, "wrapMode": "Loop", "tracks": [
        {"path": "Arm", "position": [[0, [2, 0, 0]]]}, {"path": "Hips/LegL", "position": [[0, [1, 0, 0]]]},
        {"path": "Arm", "position": [[0, [6, 0, 0]]]}]})"));
    player->play("Twice");
    frames(1);
    EXPECT_FLOAT_EQ(armX(), 4);
    EXPECT_FLOAT_EQ(legX(), 1);
}

TEST_F(ClipPlayerTest, CrossFadeMovesWeightsLinearlyAndStopsTheFadedClip) {
    player->play("Hold");
    frames(1);
    ASSERT_FLOAT_EQ(armX(), 20);
    player->crossFade("Zero", 0.5f);
    for (int k = 1; k <= 5; ++k) {
        frames(1);
        const float wZero = 0.2f * static_cast<float>(k);
        EXPECT_NEAR(player->weight("Zero"), wZero, 1e-5f) << k;
        EXPECT_NEAR(player->weight("Hold"), 1 - wZero, 1e-5f) << k;
        EXPECT_NEAR(armX(), 20 * (1 - wZero), 1e-4f) << k;
        // Only Hold moves the leg: the weight it gives up goes to the rest pose.
        EXPECT_NEAR(legX(), 5 * (1 - wZero), 1e-4f) << k;
        EXPECT_EQ(player->isPlaying("Hold"), k < 5) << k;
    }
    EXPECT_EQ(player->playing.value, std::vector<std::string>{"Zero"});
    // Cross-fading to the clip that is already in changes nothing.
    player->crossFade("Zero", 0.5f);
    frames(1);
    EXPECT_FLOAT_EQ(player->weight("Zero"), 1);
}

TEST_F(ClipPlayerTest, WrapModesAtTheEndOfTheClip) {
    struct Case {
        WrapMode mode;
        float arm; // after 1.25 s
        bool playing;
    } cases[] = {{WrapMode::Loop, 2.5f, true},
                 {WrapMode::PingPong, 7.5f, true},
                 {WrapMode::ClampForever, 10, true},
                 {WrapMode::Once, 10, false}};
    for (const auto& c : cases) {
        player->stopAll();
        player->setWrapMode("Ramp", c.mode);
        player->play("Ramp");
        frames(6, 0.25f); // shows t = 0, 0.25, ..., 1.25
        EXPECT_NEAR(armX(), c.arm, 1e-4f) << wrapModeName(c.mode);
        EXPECT_EQ(player->isPlaying("Ramp"), c.playing) << wrapModeName(c.mode);
    }
    // A Once clip is playing up to its length, and not after it.
    player->setWrapMode("Ramp", WrapMode::Once);
    player->play("Ramp");
    frames(4, 0.25f);
    EXPECT_TRUE(player->isPlaying("Ramp"));
    frames(1, 0.25f);
    EXPECT_FALSE(player->isPlaying("Ramp"));
    EXPECT_FLOAT_EQ(armX(), 10);
}

TEST_F(ClipPlayerTest, HigherLayersOverrideOnlyTheBonesTheyAnimate) {
    player->setLayer("ArmOnly", 1);
    player->play("Hold");
    player->play("ArmOnly", PlayMode::StopSameLayer);
    frames(1);
    EXPECT_FLOAT_EQ(armX(), -3);
    EXPECT_FLOAT_EQ(legX(), 5);

    // Half in, the top layer takes half the arm and leaves the other half to the layer below.
    player->stop("ArmOnly");
    player->crossFade("ArmOnly", 1.0f, PlayMode::StopSameLayer);
    frames(5);
    EXPECT_NEAR(player->weight("ArmOnly"), 0.5f, 1e-5f);
    EXPECT_NEAR(armX(), 0.5f * -3 + 0.5f * 20, 1e-4f);
    EXPECT_FLOAT_EQ(legX(), 5);
    EXPECT_TRUE(player->isPlaying("Hold"));
}

TEST_F(ClipPlayerTest, SpeedAndTimeControlWhereTheClipIs) {
    player->setSpeed("Ramp", 2);
    player->play("Ramp");
    frames(3);
    EXPECT_NEAR(armX(), 4, 1e-4f);

    player->setNormalizedTime("Ramp", 0.25f);
    frames(1); // the frame a time is set shows that time
    EXPECT_NEAR(armX(), 2.5f, 1e-4f);
    EXPECT_NEAR(player->normalizedTime("Ramp"), 0.25f, 1e-6f);

    // Backwards, a clip starts from its end.
    player->stopAll();
    player->setSpeed("Ramp", -1);
    player->play("Ramp");
    frames(3);
    EXPECT_NEAR(armX(), 8, 1e-4f);
}

TEST_F(ClipPlayerTest, MissingClipsAndBonesAreLoggedOnceAndTheGameGoesOn) {
    EXPECT_FALSE(player->play("Nope"));
    EXPECT_FALSE(player->crossFade("Nope", 0.3f));
    player->setLayer("Nope", 3);
    player->stop("Nope");
    EXPECT_FALSE(player->isPlaying("Nope"));
    EXPECT_EQ(w.log().count("no clip \"Nope\""), 1u);

    player->addClip(makeClip(R"({"name": "Tail", "length": 1, "tracks": [
        {"path": "Hips/Tail", "position": [[0, [1, 1, 1]]]}, {"path": "Arm", "position": [[0, [7, 0, 0]]]}]})"));
    player->play("Tail");
    frames(3);
    EXPECT_EQ(w.log().count("\"Hips/Tail\", which the model does not have"), 1u);
    EXPECT_FLOAT_EQ(armX(), 7); // the bones it has still move

    w.destroy(*arm);
    frames(2); // a bone destroyed under a playing clip is skipped
    EXPECT_TRUE(player->isPlaying("Tail"));
}

TEST_F(ClipPlayerTest, AClipBoundAfterABoneWentLeavesThatBoneAlone) {
    player->addClip(makeClip(R"({"name": "Legs", "length": 1, "wrapMode": "Loop", "tracks": [
        {"path": "Hips", "position": [[0, [1, 0, 0]]]}]})"));
    player->addClip(makeClip(R"({"name": "Whole", "length": 1, "wrapMode": "Loop", "tracks": [
        {"path": "", "position": [[0, [0, 2, 0]]]}]})"));
    player->play("Legs");
    frames(2);
    // The player sits out the frame in which its bone goes, so it has not looked at its bones
    // since when the next clip binds a bone of its own.
    player->setEnabled(false);
    w.destroy(*hips);
    frames(1);
    player->setEnabled(true);
    player->play("Whole");
    frames(2);
    EXPECT_FLOAT_EQ(model->transform().localPosition().y, 2);
    EXPECT_TRUE(player->isPlaying("Whole"));
}

// A clip binds to the bones when it first plays, often in the middle of a fight: on bones the
// model already poses, that frame allocates nothing, a blend of two included.
TEST_F(ClipPlayerTest, AClipFirstPlayedOnBonesAlreadyPosedAllocatesNothing) {
    player->play("Hold"); // Arm and LegL
    frames(2);
    const long before = testsupport::allocationCount();
    player->play("Zero");
    frames(1);
    player->crossFade("Ramp", 1.0f);
    frames(2);
    EXPECT_EQ(testsupport::allocationCount() - before, 0);
    EXPECT_TRUE(player->isPlaying("Zero"));
    EXPECT_TRUE(player->isPlaying("Ramp"));
    EXPECT_GT(armX(), 0); // the ramp is coming in
}

TEST_F(AnimWorld, DesignerFieldsListClipsFilesAndTheDefaultClip) {
    auto dir = std::filesystem::temp_directory_path() / ("anim_designer_fields_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string walk = (dir / "walk.json").string();
    std::ofstream(walk) << R"({"name": "Walk", "length": 1, "wrapMode": "Loop", "tracks": [
        {"path": "Arm", "position": [[0, [0, 0, 0]], [1, [10, 0, 0]]]}]})";

    FieldReader reader(w);
    w.beginLoading();
    SceneObject& m = w.createObject("Soldier");
    w.createObject("Arm", &m);
    auto& cp = m.addComponent<ClipPlayer>();
    reader.read(cp, Json::parse(R"({
        "clips": [")" + walk + R"(", "missing/none.json",
                  {"name": "Idle", "tracks": [{"path": "Arm", "position": [[0, [1, 0, 0]]]}]}],
        "clip": "Walk", "playAutomatically": true})"));
    w.endLoading();
    w.step(0.1f);

    EXPECT_TRUE(cp.hasClip("Walk"));
    EXPECT_TRUE(cp.hasClip("Idle"));
    EXPECT_TRUE(cp.isPlaying("Walk"));
    EXPECT_EQ(w.log().count("missing/none.json"), 1u);
    const FieldInfo* playing = cp.type()->findField("playing");
    ASSERT_NE(playing, nullptr);
    EXPECT_EQ(playing->write(cp), Json::parse(R"(["Walk"])"));
    EXPECT_EQ(cp.type()->findField("current")->write(cp), "Walk");

    // A script's clip field may name a clip file: it joins the model's clips under its name.
    SceneObject& other = w.createObject("Other");
    w.createObject("Arm", &other);
    auto& op = other.addComponent<ClipPlayer>();
    ClipRef ref;
    reader.pointer = "/fields/runAnim";
    FieldCodec<ClipRef>::read(Json(walk), ref, reader);
    EXPECT_TRUE(op.play(ref));
    EXPECT_TRUE(op.isPlaying("Walk"));
    EXPECT_TRUE(op.isPlaying(ref));

    // Run-time state is not scene data, and bad values name the field.
    EXPECT_THROW(reader.read(cp, Json::parse(R"({"playing": ["Walk"]})")), LoadError);
    try {
        reader.read(cp, Json::parse(R"({"clips": [{"name": "Bad", "wrapMode": 3}]})"));
        ADD_FAILURE();
    } catch (const LoadError& e) {
        EXPECT_NE(std::string(e.what()).find("scene.json at /fields/clips"), std::string::npos) << e.what();
    }
}
