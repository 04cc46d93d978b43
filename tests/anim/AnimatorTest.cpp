/*
 * Runs an Animator on the small test model and checks how parameter changes move it from state to
 * state. The fixture gives the ClipPlayer five clips, then fills the Animator's parameters, states
 * and transitions from JSON through FieldReader. A test sets parameters, steps the world, and
 * reads the outcome from the state name, the player's list of playing clips and the arm's x.
 * Parameters are set before the step because the step is what takes a transition.
 */
#include "AnimTestWorld.h"

#include "platform/core/Errors.h"

using namespace platform;
using namespace platform::testing;

namespace {
// Each clip holds the arm at its own x, so the arm shows which clip is in.
std::shared_ptr<const KeyframeClip> holdClip(const std::string& name, float x) {
    // The single key makes the clip constant, and Loop keeps it from ending on its own, so only a
    // transition can replace it. The string built here lives until makeClip returns, which keeps
    // the c_str() pointer valid while it is parsed.
    return makeClip(("{\"name\": \"" + name + "\", \"length\": 1, \"wrapMode\": \"Loop\", \"tracks\": [" +
                     "{\"path\": \"Arm\", \"position\": [[0, [" + std::to_string(x) + ", 0, 0]]]}]}")
                        .c_str());
}
} // namespace

// The transitions from "*" apply in whichever state the Animator is in; the others need their own
// "from" state. Only the one to Die has a fade, so the rest show their full pose in the frame they
// are taken. The two speed tests are strict: at exactly 0.5 neither holds and the state stays as
// it is.
class AnimatorTest : public AnimWorld {
protected:
    AnimatorTest() {
        player->addClip(holdClip("idle_clip", 0));
        player->addClip(holdClip("hurt_clip", 5));
        player->addClip(holdClip("die_clip", 10));
        player->addClip(holdClip("run_clip", 20));
        player->addClip(holdClip("fire_clip", 30));
        FieldReader reader(w);
        animator = &model->addComponent<Animator>();
        reader.read(*animator, Json::parse(R"({
            "parameters": [{"name": "injured", "type": "Bool"}, {"name": "die", "type": "Bool", "value": false},
                           {"name": "speed", "type": "Float", "value": 0}, {"name": "shots", "type": "Int"},
                           {"name": "fire", "type": "Trigger"}],
            "states": [{"name": "Idle", "clip": "idle_clip"}, {"name": "Injured", "clip": "hurt_clip"},
                       {"name": "Die", "clip": "die_clip"}, {"name": "Run", "clip": "run_clip"},
                       {"name": "Fire", "clip": "fire_clip"}],
            "transitions": [
                {"from": "*", "to": "Die", "fade": 0.2, "when": [{"param": "die", "op": "true"}]},
                {"from": "Idle", "to": "Injured", "fade": 0, "when": [{"param": "injured", "op": "true"}]},
                {"from": "Idle", "to": "Run", "fade": 0, "when": [{"param": "speed", "op": ">", "value": 0.5}]},
                {"from": "Run", "to": "Idle", "fade": 0, "when": [{"param": "speed", "op": "<", "value": 0.5}]},
                {"from": "*", "to": "Fire", "fade": 0, "when": [{"param": "fire", "op": "true"}]},
                {"from": "Fire", "to": "Idle", "fade": 0, "when": [{"param": "shots", "op": "==", "value": 3}]}]})"));
    }
    Animator* animator = nullptr;
};

// The injured flag stays true throughout, yet Die is still reached, because its transition starts
// from "*" while the one to Injured starts from Idle only.
TEST_F(AnimatorTest, BooleansPickTheStatesAndTransitionsCrossFade) {
    frames(1);
    EXPECT_EQ(animator->currentState(), "Idle");
    EXPECT_TRUE(player->isPlaying("idle_clip"));

    animator->setBool("injured", true);
    EXPECT_TRUE(animator->getBool("injured"));
    frames(1);
    EXPECT_EQ(animator->currentState(), "Injured");
    // With a fade of 0 the idle clip is stopped at once, so it is not listed beside the new one.
    EXPECT_EQ(player->playing.value, std::vector<std::string>{"hurt_clip"});
    EXPECT_FLOAT_EQ(armX(), 5);

    animator->setBool("die", true);
    frames(1);
    EXPECT_EQ(animator->currentState(), "Die");
    EXPECT_NEAR(armX(), 5 + 0.5f * (10 - 5), 1e-4f); // half of the 0.2 s fade
    frames(1);
    // The second 0.1 s step completes the 0.2 s fade, so nothing of the hurt pose at x 5 is left.
    EXPECT_FLOAT_EQ(armX(), 10);
    frames(3); // "any state" does not re-enter the state it is in
    EXPECT_EQ(player->playing.value, std::vector<std::string>{"die_clip"});
    EXPECT_EQ(animator->type()->findField("state")->write(*animator), "Die");
}

// Bools and numbers keep their value until they are set again, while a trigger is used up by the
// transition it causes. If it stayed set, the "*" transition could pull the Animator back into
// Fire after it had returned to Idle.
TEST_F(AnimatorTest, NumbersAndTriggersDriveTransitions) {
    frames(1);
    animator->setFloat("speed", 1.0f);
    frames(1);
    EXPECT_EQ(animator->currentState(), "Run");
    animator->setFloat("speed", 0.2f);
    frames(1);
    EXPECT_EQ(animator->currentState(), "Idle");

    animator->setTrigger("fire");
    frames(1);
    EXPECT_EQ(animator->currentState(), "Fire");
    EXPECT_FALSE(animator->getBool("fire")); // taken, so reset
    // 2 does not equal 3, so the Animator stays in Fire for another frame.
    animator->setInteger("shots", 2);
    frames(1);
    EXPECT_EQ(animator->currentState(), "Fire");
    animator->setInteger("shots", 3);
    frames(1);
    EXPECT_EQ(animator->currentState(), "Idle");
    EXPECT_EQ(animator->getInteger("shots"), 3);
}

// A bad name or type in a call must not stop the game: the write is dropped, reads give false, and
// the message appears once however often the call is repeated.
TEST_F(AnimatorTest, UnknownParametersAndSceneMistakesAreLoggedOnce) {
    animator->setBool("jump", true);
    animator->setBool("jump", false);
    animator->setFloat("injured", 2); // a Bool, not a Float
    animator->setFloat("injured", 3);
    EXPECT_FALSE(animator->getBool("jump"));
    EXPECT_FALSE(animator->getBool("injured"));
    EXPECT_EQ(w.log().count("no parameter \"jump\""), 1u);
    EXPECT_EQ(w.log().count("\"injured\" is a Bool, not a Float"), 1u);

    // Transitions naming what does not exist are reported when the object wakes.
    FieldReader reader(w);
    // The object is built between beginLoading and endLoading so that its fields are filled in
    // before it wakes and checks them. It gets no ClipPlayer, which gives the third message below.
    w.beginLoading();
    SceneObject& o = w.createObject("Guard");
    auto& a = o.addComponent<Animator>();
    reader.read(a, Json::parse(R"({"states": [{"name": "Idle", "clip": "idle"}],
        "transitions": [{"to": "Sleep", "when": [{"param": "tired", "op": "true"}]}]})"));
    w.endLoading();
    // Two frames, so that a message repeated each frame would be counted twice.
    frames(2);
    EXPECT_EQ(w.log().count("transition to unknown state \"Sleep\""), 1u);
    EXPECT_EQ(w.log().count("condition on unknown parameter \"tired\""), 1u);
    EXPECT_EQ(w.log().count("no ClipPlayer on the object"), 1u);

    // Malformed designer data is a load error naming the field.
    EXPECT_THROW(reader.read(a, Json::parse(R"({"parameters": [{"name": "x", "type": "Colour"}]})")), LoadError);
    // Unlike "true", the operator ">" needs a number to compare with, so a condition without
    // "value" is refused.
    EXPECT_THROW(reader.read(a, Json::parse(R"({"transitions": [{"to": "Idle", "when": [{"param": "x", "op": ">"}]}]})")),
                 LoadError);
}
