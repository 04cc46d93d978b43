// Delayed calls by name and resumable routines, both ordered by due time so that a frame with
// thousands pending but not due costs a peek, not a scan.
#pragma once
#include "platform/core/Clock.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

#include <memory>
#include <queue>
#include <string_view>
#include <vector>

namespace platform {

class Component;
struct MethodInfo;
class World;

class DelayedCalls {
public:
    void schedule(Component& target, const MethodInfo& method, Micros due);
    // Removes pending calls of `method` on `target` (all methods when null). Returns how many.
    size_t cancel(const Component& target, std::string_view method);
    size_t pending() const { return heap_.size() - dead_; }
    size_t pendingFor(const Component& target, std::string_view method) const;
    // Runs every call due at or before `now` that was scheduled before this run began.
    void runDue(World& world, Micros now);
    void clear();

private:
    struct Entry {
        Micros due;
        uint64_t seq;
        Component* target;
        std::shared_ptr<Liveness> life;
        const MethodInfo* method;
        bool canceled;
    };
    struct Later {
        bool operator()(const Entry& a, const Entry& b) const {
            return a.due != b.due ? a.due > b.due : a.seq > b.seq;
        }
    };
    std::vector<Entry> heap_;
    uint64_t seq_ = 0;
    size_t dead_ = 0;
};

class RoutineScheduler {
public:
    explicit RoutineScheduler(World& w) : world_(w) {}
    ~RoutineScheduler();
    // Takes the routine and runs it at once up to its first wait.
    void start(Component& owner, Routine r, const char* name);
    void waitSeconds(Routine::Handle h, float seconds);
    void waitFrame(Routine::Handle h);
    // Resumes routines whose wait is over (scheduled before this run began).
    void runDue(Micros now, int64_t frame);
    // Ends every routine of `owner` (its object is going).
    void endAll(const Component& owner);
    void clear();
    size_t running() const { return all_.size(); }
    size_t runningFor(const Component& owner) const;
    World& world() { return world_; }

private:
    struct Waiting {
        Routine::Handle h;
        Micros due;      // for seconds waits
        int64_t frame;   // for frame waits: resume in a frame after this one
        bool byFrame;
        uint64_t seq;
    };
    void resume(Routine::Handle h);
    void finish(Routine::Handle h);

    World& world_;
    // The routine being resumed: ending it (its object destroyed at once from inside it) must
    // not free its frame under its own feet, so that waits until it has suspended.
    Routine::Handle current_;
    bool currentEnded_ = false;
    std::vector<Routine::Handle> all_;
    std::vector<Waiting> waiting_;
    std::vector<Waiting> ready_; // scratch, kept to avoid allocating each frame
    uint64_t seq_ = 0;
};

} // namespace platform
