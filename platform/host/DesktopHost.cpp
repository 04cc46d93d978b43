#include "platform/host/DesktopHost.h"

#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace platform {

DesktopHost::DesktopHost(World& world, HostMode mode)
    : Host(world), mode_(mode), spawner_(&DesktopHost::spawnProcess) {}

DesktopHost::~DesktopHost() {
    reapChildren();
}

int DesktopHost::spawnProcess(const std::vector<std::string>& argv, int& pid) {
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t child = 0;
    int rc = ::posix_spawnp(&child, args[0], nullptr, nullptr, args.data(), environ);
    pid = rc == 0 ? static_cast<int>(child) : -1;
    return rc;
}

bool DesktopHost::openUrl(std::string_view url) {
    if (!isWebAddress(url)) {
        // Quoted and escaped: whatever came in stays on one log line.
        std::string shown = Json(std::string(url)).dump(-1, ' ', false, Json::error_handler_t::replace);
        world().log().write("openUrl: refused " + shown + ": only http: and https: addresses are opened");
        return false;
    }
    world().log().write("openUrl: " + std::string(url));
    if (mode_ == HostMode::Headless) return true;
    // One argv entry for the whole address and no shell between: nothing in it is a command.
    int pid = -1;
    int rc = spawner_({"xdg-open", std::string(url)}, pid);
    if (rc != 0) {
        world().log().write("openUrl: could not start xdg-open (" + std::generic_category().message(rc) +
                            ")");
        return false;
    }
    if (pid > 0) children_.push_back(pid);
    return true;
}

void DesktopHost::endFrame() {
    if (!children_.empty()) reapChildren();
}

void DesktopHost::reapChildren() {
    std::erase_if(children_, [](int pid) {
        int status = 0;
        pid_t r = ::waitpid(static_cast<pid_t>(pid), &status, WNOHANG);
        return r != 0; // finished, or not ours any more
    });
}

} // namespace platform
