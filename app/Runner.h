// The squadsniper command line: options, and the headless and window runs.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class HostActivity;
class World;
struct HostConfig;
} // namespace platform

namespace squad {

struct RunnerOptions {
    bool headless = false;
    bool pictures = false;
    bool fullscreen = false;
    bool editorControls = false;
    bool verbose = false;
    bool randomInput = false;
    std::optional<std::string> scene;
    std::optional<int> width, height;
    std::optional<double> dt;
    std::optional<long long> frames;
    std::optional<double> seconds;
    std::optional<std::string> dataDir;
    std::optional<unsigned long long> seed;
    std::optional<std::string> scenario;
    std::optional<std::string> dump;
    std::optional<std::string> screenshot;
    std::string contentDir;
    // The platform's own host activity (Android: the JNI host); empty: the desktop one.
    std::function<std::unique_ptr<platform::HostActivity>(platform::World&, const platform::HostConfig&)> hostActivity;
};

// Parses argv; on a bad option fills `error`. `--help` sets `help`.
RunnerOptions parseOptions(const std::vector<std::string>& args, std::string& error, bool& help);
std::string usage();

// The content folder that goes with this executable: ../share/squadsniper/content for an
// installed game, content/ beside it in a build folder (a link made when it is configured). Empty when
// none holds scenes/build.json; `looked` then lists where it looked.
std::string findContentDir(std::string& looked);
// The nav meshes made when the game was built: the folder navmesh beside the content folder
// (in a build folder, installed, and in the phone's packed assets alike).
std::string shippedNavMeshDir(const std::string& contentDir);

// Runs the game; returns the process exit code (0 ok, 1 a scenario check failed, 2 bad input).
int run(const RunnerOptions& options);
// The game in its window until it closes (the phone's only way to run it); -1 when no window
// or GL context can be had.
int runWindow(const RunnerOptions& options);

} // namespace squad
