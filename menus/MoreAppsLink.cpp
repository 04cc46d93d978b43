#include "menus/MoreAppsLink.h"

#include "platform/core/ContentFiles.h"
#include "platform/core/World.h"
#include "platform/host/Host.h"


namespace game {

using namespace platform;

std::string moreAppsAddress(World& w) {
    const std::string path = w.contentPath(kLinksFile);
    std::string text;
    if (!readContentFile(path, text)) {
        w.log().write("MoreApps: cannot open " + path);
        return {};
    }
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        w.log().write("MoreApps: " + path + " is not a JSON object");
        return {};
    }
    auto it = j.find("moreApps");
    if (it == j.end() || !it->is_string() || it->get<std::string>().empty()) {
        w.log().write("MoreApps: " + path + " at /moreApps: expected an address");
        return {};
    }
    return it->get<std::string>();
}

void openMoreApps(World& w) {
    const std::string url = moreAppsAddress(w);
    // The host refuses anything but http(s) addresses, so the file cannot make it run something else.
    if (!url.empty()) w.service<Host>().openUrl(url);
}

} // namespace game
