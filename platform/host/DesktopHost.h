// DesktopHost: the host for desktop runs. In window mode openUrl starts xdg-open; headless it
// only logs the address, so tests and scenarios never start programs.
#pragma once
#include "platform/host/Host.h"

#include <functional>
#include <string>
#include <vector>

namespace platform {

enum class HostMode { Headless, Window };

class DesktopHost final : public Host {
public:
    // Starts a program from an argument vector (argv[0] is looked up on PATH). Returns 0 and the
    // child's pid, or an errno value.
    using Spawner = std::function<int(const std::vector<std::string>& argv, int& pid)>;

    DesktopHost(World& world, HostMode mode);
    // Reaps what has finished; a browser still starting is left to init.
    ~DesktopHost() override;

    bool openUrl(std::string_view url) override;
    HostMode mode() const { return mode_; }

    // Tests put a recorder here; the default looks the program up on PATH and spawns it, never
    // through a shell.
    void setSpawner(Spawner s) { spawner_ = std::move(s); }
    static int spawnProcess(const std::vector<std::string>& argv, int& pid);

    void endFrame() override;

private:
    void reapChildren();

    HostMode mode_;
    Spawner spawner_;
    std::vector<int> children_;
};

} // namespace platform
