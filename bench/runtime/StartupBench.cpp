// From process start to the first headless frame of a level, running the real executable:
// `squadsniper --headless --scene NAME --frames 1` in a fresh process each time, timed until
// it has exited. Against a baseline of the same run: the executable asked for --help, which
// loads the same libraries and stops before any content is read.
//
// Cases:
//   BM_ProcessStart            the baseline
//   BM_StartToFirstFrame/Test  cold (a new, empty cache folder each time) and warm (the
//   BM_StartToFirstFrame/Test1 cache folder of the run before); ms and x_baseline per case.
//                              Cold, the level's nav mesh is the one made with the game.
//   .../Test*_cold_build       cold, with the content read from the sources, beside which no
//                              meshes were made: the mesh is built at start-up, as for a level
//                              changed since the game was built.
//   .../Test_*_music           "Test" as a player reaches it: the stored settings are what a
//                              visit to the squad menu leaves (music and sound on), so the
//                              level's music plays from its first frame.
//   .../SquadMenu              the first scene of the game, whose music plays on load.
// The goal for a level is 50 ms.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Runs the executable with `args` (and XDG_CACHE_HOME set to `cacheHome`); milliseconds until it
// has exited, or a negative number when it could not start or failed.
double runOnce(const std::vector<std::string>& args, const std::string& cacheHome) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::string_view(*e).substr(0, 15) != "XDG_CACHE_HOME=") env.emplace_back(*e);
    env.push_back("XDG_CACHE_HOME=" + cacheHome);
    std::vector<char*> argv, envp;
    std::string exe = SQUAD_EXE;
    argv.push_back(exe.data());
    std::vector<std::string> a = args;
    for (auto& s : a) argv.push_back(s.data());
    argv.push_back(nullptr);
    for (auto& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t io;
    posix_spawn_file_actions_init(&io);
    posix_spawn_file_actions_addopen(&io, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&io, 2, "/dev/null", O_WRONLY, 0);
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int err = posix_spawn(&pid, exe.c_str(), &io, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&io);
    if (err != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    const std::chrono::duration<double, std::milli> d = std::chrono::steady_clock::now() - t0;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? d.count() : -1;
}

fs::path scratch() { return fs::temp_directory_path() / "squadsniper-startup-bench"; }

double baselineMs() {
    static double ms = [] {
        double best = 1e9;
        for (int i = 0; i < 5; ++i) best = std::min(best, runOnce({"--help"}, (scratch() / "cache").string()));
        return best;
    }();
    return ms;
}

void BM_ProcessStart(benchmark::State& state) {
    for (auto _ : state) {
        const double ms = runOnce({"--help"}, (scratch() / "cache").string());
        if (ms < 0) state.SkipWithError("the executable did not run");
        state.SetIterationTime(ms / 1000);
    }
    state.counters["ms"] = baselineMs();
}

void startToFirstFrame(benchmark::State& state, const char* scene, bool warm, bool afterMenu = false,
                       bool build = false) {
    const fs::path data = scratch() / (afterMenu ? "data-menu" : "data"), cache = scratch() / (warm ? "warm" : "cold");
    std::error_code ec;
    fs::create_directories(data, ec);
    if (afterMenu && runOnce({"--headless", "--scene", "SquadMenu", "--frames", "1", "--data-dir", data.string()},
                             cache.string()) < 0) {
        state.SkipWithError("the squad menu did not start");
        return;
    }
    std::vector<std::string> args = {"--headless", "--scene", scene, "--frames", "1", "--data-dir", data.string()};
    if (build) args.insert(args.end(), {"--content", SQUAD_CONTENT_DIR});
    if (warm && runOnce(args, cache.string()) < 0) { // fills the cache folder
        state.SkipWithError("the level did not start");
        return;
    }
    double total = 0, best = 1e9;
    for (auto _ : state) {
        if (!warm) fs::remove_all(cache, ec);
        const double ms = runOnce(args, cache.string());
        if (ms < 0) {
            state.SkipWithError("the level did not start");
            return;
        }
        total += ms;
        best = std::min(best, ms);
        state.SetIterationTime(ms / 1000);
    }
    const double mean = total / static_cast<double>(state.iterations());
    state.counters["ms"] = mean;
    state.counters["min_ms"] = best; // the run least disturbed by the rest of the machine
    state.counters["x_baseline"] = mean / baselineMs();
}

BENCHMARK(BM_ProcessStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(startToFirstFrame, Test_cold, "Test", false)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(startToFirstFrame, Test_warm, "Test", true)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(startToFirstFrame, Test1_cold, "Test1", false)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(startToFirstFrame, Test1_warm, "Test1", true)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(startToFirstFrame, Test_cold_build, "Test", false, false, true)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(startToFirstFrame, Test1_cold_build, "Test1", false, false, true)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(startToFirstFrame, Test_cold_music, "Test", false, true)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(startToFirstFrame, Test_warm_music, "Test", true, true)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(startToFirstFrame, SquadMenu_cold, "SquadMenu", false)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(startToFirstFrame, SquadMenu_warm, "SquadMenu", true)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
