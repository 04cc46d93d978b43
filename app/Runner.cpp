/*
 * Turns command-line arguments into options and runs the game with them, headless or in a window.
 * run() picks the way: a headless request goes straight to runHeadless(), otherwise a window is
 * tried when the environment names a display, and a headless run with pictures takes over when
 * there is none or it cannot be opened. Both runs follow the same order: fill the engine options,
 * start the engine, load the first scene, step frames, flush. Failures become a message on stderr
 * and an exit code, with -1 kept for a window that did not open.
 */
#include "app/Runner.h"

#include "app/GameTypes.h"
#include "app/RandomPlayer.h"
#include "app/Scenario.h"
#include "menus/MoreAppsLink.h"
#include "platform/core/Text.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/FramePacing.h"
#include "platform/settings/PlayerOptions.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <thread>

namespace squad {

namespace {
// The whole text is one number of T's range: no sign on an unsigned, no trailing characters.
template <class T> bool parseWhole(std::string_view s, T& out) {
    if (s.empty() || s[0] == '+') return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    // The end pointer must reach the end of the text: for "12x" from_chars succeeds and stores 12,
    // but stops at the x, so this returns false. On false, out may therefore have changed.
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
// A finite decimal number, the whole text.
bool parseReal(std::string_view s, double& out) {
    if (s.empty() || s[0] == '+') return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    // from_chars also reads "inf" and "nan", which the last test turns away.
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
}

// Splits at the first small x. "1920x1080" gives 1920 and 1080; "1920x1080x2" leaves "1080x2" as
// the height, which fails as a whole number.
bool parseSize(const std::string& s, int& w, int& h) {
    size_t x = s.find('x');
    if (x == std::string::npos) return false;
    if (!parseWhole(std::string_view(s).substr(0, x), w) || !parseWhole(std::string_view(s).substr(x + 1), h))
        return false;
    // The limit of 16384 is the same as for "size" in a scenario file.
    return w > 0 && h > 0 && w <= 16384 && h <= 16384;
}
} // namespace

std::string usage() {
    return "Usage: squadsniper [options]\n"
           "  (no options)            open the game window at the squad menu\n"
           "  --headless              run without window or sound device\n"
           "  --pictures              headless with offscreen rendering (for --screenshot and screenshot steps)\n"
           "  --scene NAME|INDEX      first scene (default: index 0, the squad menu)\n"
           "  --size WxH              screen size in pixels (default 1920x1080 headless, 1280x720 window)\n"
           "  --dt SECONDS            fixed frame time when headless (default 1/60)\n"
           "  --frames N              headless: run N frames (default 600 without a scenario)\n"
           "  --seconds S             headless: run S seconds of frames\n"
           "  --data-dir DIR          where stored settings live (default $XDG_DATA_HOME/squadsniper)\n"
           "  --seed N                seed of the random generator (default 1)\n"
           "  --scenario FILE         run a scenario file (see below)\n"
           "  --dump FILE             write the scenario's dumps to FILE as JSON\n"
           "  --screenshot FILE       headless with pictures: write the last frame to FILE (PNG)\n"
           "  --content DIR           the content folder (default: the one installed beside the game)\n"
           "  --fullscreen            window mode: fill the screen\n"
           "  --editor-controls       development-editor controls (keyboard axes, Left Control fires)\n"
           "  --verbose               echo the engine log to stderr\n"
           "  --random-input          headless: random touches, drags and keys, the first scene loaded again\n"
           "                          every 5 minutes (soak runs: scripts/soak.sh)\n"
           "  --help                  this text\n"
           "Exit codes: 0 ok, 1 a scenario check failed, 2 bad options, scenario, scene or configuration file.\n\n" +
           Scenario::help() + "\n\n" + platform::Queries::help() + "\n";
}

// Reads the arguments from left to right and stops after the first error, so the message names the
// first bad one. The options returned beside an error are half filled, and the caller has to look
// at `error` before using them. An option with a value that is given twice keeps the later value.
RunnerOptions parseOptions(const std::vector<std::string>& args, std::string& error, bool& help) {
    RunnerOptions o;
    help = false;
    // Moves the caller's index onto the value, so the loop does not read it again as an option.
    // The next argument is taken whatever it looks like: "--dump --verbose" names a file
    // "--verbose".
    auto value = [&](size_t& i) -> std::optional<std::string> {
        if (i + 1 >= args.size()) {
            error = args[i] + " needs a value";
            return std::nullopt;
        }
        return args[++i];
    };
    for (size_t i = 0; i < args.size() && error.empty(); ++i) {
        const std::string& a = args[i];
        try {
            if (a == "--help" || a == "-h") {
                help = true;
            } else if (a == "--headless") {
                o.headless = true;
            } else if (a == "--pictures") {
                o.headless = o.pictures = true;
            } else if (a == "--fullscreen") {
                o.fullscreen = true;
            } else if (a == "--editor-controls") {
                o.editorControls = true;
            } else if (a == "--verbose") {
                o.verbose = true;
            } else if (a == "--random-input") {
                o.randomInput = true;
            } else if (a == "--scene") {
                if (auto v = value(i)) {
                    if (v->empty()) error = "--scene wants a scene name or index";
                    o.scene = *v;
                }
            } else if (a == "--size") {
                if (auto v = value(i)) {
                    int w = 0, h = 0;
                    if (!parseSize(*v, w, h))
                        error = "--size wants WIDTHxHEIGHT, e.g. 1920x1080";
                    else
                        o.width = w, o.height = h;
                }
            } else if (a == "--dt") {
                if (auto v = value(i)) {
                    double d = 0;
                    if (!parseReal(*v, d) || !(d >= 1e-6 && d <= 1))
                        error = "--dt wants seconds from 0.000001 to 1, not \"" + *v + "\"";
                    o.dt = d;
                }
            } else if (a == "--frames") {
                if (auto v = value(i)) {
                    long long n = 0;
                    if (!parseWhole(*v, n) || n < 0) error = "--frames wants a count, not \"" + *v + "\"";
                    o.frames = n;
                }
            } else if (a == "--seconds") {
                if (auto v = value(i)) {
                    double s = 0;
                    // The upper bound keeps the later frame count within range: 1e9 seconds at the
                    // smallest --dt of 1e-6 is 1e15 frames, which a long long holds.
                    if (!parseReal(*v, s) || s < 0 || s > 1e9) error = "--seconds wants a duration, not \"" + *v + "\"";
                    o.seconds = s;
                }
            } else if (a == "--data-dir") {
                if (auto v = value(i)) o.dataDir = *v;
            } else if (a == "--seed") {
                if (auto v = value(i)) {
                    unsigned long long n = 0;
                    if (!parseWhole(*v, n)) error = "--seed wants a whole number from 0 to 2^64-1, not \"" + *v + "\"";
                    o.seed = n;
                }
            } else if (a == "--scenario") {
                if (auto v = value(i)) o.scenario = *v;
            } else if (a == "--dump") {
                if (auto v = value(i)) o.dump = *v;
            } else if (a == "--screenshot") {
                if (auto v = value(i)) {
                    o.screenshot = *v;
                    // A picture file needs the offscreen renderer, so this option brings the
                    // headless picture mode with it.
                    o.headless = o.pictures = true;
                }
            } else if (a == "--content") {
                if (auto v = value(i)) o.contentDir = *v;
            } else {
                error = "unknown option " + a;
            }
        } catch (const std::exception&) {
            error = "bad value for " + a;
        }
    }
    return o;
}

std::string findContentDir(std::string& looked) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The link names the running executable itself, so the search does not depend on the working
    // folder or on how the game was called.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // Here `looked` keeps what the caller had in it, as no folder was tried.
    if (ec) return {};
    const fs::path dir = exe.parent_path();
    looked.clear();
    for (const fs::path& c : {dir / "../share/squadsniper/content", dir / "content"}) {
        const fs::path p = c.lexically_normal();
        // The first folder that holds the file wins, so the installed layout goes before the build
        // folder's.
        if (fs::is_regular_file(p / "scenes/build.json", ec)) return p.string();
        looked += (looked.empty() ? "" : ", ") + p.string();
    }
    return {};
}

std::string shippedNavMeshDir(const std::string& contentDir) {
    // Lexically: in a build folder content/ is a link into the sources, and the meshes are
    // beside the link, not beside what it points to.
    std::filesystem::path p = std::filesystem::path(contentDir).lexically_normal();
    // A trailing slash leaves an empty last part: "game/content/" first becomes "game/content",
    // and both spellings then give "game/navmesh".
    if (p.filename().empty()) p = p.parent_path(); // "content/"
    return (p.parent_path() / "navmesh").string();
}

namespace {
// The engine with the game's types, its configuration files checked: a damaged one is a
// message naming the file and the place, and no engine (the caller exits 2).
std::unique_ptr<platform::Engine> startEngine(const platform::EngineOptions& eo) {
    // Covers the construction and the link check alike. When the check throws, the unique_ptr has
    // already taken the engine and destroys it on the way out. Exceptions other than LoadError go
    // on to the caller.
    try {
        auto engine = std::make_unique<platform::Engine>(eo, registerGameTypes);
        game::checkMoreAppsLink(engine->world());
        return engine;
    } catch (const platform::LoadError& e) {
        std::cerr << "squadsniper: " << e.what() << "\n";
        return nullptr;
    }
}
} // namespace

// A headless run in fixed time steps: first the scenario if there is one, then the extra frames
// asked for, then the screenshot and the dump. It returns 2 for input that cannot be used and
// otherwise the scenario's own code, unless writing an output fails.
static int runHeadless(const RunnerOptions& o) {
    using namespace platform;
    std::optional<Scenario> scenario;
    if (o.scenario) {
        try {
            // Read before the engine is made, because its header supplies engine options, and a
            // bad file ends the run with nothing started.
            scenario = Scenario::load(*o.scenario);
        } catch (const LoadError& e) {
            std::cerr << "squadsniper: bad scenario: " << e.what() << "\n";
            return 2;
        }
    }
    // Without a scenario this is an empty header, so the lines below need no second case. Each
    // value is taken from the command line first, then the header, then the default: with a header
    // size of 800x600 and --size 640x480 the run uses 640x480.
    const ScenarioHeader h = scenario ? scenario->header() : ScenarioHeader{};
    EngineOptions eo;
    eo.contentDir = o.contentDir;
    eo.mode = o.pictures ? RunMode::Pictures : RunMode::Headless;
    eo.width = o.width.value_or(h.width.value_or(1920));
    eo.height = o.height.value_or(h.height.value_or(1080));
    eo.seed = o.seed.value_or(h.seed.value_or(1));
    eo.dataDir = o.dataDir.value_or(h.dataDir.value_or(""));
    eo.shippedNavDir = shippedNavMeshDir(o.contentDir);
    eo.editorControls = o.editorControls;
    const double dt = o.dt.value_or(h.dt.value_or(1.0 / 60.0));

    std::unique_ptr<Engine> made = startEngine(eo);
    if (!made) return 2;
    Engine& engine = *made;
    engine.world().log().setEcho(o.verbose);
    if (o.pictures) {
        std::string err;
        if (!engine.startPictures(&err)) {
            std::cerr << "squadsniper: no pictures: " << err << "\n";
            return 2;
        }
    }
    const std::string first = o.scene.value_or(h.scene.value_or("0"));
    try {
        engine.loadScene(first);
    } catch (const LoadError& e) {
        std::cerr << "squadsniper: cannot load scene " << first << ": " << e.what() << "\n";
        return 2;
    }

    int code = 0;
    // An array from the start, so --dump without a scenario still writes valid JSON, an empty
    // list.
    Json dumps = Json::array();
    if (scenario) {
        auto outcome = scenario->run(engine, dt);
        code = outcome.exitCode;
        dumps = outcome.dumps;
        if (code != 0) {
            std::cerr << "squadsniper: " << outcome.message << "\n";
            const auto lines = engine.world().log().lines();
            // The last 15 lines at most: of 40 lines it starts at index 25, and of 10 at 0. The
            // comparison comes first because the subtraction is unsigned and would wrap.
            size_t from = lines.size() > 15 ? lines.size() - 15 : 0;
            if (from < lines.size()) std::cerr << "last log lines:\n";
            for (size_t i = from; i < lines.size(); ++i)
                std::cerr << "  [" << lines[i].frame << "] " << lines[i].text << "\n";
        }
    }
    long long n = o.frames.value_or(0);
    // The two options add up, and their frames come after the scenario's steps: --frames 10
    // --seconds 2 with a dt of 0.02 runs 10 + 100 = 110 frames.
    if (o.seconds) n += static_cast<long long>(std::llround(*o.seconds / dt));
    // Asks whether the options were given, not whether n is 0, so --frames 0 loads the scene and
    // runs no frame.
    if (!scenario && !o.frames && !o.seconds) n = 600;
    std::optional<RandomPlayer> player;
    // Created after the scenario has run, so the scene name it will reload is the one the world
    // reports at this point. It shares the engine's seed, so one --seed sets both.
    if (o.randomInput) player.emplace(engine.world(), eo.seed, engine.world().sceneName());
    for (long long i = 0; i < n && code == 0; ++i) {
        if (player) player->beforeFrame(); // takes back a quit
        if (engine.world().quitRequested()) break;
        engine.step(static_cast<float>(dt));
    }

    // A failed scenario leaves no picture under this name, so a file found there after a failure
    // is from before.
    if (o.screenshot && code == 0) {
        try {
            engine.screenshot(*o.screenshot);
            std::cout << "picture written to " << *o.screenshot << "\n";
        } catch (const std::exception& e) {
            std::cerr << "squadsniper: screenshot: " << e.what() << "\n";
            code = 2;
        }
    }
    engine.flush();
    // Written after a failed scenario too, with what was collected up to the failing step.
    if (o.dump) {
        std::ofstream out(*o.dump);
        out << jsonText(dumps, 2) << "\n";
        if (!out) {
            std::cerr << "squadsniper: cannot write " << *o.dump << "\n";
            // A write failure gives 2 only when nothing failed before; a scenario's 1 is kept.
            if (code == 0) code = 2;
        }
    }
    return code;
}

// Takes no part of the scenario, dt or frame-count options: time here is real time, and the run
// lasts until the window closes or the game asks to quit. The result -1 is kept apart from 2 so
// that run() can fall back to pictures for a missing window but not for a damaged configuration or
// scene.
int runWindow(const RunnerOptions& o) {
    using namespace platform;
    EngineOptions eo;
    eo.contentDir = o.contentDir;
    eo.mode = RunMode::Window;
    eo.width = o.width.value_or(1280);
    eo.height = o.height.value_or(720);
    eo.seed = o.seed.value_or(1);
    eo.dataDir = o.dataDir.value_or("");
    eo.shippedNavDir = shippedNavMeshDir(o.contentDir);
    eo.editorControls = o.editorControls;
    eo.hostActivity = o.hostActivity;
    std::unique_ptr<Engine> made = startEngine(eo);
    if (!made) return 2;
    Engine& engine = *made;
    engine.world().log().setEcho(o.verbose);
    std::string err;
    if (!engine.openWindow("squadsniper", o.fullscreen, &err)) {
        std::cerr << "squadsniper: cannot open a window (" << err << ")\n";
        return -1;
    }
    const std::string first = o.scene.value_or("0");
    try {
        engine.loadScene(first);
    } catch (const LoadError& e) {
        std::cerr << "squadsniper: cannot load scene " << first << ": " << e.what() << "\n";
        return 2;
    }
    using Clock = std::chrono::steady_clock;
    // Started after the scene has loaded, so the loading time is not part of the first frame's dt.
    auto last = Clock::now();
    while (engine.pumpEvents() && !engine.world().quitRequested()) {
        auto now = Clock::now();
        double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        engine.step(static_cast<float>(std::min(dt, 0.1))); // a long stall is one slow frame, not a jump
        engine.present();
        // The player's frame-rate cap: the rest of this frame's share of the second is slept
        // away (the next frame's dt counts it).
        const double busy = std::chrono::duration<double>(Clock::now() - now).count();
        // The cap is read anew in each frame, so a change in the options menu works from the next
        // one. `busy` includes present(), so time spent waiting there is not slept a second time.
        if (const double wait = frameCapWait(busy, PlayerOptions::of(engine.world()).frameCap); wait > 0)
            std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    }
    engine.flush();
    return 0;
}

namespace {
// With no display the game still shows itself: headless with pictures, a picture a second.
int runPicturesInstead(RunnerOptions o) {
    const std::string dir = "squadsniper-pictures";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    o.headless = o.pictures = true;
    // Five seconds are 300 frames at the default dt. With a scenario they are added after its
    // steps.
    if (!o.frames && !o.seconds) o.seconds = 5;
    // A relative path, so the folder appears in the working folder; the message below prints it in
    // full.
    o.screenshot = dir + "/last.png";
    std::cout << "squadsniper: no display; running headless with pictures instead\n";
    int code = runHeadless(o);
    if (code == 0) std::cout << "squadsniper: pictures are in " << std::filesystem::absolute(dir).string() << "\n";
    return code;
}
} // namespace

// Zero or more from runWindow() is the final answer, error codes included; a negative one leads on
// to the run with pictures.
int run(const RunnerOptions& o) {
    if (o.headless) return runHeadless(o);
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    // A variable that is set but empty counts as unset. One of the three is enough to try a
    // window.
    if ((display && *display) || (wayland && *wayland) || (driver && *driver)) {
        int code = runWindow(o);
        if (code >= 0) return code;
    }
    return runPicturesInstead(o);
}

} // namespace squad
