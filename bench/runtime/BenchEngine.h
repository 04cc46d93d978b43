// Engine options of the runtime benchmarks: the game's content, a throw-away settings folder.
#pragma once
#include "platform/runtime/Engine.h"

#include <filesystem>

inline platform::EngineOptions benchEngineOptions(platform::RunMode mode = platform::RunMode::Headless,
                                                  int width = 1920, int height = 1080) {
    platform::EngineOptions o;
    o.contentDir = SQUAD_CONTENT_DIR;
    o.dataDir = (std::filesystem::temp_directory_path() / "squadsniper-bench").string();
    o.mode = mode;
    o.width = width;
    o.height = height;
    return o;
}
