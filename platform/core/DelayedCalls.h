// Delayed calls by name and resumable routines, both ordered by due time so that a frame with
// thousands pending but not due costs a peek, not a scan.
#pragma once
#include "platform/core/Clock.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

#include <exception>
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
    // Entries held, cancelled ones and those of destroyed objects included: they wait for their
    // due time, but never pile up past about twice the live ones.
    size_t stored() const { return heap_.size(); }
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
    // Drops cancelled entries and those of destroyed objects (a timer cancelled and set again
    // every frame, far-off calls of short-lived objects, a long pause that stops game time).
    void compact();

    static constexpr size_t kCompactFirst = 64;
    std::vector<Entry> heap_;
    uint64_t seq_ = 0;
    size_t dead_ = 0;
    size_t compactAt_ = kCompactFirst; // the size at which the next schedule compacts
};

// Routines in constant time each: a started routine takes a slot (reused once it ends) and is
// linked into its owner's list, so ending one, or all of an owner's, never scans the others.
// Second waits of the same length made one after the other end in the order they were made,
// so each length a script uses often ("aim for half a second", started by every rifleman
// every frame) gets a queue of its own: a wait joins at the back and leaves from the front,
// and a frame reads only the waits that end in it. Waits of other lengths sit in a heap by due
// time, frame waits in a list. A wait whose routine ended meanwhile is recognised by its
// slot's generation and dropped when it comes up.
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
    void endAll(Component& owner);
    void clear();
    size_t running() const { return running_; }
    size_t runningFor(const Component& owner) const;
    World& world() { return world_; }

private:
    static constexpr uint32_t kNone = UINT32_MAX;
    enum class Wait : uint8_t { None, Frame, Timed };
    struct Slot {
        Routine::Handle h;      // null while the slot is free
        Component* owner = nullptr;
        uint32_t gen = 0;       // bumped when the routine ends: older waits for the slot are stale
        uint32_t prev = kNone;  // the owner's list, or the free list (next only)
        uint32_t next = kNone;
        Wait wait = Wait::None; // the kind of its live wait entry, if any
    };
    struct Waiting {
        Micros due;    // seconds waits; 0 for frame waits
        uint64_t seq;  // order of the waits, for ties
        int64_t frame; // the frame the wait began in: it never ends in that frame
        uint32_t slot, gen;
        Wait kind;
        Micros length; // seconds waits: how long it is
    };
    struct Later {
        bool operator()(const Waiting& a, const Waiting& b) const {
            return a.due != b.due ? a.due > b.due : a.seq > b.seq;
        }
    };
    void resume(Routine::Handle h);
    void finish(uint32_t slot);
    void release(uint32_t slot);
    bool current(const Waiting& w) const { return slots_[w.slot].gen == w.gen && slots_[w.slot].h; }
    // Seconds waits of one length, oldest first: a vector read from `head`, its front
    // closed up once half of it has been read, so that it keeps its storage.
    struct Lane {
        Micros length = 0;
        std::vector<Waiting> waits;
        size_t head = 0;
        bool empty() const { return head == waits.size(); }
        const Waiting& front() const { return waits[head]; }
        void pop();
    };
    static constexpr size_t kLanes = 8;
    void addWait(Routine::Handle h, Micros due, Wait kind, Micros length = 0);
    void addTimed(const Waiting& w);
    // The seconds wait to resume next of the heap and the lanes, if any may end now.
    const Waiting* nextTimed(Micros now, int64_t frame, Lane*& from);
    void dropStaleWaits();
    static constexpr size_t kSlotAhead = 8, kFrameAhead = 4;
    // Lines of the owner read ahead of a resume, from the line it starts in (every component
    // is more than one line).
    static constexpr unsigned kAheadLines = 2;
    void readAhead(const Lane& lane);

    World& world_;
    // The routine being resumed: ending it (its object destroyed at once from inside it) must
    // not free its frame under its own feet, so that waits until it has suspended.
    Routine::Handle current_;
    bool currentEnded_ = false;
    // What the routine being resumed threw out of its body, until its resume reports it.
    std::exception_ptr failure_;
    friend struct Routine::promise_type;
    friend struct WaitSeconds;
    friend struct NextFrame;
    // The scheduler resuming a routine on this thread now, which the routine's waits and
    // failure go to.
    static thread_local RoutineScheduler* resuming_;
    std::vector<Slot> slots_;
    uint32_t freeSlots_ = kNone;
    size_t running_ = 0;
    std::vector<Waiting> timed_;     // heap, soonest first: lengths without a lane
    Lane lanes_[kLanes];
    size_t inLanes_ = 0;             // seconds waits in the lanes
    std::vector<Waiting> frames_;    // frame waits in the order they were made
    std::vector<Waiting> deferred_;  // waits made while runDue runs: they join afterwards
    std::vector<Waiting> held_;      // scratch: due, but made in this very frame
    std::vector<Waiting> ready_;     // scratch: frame waits that are over
    size_t stale_ = 0;               // seconds waits (heap and lanes) whose routine has ended
    bool inRunDue_ = false;
    uint64_t seq_ = 0;
};

} // namespace platform
