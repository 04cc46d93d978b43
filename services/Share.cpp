/*
 * Opens the host's share class when a Share starts and hands the title and content to its static
 * "share" method. The handle is static, so all Share objects use the same one and a later start
 * replaces it.
 */
#include "services/Share.h"

#include <iostream>

namespace game {

void Share::describe(ScriptType<Share>& t) {
    t.field("title", &Share::title).field("content", &Share::content).method("Shareme", &Share::Shareme);
}

void Share::start() {
    auto& host = service<HostActivity>();
    sharePluginClass = host.openClass(host.config().sharePluginClass);
    log(sharePluginClass->found() ? "sharePluginClass is not null" : "sharePluginClass is null");
}

void Share::Shareme() { CallShare(title, "", content); }

// Needs no Share object, but some Share must have started first; otherwise it reports to stderr
// and returns.
void Share::CallShare(const std::string& handline, const std::string& subject, const std::string& text) {
    if (!sharePluginClass) {
        // Nothing has started a Share yet, so there is no game log to write to.
        std::cerr << "Share: share called before the share plug-in class was opened\n";
        return;
    }
    sharePluginClass->log("share call start");
    sharePluginClass->callStatic("share", {handline, subject, text}, {nullptr, "Share.CallShare"});
    sharePluginClass->log("share call end");
}

} // namespace game
