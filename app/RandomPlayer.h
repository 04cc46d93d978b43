// RandomPlayer: a player who touches, drags and presses keys at random, for soak runs. Each
// frame it moves its fingers and keys on, and every few minutes of (unscaled) game time it loads the level
// again, so a run stays on the level however the random taps wander through the menus (a quit
// they reach loads the level too).
#pragma once
#include "platform/core/World.h"

#include <random>
#include <string>

namespace squad {

class RandomPlayer {
public:
    RandomPlayer(platform::World& w, uint64_t seed, std::string scene, double reloadSeconds = 300);
    // Before each frame.
    void beforeFrame();
    long long actions() const { return actions_; }

private:
    enum class Doing { Nothing, Tap, Drag, Key };
    void startSomething();

    platform::World& world_;
    std::mt19937_64 random_;
    std::string scene_;
    double reloadEvery_, nextReload_;
    Doing doing_ = Doing::Nothing;
    int framesLeft_ = 0;
    int finger_ = 0;
    platform::Key key_ = platform::Key::Count;
    platform::Vec2 at_{0, 0};
    long long actions_ = 0;
};

} // namespace squad
