/*
 * Drives the game's input from a seeded generator, one action at a time. beforeFrame() is the
 * clockwork: it deals with quits and due reloads, then either counts down a pause, or moves and
 * finally releases what is held. startSomething() presses the next finger or key and sets how many
 * frames it stays down. framesLeft_ serves both as the hold time and as the pause between actions.
 */
#include "app/RandomPlayer.h"

#include <algorithm>

namespace squad {

using platform::Key;
using platform::Vec2;

RandomPlayer::RandomPlayer(platform::World& w, uint64_t seed, std::string scene, double reloadSeconds)
    : world_(w), random_(seed), scene_(std::move(scene)), reloadEvery_(reloadSeconds), nextReload_(reloadSeconds) {}

void RandomPlayer::startSomething() {
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(random_); };
    auto frames = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(random_); };
    const auto& screen = world_.screen();
    at_ = {static_cast<float>(uniform(0, screen.width)), static_cast<float>(uniform(0, screen.height))};
    const double r = uniform(0, 1);
    ++actions_;
    if (r < 0.45) {
        doing_ = Doing::Tap, finger_ = 0, framesLeft_ = frames(1, 40);
        world_.input().setFinger(finger_, true, at_);
    } else if (r < 0.7) {
        doing_ = Doing::Drag, finger_ = frames(0, 2), framesLeft_ = frames(5, 60);
        world_.input().setFinger(finger_, true, at_);
    } else {
        // Mostly the controls; now and then the back key (pause, dialogs).
        static constexpr Key keys[] = {Key::W, Key::A, Key::S, Key::D, Key::Space, Key::LeftControl,
                                       Key::C, Key::Z, Key::Q, Key::E, Key::F, Key::R, Key::Escape};
        // Index 11 is R, so the table's Escape is outside this draw and comes from the other
        // branch: 0.02 of the 0.3 left for keys, about one key press in fifteen.
        key_ = r < 0.98 ? keys[frames(0, 11)] : Key::Escape;
        doing_ = Doing::Key, framesLeft_ = key_ == Key::Escape ? 1 : frames(1, 60);
        world_.input().setKey(key_, true);
    }
}

void RandomPlayer::beforeFrame() {
    // Real time, not game time: a paused level or a game-over screen stops game time.
    const double now = platform::toSeconds(world_.clock().unscaledTime());
    // A random tap on the quit dialog's yes ends nothing: the level starts again.
    if (world_.quitRequested()) {
        world_.cancelQuit();
        world_.requestLoad(scene_);
    }
    if (now >= nextReload_) {
        // Counted from now and not from the time that was due, so a long stall brings one reload,
        // not several in a row.
        nextReload_ = now + reloadEvery_;
        world_.requestLoad(scene_);
    }
    if (doing_ == Doing::Nothing) {
        // framesLeft_ starts at 0, so the first frame already begins an action.
        if (--framesLeft_ <= 0) startSomething();
        return;
    }
    if (doing_ == Doing::Drag) {
        const auto& screen = world_.screen();
        std::uniform_real_distribution<float> step(-40, 40);
        at_.x = std::clamp(at_.x + step(random_), 0.0f, static_cast<float>(screen.width));
        at_.y = std::clamp(at_.y + step(random_), 0.0f, static_cast<float>(screen.height));
        world_.input().setFinger(finger_, true, at_);
    }
    // The press was made before an earlier frame, so a count of 1 holds it for one frame: the next
    // call reaches 0 and releases it.
    if (--framesLeft_ > 0) return;
    if (doing_ == Doing::Key)
        world_.input().setKey(key_, false);
    else
        world_.input().setFinger(finger_, false, at_);
    doing_ = Doing::Nothing;
    framesLeft_ = std::uniform_int_distribution<int>(1, 30)(random_);
}

} // namespace squad
