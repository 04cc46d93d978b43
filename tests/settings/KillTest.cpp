// The game killed at random moments (kill -9: no destructor, no exit-time save, often in the
// middle of a save) keeps every value it had saved before the kill, and never a torn mix.
#include "TempFolder.h"
#include "platform/settings/Settings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr int kKeys = 40;

// The newest value the frame loop below gave key `k` by the end of frame `last` (-1: none yet).
int expectedFor(int k, int last) {
    if (last < k) return -1;
    return last - ((last - k) % kKeys);
}

// The child: one stored value changes in every frame, and frame i is reported once it ended
// (and so once its save returned).
[[noreturn]] void playUntilKilled(const std::string& folder, int report) {
    Registry registry;
    World world(registry);
    Settings s(world, folder);
    world.addService(s);
    for (int i = 0;; ++i) {
        s.setInt("k" + std::to_string(i % kKeys), i);
        s.setInt("last", i);
        world.step(0.02);
        if (::write(report, &i, sizeof i) != sizeof i) ::_exit(3);
    }
}

TEST(SettingsKill, EveryValueSavedBeforeAKillSurvivesIt) {
    std::mt19937 random(20261225);
    const int trials = 100;
    int losses = 0, frames = 0;
    for (int t = 0; t < trials; ++t) {
        testing::TempFolder dir;
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            playUntilKilled(dir.path, fds[1]);
        }
        ::close(fds[1]);
        // Wait for the first frame, then kill at a random moment a few frames later.
        int last = -1, v = 0;
        ASSERT_EQ(::read(fds[0], &v, sizeof v), static_cast<ssize_t>(sizeof v));
        last = v;
        ::usleep(std::uniform_int_distribution<useconds_t>(0, 30000)(random));
        ::kill(pid, SIGKILL);
        while (::read(fds[0], &v, sizeof v) == static_cast<ssize_t>(sizeof v)) last = v;
        ::close(fds[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended on its own";
        frames += last + 1;

        Registry registry;
        World world(registry);
        Settings after(world, dir.path);
        // A save may have finished after the last report: `saved` is at least `last`.
        const int saved = after.getInt("last", -1);
        bool lost = saved < last;
        for (int k = 0; k < kKeys; ++k) lost = lost || after.getInt("k" + std::to_string(k), -1) != expectedFor(k, saved);
        if (lost) {
            ++losses;
            ADD_FAILURE() << "trial " << t << ": reported frame " << last << ", found frame " << saved
                          << " or a mix of frames";
        }
    }
    RecordProperty("trials", trials);
    RecordProperty("losses", losses);
    RecordProperty("frames", frames);
    std::printf("kill -9 trials: %d, frames saved before the kills: %d, losses: %d\n", trials, frames, losses);
}

} // namespace
} // namespace platform
