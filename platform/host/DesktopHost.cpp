#include "platform/host/DesktopHost.h"

#include <cerrno>
#include <cstdlib>
#include <spawn.h>
#include <string_view>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __ANDROID__
#include <SDL.h>
#endif

extern char** environ;

namespace platform {

DesktopHost::DesktopHost(World& world, HostMode mode)
    : Host(world), mode_(mode), spawner_(&DesktopHost::spawnProcess) {}

DesktopHost::~DesktopHost() {
    reapChildren();
}

#ifndef __ANDROID__
namespace {
bool isProgram(const std::string& file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(file.c_str(), X_OK) == 0;
}

// The program's file: a name with a slash as it stands, else the first executable of that name
// on PATH. Looked up here rather than left to posix_spawnp, because where the spawn cannot
// report a failed exec back (user-mode emulators run it as a plain fork) a missing program
// would count as started.
bool findProgram(const std::string& name, std::string& file) {
    if (name.empty()) return false;
    if (name.find('/') != std::string::npos) {
        file = name;
        return isProgram(file);
    }
    const char* path = std::getenv("PATH");
    std::string_view dirs = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (true) {
        const size_t colon = dirs.find(':');
        std::string_view dir = dirs.substr(0, colon);
        file.assign(dir.empty() ? "." : dir);
        file += '/';
        file += name;
        if (isProgram(file)) return true;
        if (colon == std::string_view::npos) return false;
        dirs.remove_prefix(colon + 1);
    }
}
} // namespace
#endif

int DesktopHost::spawnProcess(const std::vector<std::string>& argv, int& pid) {
    pid = -1;
#ifdef __ANDROID__
    // A phone starts no programs (and has no posix_spawn before Android 9).
    (void)argv;
    return ENOSYS;
#else
    std::string file;
    if (argv.empty() || !findProgram(argv[0], file)) return ENOENT;
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t child = 0;
    int rc = ::posix_spawn(&child, file.c_str(), nullptr, nullptr, args.data(), environ);
    pid = rc == 0 ? static_cast<int>(child) : -1;
    return rc;
#endif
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
#ifdef __ANDROID__
    // The system browser, by an intent SDL sends for us.
    if (SDL_OpenURL(std::string(url).c_str()) != 0) {
        world().log().write(std::string("openUrl: no browser took it (") + SDL_GetError() + ")");
        return false;
    }
    return true;
#else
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
#endif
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
