// Configuration files under content/config (the more-apps link, the host's names and
// addresses, the ad network's keys): any bytes give their values, one log line or a LoadError.
#include "FuzzSupport.h"
#include "menus/MoreAppsLink.h"
#include "platform/host/AdNetwork.h"
#include "platform/host/HostConfig.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Built once per process; the process id in the name keeps fuzzers running side by side out of
    // each other's files.
    static const std::string content = [] {
        std::string d = std::filesystem::temp_directory_path() / ("squad-fuzz-config-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d + "/config");
        return d;
    }();
    static platform::Registry registry;
    static platform::World world(registry);
    world.setContentDir(content);
    // The world outlives each input, so its log is emptied to stop messages piling up.
    world.log().clear();
    const std::string text = fuzz::text(data, size);
    // The temporary stream closes at the end of the statement, so the bytes are written out before
    // the loader reads them.
    std::ofstream(content + "/" + game::kLinksFile, std::ios::binary | std::ios::trunc) << text;
    (void)game::moreAppsAddress(world);
    const std::string host = content + "/" + platform::kHostConfigFile;
    std::ofstream(host, std::ios::binary | std::ios::trunc) << text;
    // Only LoadError counts as a proper refusal; any other exception escapes and ends the run as a
    // finding.
    try {
        (void)platform::loadHostConfig(host);
    } catch (const platform::LoadError&) {
    }
    const std::string ads = content + "/" + platform::kAdNetworkConfigFile;
    std::ofstream(ads, std::ios::binary | std::ios::trunc) << text;
    try {
        (void)platform::loadAdNetworkConfig(ads);
    } catch (const platform::LoadError&) {
    }
    return 0;
}
