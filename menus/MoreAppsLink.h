// The more-apps button's address lives in the content (config/links.json, key "moreApps"), so
// the store page can change without a new build.
#pragma once
#include <string>

namespace platform {
class World;
}

namespace game {

inline constexpr const char* kLinksFile = "config/links.json";

// Reads and checks the file: { "moreApps": "https://..." }. Throws LoadError naming the file
// and the JSON pointer.
std::string loadMoreAppsLink(const std::string& path);
// Start-up: a links file that is there must be whole (LoadError); one that is not there is
// one log line, and the button does nothing.
void checkMoreAppsLink(platform::World& w);
// The address, or empty after one log line when the file or the key is missing or bad.
std::string moreAppsAddress(platform::World& w);
// Hands the address to the host's browser; nothing happens (beyond the log) when there is none.
void openMoreApps(platform::World& w);

} // namespace game
