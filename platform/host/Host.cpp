/*
 * Keeps the spinner state, passes on the quit request and checks web addresses for the hosts
 * derived from it.
 */
#include "platform/host/Host.h"

#include <cctype>

namespace platform {

void Host::setActivityIndicatorStyle(IndicatorStyle s) {
    indicator_.setStyle(s);
    if (indicator_.isShowing()) indicatorChanged();
}

void Host::startActivityIndicator() {
    // A repeated start returns here, so indicatorChanged fires only when the spinner really
    // appears.
    if (indicator_.isShowing()) return;
    indicator_.start();
    indicatorChanged();
}

void Host::stopActivityIndicator() {
    // sceneLoaded calls this even when no spinner is up, so the hook must stay quiet then.
    if (!indicator_.isShowing()) return;
    indicator_.stop();
    indicatorChanged();
}

void Host::quit() {
    world_.requestQuit();
}

bool Host::isWebAddress(std::string_view url) {
    for (char ch : url) {
        auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F) return false;
    }
    auto colon = url.find(':');
    if (colon == std::string_view::npos) return false;
    std::string scheme;
    for (char c : url.substr(0, colon))
        scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme != "http" && scheme != "https") return false;
    std::string_view rest = url.substr(colon + 1);
    if (rest.substr(0, 2) != "//") return false;
    rest.remove_prefix(2);
    return !rest.empty() && rest[0] != '/' && rest[0] != '?' && rest[0] != '#' && rest[0] != ' ';
}

void registerHostTypes(Registry&) {}

} // namespace platform
