// Game time, frame time and the time scale, on the integer clock.
#include "platform/testing/TestWorld.h"

namespace platform::test {
namespace {

TEST(ClockTest, TimeScaleScalesFrameTimeAndStopsGameTimeAtZero) {
    struct Case {
        float scale;
        float expectScale; // what the clock keeps
        float frameTime;   // seen by scripts, per 0.1 s frame
    };
    const Case cases[] = {{1, 1, 0.1f}, {0.5f, 0.5f, 0.05f}, {2, 2, 0.2f}, {0.3f, 0.3f, 0.03f}, {0, 0, 0}, {-1, 0, 0}};
    for (const Case& c : cases) {
        TestWorld tw(TestWorldOptions{.frameSeconds = 0.1});
        World& w = tw.world();
        tw.stepFrames(10); // 1 s at scale 1
        w.setTimeScale(c.scale);
        EXPECT_FLOAT_EQ(w.timeScale(), c.expectScale);
        tw.stepFrames(10);
        EXPECT_NEAR(w.deltaTime(), c.frameTime, 1e-6f) << "scale " << c.scale;
        EXPECT_NEAR(w.time(), 1.0f + 10 * c.frameTime, 1e-5f) << "scale " << c.scale;
        // Real time goes on whatever the scale.
        EXPECT_NEAR(w.clock().unscaledDeltaTime(), 0.1f, 1e-6f);
        EXPECT_EQ(w.clock().unscaledTime(), 2 * kMicrosPerSecond);
        EXPECT_EQ(w.frameCount(), 20);
    }
}

TEST(ClockTest, NoDriftOverManyFrames) {
    // 100000 frames of 1/60 s are 1666.666... s; a float sum would be seconds off by now.
    TestWorld tw;
    tw.stepFrames(100000);
    const Micros expected = 1'666'666'667; // 100000 / 60 s, to the microsecond
    EXPECT_NEAR(static_cast<double>(tw.world().clock().gameTime()), static_cast<double>(expected), 2);
    EXPECT_NEAR(static_cast<double>(tw.world().clock().unscaledTime()), static_cast<double>(expected), 2);
    EXPECT_NEAR(tw.world().deltaTime(), 1.0f / 60, 1e-6f);
}

TEST(ClockTest, NoDriftAtAFractionalTimeScale) {
    TestWorld tw;
    tw.world().setTimeScale(0.3f);
    tw.stepFrames(60000); // 1000 s of real time
    const double expected = 1000.0 * kMicrosPerSecond * static_cast<double>(0.3f);
    EXPECT_NEAR(static_cast<double>(tw.world().clock().gameTime()), expected, 2);
}

} // namespace
} // namespace platform::test
