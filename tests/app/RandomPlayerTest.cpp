// The soak runs' random player on a real level: it taps, drags and presses keys, loads the
// level again when due and when a tap reaches quit, plays the same for the same seed, and
// makes the game log no error.
#include "app/GameTypes.h"
#include "app/RandomPlayer.h"
#include "platform/runtime/Engine.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace platform;

namespace {

struct LoadCounter : Service {
    int loads = 0;
    void sceneLoaded() override { ++loads; }
};

struct Played {
    std::vector<std::string> frames; // the input each frame saw
    int taps = 0, drags = 0, keyFrames = 0, loads = 0;
    bool quitTakenBack = false;
    std::vector<std::string> errors;
};

constexpr double kDt = 1.0 / 60;

Played play(uint64_t seed, int frames, int quitAt = -1) {
    EngineOptions o;
    o.contentDir = SQUAD_CONTENT_DIR;
    o.dataDir = ::testing::TempDir() + "random-player-data";
    o.seed = seed;
    Engine engine(o, squad::registerGameTypes);
    LoadCounter counter;
    World& w = engine.world();
    w.addService(counter);
    engine.loadScene("Test");
    // A level loaded every 2 s instead of every 5 minutes, so a short run sees it.
    squad::RandomPlayer player(w, seed, "Test", 2.0);
    Played p;
    for (int f = 0; f < frames; ++f) {
        if (f == quitAt) {
            w.requestQuit(); // what a tap on the quit dialog's yes does
            const int before = counter.loads;
            player.beforeFrame();
            engine.step(static_cast<float>(kDt));
            p.quitTakenBack = !w.quitRequested() && counter.loads == before + 1 && w.sceneName() == "Test";
        } else {
            player.beforeFrame();
            engine.step(static_cast<float>(kDt));
        }
        const Input& in = w.input();
        std::ostringstream line;
        for (const Touch& t : in.touches()) {
            line << t.fingerId << ':' << static_cast<int>(t.phase) << '@' << t.position.x << ',' << t.position.y << ' ';
            if (t.phase == TouchPhase::Moved && (t.deltaPosition.x != 0 || t.deltaPosition.y != 0)) ++p.drags;
            if (t.phase == TouchPhase::Ended && t.position.x == t.startPosition.x && t.position.y == t.startPosition.y)
                ++p.taps;
        }
        bool anyKey = false;
        for (int k = 0; k < static_cast<int>(Key::Count); ++k)
            if (in.getKey(static_cast<Key>(k))) {
                line << 'k' << k << ' ';
                anyKey = true;
            }
        p.keyFrames += anyKey;
        p.frames.push_back(line.str());
    }
    p.loads = counter.loads;
    for (const auto& l : w.log().lines()) {
        const std::string text = l.text;
        for (const char* error : {"MissingReference:", "Error:", "LoadError:", "invoke:", "startRoutine:", "copy:"})
            if (text.rfind(error, 0) == 0) p.errors.push_back(text);
    }
    w.removeService(counter);
    return p;
}

} // namespace

TEST(RandomPlayer, PlaysTheLevelWithTapsDragsAndKeysAndLoadsItAgainWhenDue) {
    const int frames = 600; // 10 s: the level again at 2, 4, 6 and 8 s, and once for the quit
    const Played a = play(7, frames, 300);
    EXPECT_GT(a.taps, 0);
    EXPECT_GT(a.drags, 0);
    EXPECT_GT(a.keyFrames, 0);
    EXPECT_TRUE(a.quitTakenBack);
    EXPECT_EQ(a.loads, 1 + 4 + 1);
    EXPECT_TRUE(a.errors.empty()) << a.errors.front();

    const Played again = play(7, frames, 300);
    EXPECT_EQ(again.frames, a.frames) << "the same seed played differently";
    const Played other = play(8, frames, 300);
    EXPECT_NE(other.frames, a.frames);
}
