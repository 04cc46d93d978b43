// Scenario files: a scripted run of the real game (touches, keys, calls, settings, checks and
// dumps) for the headless runner. A scenario is checked as a whole before it runs.
#pragma once
#include "platform/runtime/Engine.h"

#include <optional>
#include <string>
#include <vector>

namespace squad {

using platform::Json;

struct ScenarioHeader {
    std::optional<std::string> scene;
    std::optional<int> width, height;
    std::optional<double> dt;
    std::optional<uint64_t> seed;
    std::optional<std::string> dataDir;
};

class Scenario {
public:
    // Reads and checks the file. Throws platform::LoadError naming the file and the place.
    static Scenario load(const std::string& path);
    // The same from text; `path` names it in errors and places its references.
    static Scenario parse(const std::string& text, const std::string& path);

    const ScenarioHeader& header() const { return header_; }
    size_t stepCount() const { return steps_.size(); }

    struct Outcome {
        int exitCode = 0; // 0 passed, 1 an expectation failed (or a call could not be made)
        std::string message;
        Json dumps = Json::array();
    };
    // Runs every step on a running engine whose scene is loaded.
    Outcome run(platform::Engine& engine, double dt) const;

    static std::string help();

private:
    std::string file_;
    ScenarioHeader header_;
    Json steps_ = Json::array();
};

} // namespace squad
