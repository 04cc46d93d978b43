/*
 * Models a disk in two layers: each inode holds live and durable bytes, and two maps from path to
 * inode index hold the live and the durable names. Changing calls first pass through enter(),
 * which counts them, applies an armed fault and hands back flags that the caller acts on. sync()
 * copies bytes to the durable layer and syncDir() copies names, so a newly created file needs both
 * to outlast powerCycle(). Once the power is off, file operations fail until powerCycle() turns it
 * on again.
 */
#include "MemoryFileSystem.h"

namespace platform::testing {

namespace {
std::error_code err(std::errc e) {
    return std::make_error_code(e);
}
} // namespace

const char* faultName(Fault f) {
    switch (f) {
    case Fault::PowerLossBefore:
        return "power loss before";
    case Fault::PowerLossAfter:
        return "power loss after";
    case Fault::TornWrite:
        return "torn write";
    case Fault::LyingSync:
        return "lying sync";
    case Fault::Error:
        return "error";
    }
    return "?";
}

// The fault fires once, because steps_ then moves past armed_. Calling resetSteps() without
// disarm() makes the same step number fire again.
void MemoryFileSystem::arm(int step, Fault f) {
    armed_ = step;
    fault_ = f;
    steps_ = 0;
}

// Inodes are never removed, so the indexes in both maps stay valid. Handles from before the cut
// are forgotten, and since nextHandle_ keeps counting, a stale one cannot match a new file.
// Folders and the read-only setting stay as they were.
void MemoryFileSystem::powerCycle() {
    live_ = durable_;
    for (auto& i : inodes_)
        i.data = i.durable;
    open_.clear();
    powered_ = true;
    armed_ = -1;
}

// "/a/b" gives "/a", "/a" gives "/", and a bare "a" gives ".".
std::string MemoryFileSystem::parentOf(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Bypasses enter(), so it uses no step and works with the power off. The path gets a new inode; a
// handle open on the old one keeps writing to the old one. The parent folder is not added to
// dirs_.
void MemoryFileSystem::put(const std::string& path, const std::string& data) {
    inodes_.push_back({data, data});
    live_[path] = durable_[path] = static_cast<int>(inodes_.size() - 1);
}

std::optional<std::string> MemoryFileSystem::contents(const std::string& path) const {
    auto it = live_.find(path);
    if (it == live_.end()) return std::nullopt;
    return inodes_[static_cast<size_t>(it->second)].data;
}

std::vector<std::string> MemoryFileSystem::files() const {
    std::vector<std::string> out;
    for (const auto& [p, _] : live_)
        out.push_back(p);
    return out;
}

std::error_code MemoryFileSystem::enter(Op op, bool& cutAfter, bool& lie, bool& tear) {
    cutAfter = lie = tear = false;
    if (!powered_) return err(std::errc::io_error);
    // Counted before any fault or permission check, so a call that fails there still uses up its
    // number; calls made with the power off do not.
    int step = steps_++;
    if (step == armed_) {
        switch (fault_) {
        case Fault::PowerLossBefore:
            powered_ = false;
            return err(std::errc::io_error);
        case Fault::PowerLossAfter:
            cutAfter = true;
            break;
        case Fault::TornWrite:
            // Only a write can be torn; on any other operation this fault acts like a power loss
            // before it.
            if (op != Op::Write) {
                powered_ = false;
                return err(std::errc::io_error);
            }
            tear = true;
            break;
        case Fault::LyingSync:
            // On an operation that is not a sync the fault has no effect and the call runs
            // normally.
            lie = op == Op::Sync;
            break;
        case Fault::Error:
            return err(std::errc::io_error);
        }
    }
    if (readOnly_ && op != Op::Sync) return err(std::errc::permission_denied);
    return {};
}

// Does not go through enter(), so reads use no step and cannot trigger the armed fault. They see
// live data, synced or not.
std::error_code MemoryFileSystem::readFile(const std::string& path, std::string& out) {
    out.clear();
    if (!powered_) return err(std::errc::io_error);
    if (dirs_.count(path)) return err(std::errc::is_a_directory);
    auto it = live_.find(path);
    if (it == live_.end()) return err(std::errc::no_such_file_or_directory);
    out = inodes_[static_cast<size_t>(it->second)].data;
    return {};
}

bool MemoryFileSystem::exists(const std::string& path) {
    return powered_ && (live_.count(path) || dirs_.count(path));
}

std::error_code MemoryFileSystem::makeDirs(const std::string& path, unsigned) {
    bool cut, lie, tear;
    // An existing folder needs no write permission (mkdir says EEXIST first).
    if (auto e = enter(dirs_.count(path) ? Op::Sync : Op::Change, cut, lie, tear)) return e;
    // Folders are taken as durable at once: the store's folder is made long before any save matters.
    for (std::string p = path; p != "/" && p != "."; p = parentOf(p)) {
        if (live_.count(p)) return err(std::errc::not_a_directory);
        dirs_.insert(p);
    }
    if (cut) powered_ = false;
    return {};
}

std::error_code MemoryFileSystem::create(const std::string& path, Handle& h) {
    bool cut, lie, tear;
    if (auto e = enter(Op::Change, cut, lie, tear)) return e;
    if (!dirs_.count(parentOf(path))) return err(std::errc::no_such_file_or_directory);
    if (dirs_.count(path)) return err(std::errc::is_a_directory);
    int id;
    if (auto it = live_.find(path); it != live_.end()) {
        id = it->second;
        // Empties only the live bytes. The durable ones stay until sync(), so a power cut right
        // after this brings the old contents back.
        inodes_[static_cast<size_t>(id)].data.clear();
    } else {
        inodes_.push_back({});
        id = static_cast<int>(inodes_.size() - 1);
        // The name is live only: without syncDir() on the parent, the file is gone after a power
        // cycle even if its data was synced.
        live_[path] = id;
    }
    h = nextHandle_++;
    open_[h] = id;
    // The call still reports success, as the work was done; the caller notices the lost power at
    // its next operation.
    if (cut) powered_ = false;
    return {};
}

std::error_code MemoryFileSystem::write(Handle h, std::string_view data) {
    bool cut, lie, tear;
    if (auto e = enter(Op::Write, cut, lie, tear)) return e;
    auto it = open_.find(h);
    if (it == open_.end()) return err(std::errc::bad_file_descriptor);
    Inode& n = inodes_[static_cast<size_t>(it->second)];
    if (tear) {
        // Half is rounded down: of 5 bytes, 2 are kept. The whole live content becomes durable,
        // including earlier writes that were never synced.
        n.data.append(data.substr(0, data.size() / 2));
        n.durable = n.data;
        powered_ = false;
        return err(std::errc::io_error);
    }
    n.data.append(data);
    if (cut) powered_ = false;
    return {};
}

std::error_code MemoryFileSystem::sync(Handle h) {
    bool cut, lie, tear;
    if (auto e = enter(Op::Sync, cut, lie, tear)) return e;
    auto it = open_.find(h);
    if (it == open_.end()) return err(std::errc::bad_file_descriptor);
    if (!lie) {
        Inode& n = inodes_[static_cast<size_t>(it->second)];
        n.durable = n.data;
    }
    if (cut) powered_ = false;
    return {};
}

std::error_code MemoryFileSystem::close(Handle h) {
    bool cut, lie, tear;
    std::error_code e = enter(Op::Sync, cut, lie, tear); // closing needs no write permission
    // Runs before the error is returned, so the handle is released even when close fails. Closing
    // does not make data durable.
    open_.erase(h);
    if (e) return e;
    if (cut) powered_ = false;
    return {};
}

std::error_code MemoryFileSystem::rename(const std::string& from, const std::string& to) {
    bool cut, lie, tear;
    if (auto e = enter(Op::Change, cut, lie, tear)) return e;
    auto it = live_.find(from);
    if (it == live_.end()) return err(std::errc::no_such_file_or_directory);
    // The index is copied out before the erase invalidates the iterator. An existing target is
    // replaced in live_ only, so until syncDir() a power cut brings back the old names with their
    // old inodes.
    int id = it->second;
    live_.erase(it);
    live_[to] = id;
    if (cut) powered_ = false;
    return {};
}

std::error_code MemoryFileSystem::remove(const std::string& path) {
    bool cut, lie, tear;
    if (auto e = enter(Op::Change, cut, lie, tear)) return e;
    if (!live_.erase(path)) return err(std::errc::no_such_file_or_directory);
    if (cut) powered_ = false;
    return {};
}

std::error_code MemoryFileSystem::syncDir(const std::string& path) {
    bool cut, lie, tear;
    if (auto e = enter(Op::Sync, cut, lie, tear)) return e;
    if (!dirs_.count(path)) return err(std::errc::no_such_file_or_directory);
    if (!lie) {
        // Two passes over the direct children of the folder: first drop durable names that are no
        // longer live, then copy the live ones. After renaming /d/t over /d/f, the first pass
        // drops t and the second points f at the new inode. A rename between folders needs a
        // syncDir() on each. File data is not touched.
        for (auto it = durable_.begin(); it != durable_.end();)
            it = parentOf(it->first) == path && !live_.count(it->first) ? durable_.erase(it) : std::next(it);
        for (const auto& [p, id] : live_)
            if (parentOf(p) == path) durable_[p] = id;
    }
    if (cut) powered_ = false;
    return {};
}

} // namespace platform::testing
