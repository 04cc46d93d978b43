// Touch phases, keys and axes as scripts see them frame by frame.
#include "platform/testing/TestWorld.h"

namespace platform::test {
namespace {

class InputTest : public WorldTest {
protected:
    // Phase of finger `id` this frame, or "none".
    std::string phase(int id) {
        const Touch* t = input().touchById(id);
        if (!t) return "none";
        switch (t->phase) {
        case TouchPhase::Began: return "began";
        case TouchPhase::Moved: return "moved";
        case TouchPhase::Stationary: return "stationary";
        case TouchPhase::Ended: return "ended";
        case TouchPhase::Canceled: return "canceled";
        }
        return "?";
    }
};

TEST_F(InputTest, TouchPhasesOverFrames) {
    struct Step {
        TouchAction action;
        float x, y;
        const char* phase;
        Vec2 delta;
    };
    const Step steps[] = {
        {TouchAction::Down, 100, 200, "began", {0, 0}},
        {TouchAction::Move, 100, 200, "stationary", {0, 0}},
        {TouchAction::Move, 130, 190, "moved", {30, -10}},
        {TouchAction::Move, 130, 190, "stationary", {0, 0}},
        {TouchAction::Up, 140, 190, "ended", {10, 0}},
    };
    for (const Step& s : steps) {
        touch(0, s.action, s.x, s.y);
        stepFrames(1);
        EXPECT_EQ(phase(0), s.phase);
        const Touch* t = input().touchById(0);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->position, Vec2(s.x, s.y));
        EXPECT_EQ(t->deltaPosition, s.delta) << s.phase;
        EXPECT_EQ(t->startPosition, Vec2(100, 200));
    }
    stepFrames(1);
    EXPECT_EQ(phase(0), "none");
    EXPECT_EQ(input().touchCount(), 0);
}

TEST_F(InputTest, DownAndUpBetweenFramesIsStillSeen) {
    touch(3, TouchAction::Down, 50, 60);
    touch(3, TouchAction::Up, 50, 60);
    stepFrames(1);
    EXPECT_EQ(phase(3), "began");
    stepFrames(1);
    EXPECT_EQ(phase(3), "ended");
    stepFrames(1);
    EXPECT_EQ(phase(3), "none");
}

TEST_F(InputTest, SeveralFingersInIdOrderAndCancel) {
    touch(2, TouchAction::Down, 10, 10);
    touch(1, TouchAction::Down, 20, 20);
    stepFrames(1);
    ASSERT_EQ(input().touchCount(), 2);
    EXPECT_EQ(input().touches()[0].fingerId, 1);
    EXPECT_EQ(input().pointerPosition(), Vec2(20, 20)); // the pointer follows the first touch
    EXPECT_TRUE(input().pointerWentDown());
    touch(1, TouchAction::Cancel, 20, 20);
    stepFrames(1);
    EXPECT_EQ(phase(1), "canceled");
    EXPECT_EQ(phase(2), "stationary");
}

TEST_F(InputTest, QuickSecondTapCountsTwo) {
    touch(0, TouchAction::Down, 100, 100);
    stepFrames(1);
    touch(0, TouchAction::Up, 100, 100);
    stepFrames(2);
    touch(0, TouchAction::Down, 105, 100);
    stepFrames(1);
    EXPECT_EQ(input().touchById(0)->tapCount, 2);
    touch(0, TouchAction::Up, 105, 100);
    stepSeconds(1);
    touch(0, TouchAction::Down, 105, 100);
    stepFrames(1);
    EXPECT_EQ(input().touchById(0)->tapCount, 1);
}

TEST_F(InputTest, KeysGoDownAreHeldAndComeUp) {
    auto state = [&](Key k) {
        return std::string(input().getKeyDown(k) ? "D" : "-") + (input().getKey(k) ? "H" : "-") +
               (input().getKeyUp(k) ? "U" : "-");
    };
    pressKey(Key::Escape);
    stepFrames(1);
    EXPECT_EQ(state(Key::Escape), "DH-");
    stepFrames(1);
    EXPECT_EQ(state(Key::Escape), "-H-");
    releaseKey(Key::Escape);
    stepFrames(1);
    EXPECT_EQ(state(Key::Escape), "--U");
    stepFrames(1);
    EXPECT_EQ(state(Key::Escape), "---");

    // Pressed and released between two frames: a down frame, then an up frame.
    pressKey(Key::F);
    releaseKey(Key::F);
    stepFrames(1);
    EXPECT_EQ(state(Key::F), "DH-");
    stepFrames(1);
    EXPECT_EQ(state(Key::F), "--U");
    stepFrames(1);
    EXPECT_EQ(state(Key::F), "---");
}

TEST_F(InputTest, AxesFromArrowsAndLetters) {
    struct Case {
        std::vector<Key> keys;
        float h, v;
    };
    const Case cases[] = {
        {{}, 0, 0},
        {{Key::Right}, 1, 0},
        {{Key::A}, -1, 0},
        {{Key::Left, Key::Right}, 0, 0},
        {{Key::W, Key::D}, 1, 1},
        {{Key::Down, Key::S}, 0, -1},
    };
    for (const Case& c : cases) {
        for (Key k : c.keys) pressKey(k);
        stepFrames(1);
        EXPECT_EQ(input().horizontal(), c.h);
        EXPECT_EQ(input().vertical(), c.v);
        for (Key k : c.keys) releaseKey(k);
        stepFrames(1);
    }
}

TEST(KeyNames, FromNames) {
    struct Case {
        const char* name;
        Key key;
    };
    const Case cases[] = {{"Escape", Key::Escape}, {"Back", Key::Escape}, {"f", Key::F},
                          {"UpArrow", Key::Up},    {"Up", Key::Up},       {"LeftControl", Key::LeftControl},
                          {"Nope", Key::Count},    {"", Key::Count}};
    for (const Case& c : cases) EXPECT_EQ(keyFromName(c.name), c.key) << c.name;
}

} // namespace
} // namespace platform::test

namespace platform::test {

TEST(InputPad, StickDeadZoneTriggerEdgesUseAndTheBackKey) {
    Input in;
    in.setScreen(1000, 500);
    in.beginFrame(0.0f);
    EXPECT_FALSE(in.padInUse());
    in.setPadAxis(PadAxis::LeftX, 0.1f); // resting drift reads 0 and does not count as use
    in.beginFrame(0.016f);
    EXPECT_EQ(in.padAxis(PadAxis::LeftX), 0.0f);
    EXPECT_FALSE(in.padInUse());
    in.setPadAxis(PadAxis::RightTrigger, 0.8f);
    in.setPadAxis(PadAxis::RightX, 1.0f);
    in.beginFrame(0.032f);
    EXPECT_TRUE(in.padInUse());
    EXPECT_TRUE(in.padTriggerDown(PadAxis::RightTrigger));
    in.beginFrame(0.048f);
    EXPECT_FALSE(in.padTriggerDown(PadAxis::RightTrigger)); // once per pull
    // The right stick sweeps the pointer from the centre: 0.6 screen heights a second.
    EXPECT_NEAR(in.pointerPosition().x, 500 + 300 * 0.032f, 0.01f);
    in.setPadButton(PadButton::Start, true);
    in.beginFrame(0.064f);
    EXPECT_TRUE(in.getKeyDown(Key::Escape));
    in.setPadButton(PadButton::Start, false);
    // A touch takes the game back from the pad; unplugging lets go of what the pad held.
    in.setFinger(0, true, {10, 10});
    in.beginFrame(0.08f);
    EXPECT_FALSE(in.padInUse());
    in.setPadConnected(false);
    in.beginFrame(0.096f);
    EXPECT_EQ(in.padAxis(PadAxis::RightTrigger), 0.0f);
    EXPECT_EQ(padButtonFromName("DpadUp"), PadButton::DpadUp);
    EXPECT_EQ(padAxisFromName("Nope"), PadAxis::Count);
}

} // namespace platform::test
