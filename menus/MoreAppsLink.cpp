/*
 * Reads a web address from a small JSON file and hands it to the host to open. One function does
 * all the checking and throws on any problem; the start-up check lets that error through, while
 * the button's path turns it into a log line and an empty string, which means there is nothing to
 * open. The file is read again on each press.
 */
#include "menus/MoreAppsLink.h"

#include "platform/core/ContentFiles.h"
#include "platform/core/Errors.h"
#include "platform/core/World.h"
#include "platform/host/Host.h"

namespace game {

using namespace platform;

std::string loadMoreAppsLink(const std::string& path) {
    std::string text;
    if (!readContentFile(path, text)) throw LoadError(path + ": cannot open");
    // With exceptions turned off, bad JSON comes back as a discarded value. That lets it be
    // reported as a LoadError, the one type moreAppsAddress catches.
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) throw LoadError(path + " is not a JSON object");
    for (auto& [k, v] : j.items()) {
        (void)v;
        // Refusing other keys means a misspelling such as "moreapps" is reported by its own name
        // and not as a missing address.
        if (k != "moreApps") throw LoadError(path + " at /" + k + ": unknown key \"" + k + "\"");
    }
    auto it = j.find("moreApps");
    // The host refuses anything but http(s) addresses anyway; a file naming one is damaged.
    if (it == j.end() || !it->is_string() || !Host::isWebAddress(it->get<std::string>()))
        throw LoadError(path + " at /moreApps: expected an http: or https: address");
    return it->get<std::string>();
}

void checkMoreAppsLink(World& w) {
    const std::string path = w.contentPath(kLinksFile);
    if (contentFileExists(path))
        (void)loadMoreAppsLink(path);
    else
        w.log().write("Config: no " + path + "; the more-apps button stays off");
}

std::string moreAppsAddress(World& w) {
    try {
        return loadMoreAppsLink(w.contentPath(kLinksFile));
    } catch (const LoadError& e) {
        w.log().write(std::string("MoreApps: ") + e.what());
        return {};
    }
}

void openMoreApps(World& w) {
    const std::string url = moreAppsAddress(w);
    if (!url.empty()) w.service<Host>().openUrl(url);
}

} // namespace game
