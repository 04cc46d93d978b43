// MemoryFileSystem: a file system in memory that remembers what has reached the disk. Data is
// durable only after sync, directory entries (creates, renames, removals) only after syncDir;
// powerCycle() throws away everything else, like a machine that lost power. One operation can
// be armed to fail, tear, lie or cut the power.
#pragma once
#include "platform/settings/FileSystem.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace platform::testing {

enum class Fault {
    PowerLossBefore, // the operation never happens; the power goes
    PowerLossAfter,  // the operation happens; the power goes right after
    TornWrite,       // a write puts half its data on disk, then the power goes
    LyingSync,       // a sync or syncDir says yes and does nothing
    Error,           // the operation fails with EIO; the machine runs on
};
const char* faultName(Fault f);

class MemoryFileSystem final : public platform::FileSystem {
public:
    MemoryFileSystem() { dirs_.insert("/"); }

    // Arms the fault for the `step`-th changing operation from now (0-based); counting restarts.
    void arm(int step, Fault f);
    void disarm() { armed_ = -1; }
    // Changing operations (everything but reads) since the last arm() or resetSteps().
    int steps() const { return steps_; }
    void resetSteps() { steps_ = 0; }

    void powerOff() { powered_ = false; }
    void powerCycle();
    bool powered() const { return powered_; }
    // Every change fails with EACCES, like a folder without write permission.
    void setReadOnly(bool r) { readOnly_ = r; }

    // Direct access for tests; put() writes durably.
    void put(const std::string& path, const std::string& data);
    std::optional<std::string> contents(const std::string& path) const;
    std::vector<std::string> files() const;

    std::error_code readFile(const std::string& path, std::string& out) override;
    bool exists(const std::string& path) override;
    std::error_code makeDirs(const std::string& path, unsigned mode) override;
    std::error_code create(const std::string& path, Handle& h) override;
    std::error_code write(Handle h, std::string_view data) override;
    std::error_code sync(Handle h) override;
    std::error_code close(Handle h) override;
    std::error_code rename(const std::string& from, const std::string& to) override;
    std::error_code remove(const std::string& path) override;
    std::error_code syncDir(const std::string& path) override;

private:
    enum class Op { Change, Write, Sync };
    struct Inode {
        std::string data, durable;
    };
    // Before a changing operation: returns an error to give instead of running it, or sets
    // `cutAfter` when the power goes once it has run. `lie` = pretend success, do nothing.
    std::error_code enter(Op op, bool& cutAfter, bool& lie, bool& tear);
    static std::string parentOf(const std::string& path);

    std::vector<Inode> inodes_;
    std::map<std::string, int> live_, durable_;
    std::set<std::string> dirs_;
    std::map<Handle, int> open_;
    Handle nextHandle_ = 3;
    int steps_ = 0;
    int armed_ = -1;
    Fault fault_ = Fault::Error;
    bool powered_ = true;
    bool readOnly_ = false;
};

} // namespace platform::testing
