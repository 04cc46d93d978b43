// The window loop's frame-rate cap: how long a frame waits for its share of the second.
#include "platform/runtime/FramePacing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(FramePacingTest, AFrameWaitsOutTheRestOfItsShareOfTheSecond) {
    struct Case {
        double busy;
        int cap;
        double wait;
    } cases[] = {
        {0.010, 60, 1.0 / 60 - 0.010}, // early: waits to 16.7 ms
        {0.010, 30, 1.0 / 30 - 0.010}, // early at 30: waits to 33.3 ms
        {0.0, 60, 1.0 / 60},           // nothing to do: a whole frame
        {0.020, 60, 0},                // over its share at 60: no wait
        {0.020, 30, 1.0 / 30 - 0.020}, // the same frame under a 30 cap still waits
        {1.0 / 30, 30, 0},             // exactly its share
        {0.001, 0, 0},                 // no cap never waits
        {-0.001, 60, 0},               // a clock going back
        {std::numeric_limits<double>::quiet_NaN(), 60, 0},
    };
    for (const Case& c : cases) {
        const double got = platform::frameCapWait(c.busy, c.cap);
        EXPECT_NEAR(got, c.wait, 1e-12) << "busy " << c.busy << " cap " << c.cap;
        if (c.cap > 0 && c.busy >= 0) {
            EXPECT_GE(c.busy + got, 1.0 / c.cap - 1e-12) << "a frame is never shorter than 1/cap";
        }
    }
}

} // namespace
