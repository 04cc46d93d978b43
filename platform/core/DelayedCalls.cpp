#include "platform/core/DelayedCalls.h"

#include "platform/core/BlockStore.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

#include <algorithm>
#include <new>

namespace platform {

void DelayedCalls::schedule(Component& target, const MethodInfo& method, Micros due) {
    if (heap_.size() >= compactAt_) compact();
    heap_.push_back({due, seq_++, &target, target.liveness(), &method, false});
    std::push_heap(heap_.begin(), heap_.end(), Later{});
}

void DelayedCalls::compact() {
    // The heap order is by (due, seq), which the survivors keep; amortised O(1) a schedule, as
    // the next compaction waits until the heap has doubled again.
    std::erase_if(heap_, [](const Entry& e) { return e.canceled || !e.life->alive; });
    std::make_heap(heap_.begin(), heap_.end(), Later{});
    dead_ = 0;
    compactAt_ = std::max(kCompactFirst, 2 * heap_.size());
}

size_t DelayedCalls::cancel(const Component& target, std::string_view method) {
    size_t n = 0;
    for (auto& e : heap_)
        if (!e.canceled && e.target == &target && (method.empty() || method == e.method->name)) {
            e.canceled = true;
            ++dead_;
            ++n;
        }
    return n;
}

size_t DelayedCalls::pendingFor(const Component& target, std::string_view method) const {
    size_t n = 0;
    for (auto& e : heap_)
        if (!e.canceled && e.target == &target && e.life->alive && (method.empty() || method == e.method->name)) ++n;
    return n;
}

void DelayedCalls::runDue(World& world, Micros now) {
    const uint64_t limit = seq_; // calls scheduled while running wait for the next frame
    while (!heap_.empty() && heap_.front().due <= now) {
        if (heap_.front().seq >= limit) {
            // Newer than this run; everything behind it in the heap is due too but may be older.
            // Pull it aside, run the rest, then put it back.
            std::vector<Entry> later;
            while (!heap_.empty() && heap_.front().due <= now) {
                std::pop_heap(heap_.begin(), heap_.end(), Later{});
                Entry e = std::move(heap_.back());
                heap_.pop_back();
                if (e.seq >= limit) {
                    later.push_back(std::move(e));
                    continue;
                }
                if (e.canceled) {
                    --dead_;
                    continue;
                }
                if (!e.life->alive) continue;
                Component* t = e.target;
                const MethodInfo* m = e.method;
                world.guarded(t, m->name, [&] { m->call(*t); });
            }
            for (auto& e : later) {
                heap_.push_back(std::move(e));
                std::push_heap(heap_.begin(), heap_.end(), Later{});
            }
            return;
        }
        std::pop_heap(heap_.begin(), heap_.end(), Later{});
        Entry e = std::move(heap_.back());
        heap_.pop_back();
        if (e.canceled) {
            --dead_;
            continue;
        }
        if (!e.life->alive) continue;
        world.guarded(e.target, e.method->name, [&] { e.method->call(*e.target); });
    }
}

void DelayedCalls::clear() {
    heap_.clear();
    dead_ = 0;
    compactAt_ = kCompactFirst;
}

// --- routines ---

namespace {

// Free routine frames by size, in steps of 64 bytes up to 4 KiB; bigger ones use the heap.
// All game logic runs on the main thread, but worlds in tests may run on others: one set of
// lists per thread. They are never given back (a level's worth of frames is small). New ones
// come from the block store's large pages: a crowd under fire keeps tens of thousands
// waiting at once, each resumed half a second on, which on ordinary pages would cost a miss
// of the address cache nearly every time.
// Frames start on a cache line, so one of up to 64 bytes is one line, not two. A frame is
// taken from the front of its list and given back to the front (the most recent first), and
// when one is taken the next one is asked of the memory, so that the next routine started
// (another rifleman's, a moment later) finds its frame in the cache.
constexpr std::size_t kFrameStep = 64, kFrameClasses = 64;
struct FreeFrame {
    FreeFrame* next;
};
thread_local FreeFrame* freeFrames[kFrameClasses] = {};

std::size_t frameClass(std::size_t size) { return (size + kFrameStep - 1) / kFrameStep - 1; }

} // namespace

void* allocateRoutineFrame(std::size_t size) {
    const std::size_t c = frameClass(size);
    if (c >= kFrameClasses) return ::operator new(size);
    if (FreeFrame* f = freeFrames[c]) {
        freeFrames[c] = f->next;
        if (const char* next = reinterpret_cast<const char*>(f->next))
            for (std::size_t l = 0; l <= c && l < 4; ++l) __builtin_prefetch(next + l * kFrameStep, 1);
        return f;
    }
    return blocks::take((c + 1) * kFrameStep);
}

void freeRoutineFrame(void* p, std::size_t size) noexcept {
    const std::size_t c = frameClass(size);
    if (c >= kFrameClasses) {
        ::operator delete(p);
        return;
    }
    auto* f = static_cast<FreeFrame*>(p);
    f->next = freeFrames[c];
    freeFrames[c] = f;
}

thread_local RoutineScheduler* RoutineScheduler::resuming_ = nullptr;

void Routine::promise_type::unhandled_exception() { RoutineScheduler::resuming_->failure_ = std::current_exception(); }

void WaitSeconds::await_suspend(Routine::Handle h) const { RoutineScheduler::resuming_->waitSeconds(h, seconds); }
void NextFrame::await_suspend(Routine::Handle h) const { RoutineScheduler::resuming_->waitFrame(h); }

RoutineScheduler::~RoutineScheduler() { clear(); }

void RoutineScheduler::start(Component& owner, Routine r, const char* name) {
    Routine::Handle h = r.release();
    if (!h) return;
    uint32_t i = freeSlots_;
    if (i != kNone) {
        freeSlots_ = slots_[i].next;
        if (freeSlots_ != kNone) __builtin_prefetch(&slots_[freeSlots_], 1); // the next start's
    } else {
        i = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[i];
    s.h = h;
    s.owner = &owner;
    s.wait = Wait::None;
    s.prev = kNone;
    s.next = owner.firstRoutine_;
    if (s.next != kNone) slots_[s.next].prev = i;
    owner.firstRoutine_ = i;
    ++running_;
    h.promise().name = name;
    h.promise().slot = i;
    resume(h);
}

void RoutineScheduler::addWait(Routine::Handle h, Micros due, Wait kind, Micros length) {
    const uint32_t i = h.promise().slot;
    Slot& s = slots_[i];
    s.wait = kind;
    const Waiting w{due, seq_++, world_.clock().frame(), i, s.gen, kind, length};
    if (inRunDue_) {
        deferred_.push_back(w);
    } else if (kind == Wait::Frame) {
        frames_.push_back(w);
    } else {
        addTimed(w);
    }
}

void RoutineScheduler::Lane::pop() {
    if (++head == waits.size()) {
        waits.clear();
        head = 0;
    } else if (head >= 64 && 2 * head >= waits.size()) {
        waits.erase(waits.begin(), waits.begin() + static_cast<std::ptrdiff_t>(head));
        head = 0;
    }
}

void RoutineScheduler::addTimed(const Waiting& w) {
    Lane* spare = nullptr;
    for (Lane& l : lanes_) {
        if (l.empty()) {
            if (!spare) spare = &l;
            continue;
        }
        if (l.length != w.length) continue;
        if (w.due >= l.waits.back().due) {
            l.waits.push_back(w);
            ++inLanes_;
            return;
        }
        spare = nullptr; // game time went back: this one cannot queue behind the others
        break;
    }
    if (spare) {
        spare->length = w.length;
        spare->waits.push_back(w);
        ++inLanes_;
        return;
    }
    timed_.push_back(w);
    std::push_heap(timed_.begin(), timed_.end(), Later{});
}

void RoutineScheduler::waitSeconds(Routine::Handle h, float seconds) {
    const Micros length = toMicros(seconds > 0 ? seconds : 0);
    addWait(h, world_.clock().gameTime() + length, Wait::Timed, length);
}

void RoutineScheduler::waitFrame(Routine::Handle h) { addWait(h, 0, Wait::Frame); }

void RoutineScheduler::resume(Routine::Handle h) {
    Routine::Handle outer = std::exchange(current_, h);
    const bool outerEnded = std::exchange(currentEnded_, false);
    RoutineScheduler* outerScheduler = std::exchange(resuming_, this);
    h.resume();
    resuming_ = outerScheduler;
    current_ = outer;
    // Its own failure: one it started and ran in turn has reported its own by now.
    std::exception_ptr err = std::exchange(failure_, nullptr);
    if (std::exchange(currentEnded_, outerEnded)) {
        // Ended from inside itself: now that it has suspended, it can go.
        release(h.promise().slot);
        h.destroy();
        return;
    }
    auto& p = h.promise();
    if (err) {
        try {
            std::rethrow_exception(err);
        } catch (const std::exception& e) {
            world_.reportFailure(slots_[p.slot].owner, p.name, e);
        } catch (...) {
        }
    }
    if (h.done()) finish(p.slot);
}

void RoutineScheduler::finish(uint32_t i) {
    Slot& s = slots_[i];
    const Routine::Handle h = s.h;
    if (s.prev != kNone) slots_[s.prev].next = s.next;
    else s.owner->firstRoutine_ = s.next;
    if (s.next != kNone) slots_[s.next].prev = s.prev;
    s.owner = nullptr;
    s.prev = s.next = kNone;
    --running_;
    if (h == current_) {
        // Its frame is running: the slot and the frame go once it has suspended (see resume).
        currentEnded_ = true;
        return;
    }
    release(i);
    h.destroy(); // last: its locals' destructors may start routines and move the slots
}

void RoutineScheduler::release(uint32_t i) {
    Slot& s = slots_[i];
    if (s.wait == Wait::Timed) ++stale_; // its entry stays in the heap until it comes up
    s.wait = Wait::None;
    s.h = {};
    ++s.gen;
    s.next = freeSlots_;
    freeSlots_ = i;
}

void RoutineScheduler::dropStaleWaits() {
    auto ended = [this](const Waiting& w) { return !current(w); };
    std::erase_if(timed_, ended);
    std::make_heap(timed_.begin(), timed_.end(), Later{});
    inLanes_ = 0;
    for (Lane& l : lanes_) {
        l.waits.erase(l.waits.begin(), l.waits.begin() + static_cast<std::ptrdiff_t>(l.head));
        l.head = 0;
        std::erase_if(l.waits, ended);
        inLanes_ += l.waits.size();
    }
    stale_ = 0;
}

const RoutineScheduler::Waiting* RoutineScheduler::nextTimed(Micros now, int64_t frame, Lane*& from) {
    // The heap's soonest wait that may end now; those made in this frame step aside.
    while (!timed_.empty() && timed_.front().due <= now &&
           (timed_.front().frame >= frame || !current(timed_.front()))) {
        std::pop_heap(timed_.begin(), timed_.end(), Later{});
        if (current(timed_.back())) held_.push_back(timed_.back());
        else --stale_;
        timed_.pop_back();
    }
    const Waiting* best = !timed_.empty() && timed_.front().due <= now ? &timed_.front() : nullptr;
    from = nullptr;
    for (Lane& l : lanes_) {
        while (!l.empty() && !current(l.front())) {
            l.pop();
            --inLanes_;
            --stale_;
        }
        // A lane is in the order made: once its front was made in this frame, so was the rest.
        if (l.empty() || l.front().due > now || l.front().frame >= frame) continue;
        if (!best || Later{}(*best, l.front())) {
            best = &l.front();
            from = &l;
        }
    }
    return best;
}

void RoutineScheduler::readAhead(const Lane& lane) {
    // A lane ends its waits in the order they were made: those a few places on are the next
    // to resume. Their slots first, then (once the slot is in the cache) what resuming reads:
    // the routine's frame, its owner and the owner's list around it.
    const size_t n = lane.waits.size();
    if (lane.head + kSlotAhead < n) {
        const char* s = reinterpret_cast<const char*>(&slots_[lane.waits[lane.head + kSlotAhead].slot]);
        __builtin_prefetch(s);
        __builtin_prefetch(s + sizeof(Slot) - 1);
    }
    if (lane.head + kFrameAhead >= n) return;
    const Waiting& w = lane.waits[lane.head + kFrameAhead];
    const Slot& s = slots_[w.slot];
    if (s.gen != w.gen || !s.h) return;
    // The frame's first line: all of a small routine's (a rifleman's attack), and the start of
    // a bigger one's. The next line is most often another routine's frame.
    __builtin_prefetch(s.h.address());
    const char* o = reinterpret_cast<const char*>(reinterpret_cast<uintptr_t>(s.owner) & ~uintptr_t{63});
    for (unsigned l = 0; l < kAheadLines; ++l) __builtin_prefetch(o + 64 * l);
    if (s.prev != kNone) __builtin_prefetch(&slots_[s.prev], 1);
    if (s.next != kNone) __builtin_prefetch(&slots_[s.next], 1);
}

void RoutineScheduler::runDue(Micros now, int64_t frame) {
    if (timed_.empty() && inLanes_ == 0 && frames_.empty()) return;
    // A wait never ends in the frame it began: seconds waits need game time to have passed
    // beyond the frame they were made in, frame waits a later frame. Waits made while this
    // runs wait for the next run. Frame waits (due 0) and seconds waits go in the order of
    // (due time, order made).
    inRunDue_ = true;
    ready_.clear();
    size_t kept = 0;
    for (const Waiting& w : frames_) {
        if (w.frame < frame) ready_.push_back(w);
        else frames_[kept++] = w;
    }
    frames_.resize(kept);
    held_.clear();
    size_t next = 0;
    for (;;) {
        Lane* lane = nullptr;
        const Waiting* timed = nextTimed(now, frame, lane);
        const bool frameDue = next < ready_.size();
        if (!timed && !frameDue) break;
        Waiting w;
        if (frameDue && (!timed || Later{}(*timed, ready_[next]))) {
            w = ready_[next++];
        } else if (lane) {
            w = *timed;
            lane->pop();
            --inLanes_;
            readAhead(*lane);
        } else {
            std::pop_heap(timed_.begin(), timed_.end(), Later{});
            w = timed_.back();
            timed_.pop_back();
        }
        if (!current(w)) continue; // ended meanwhile
        slots_[w.slot].wait = Wait::None;
        resume(slots_[w.slot].h);
    }
    inRunDue_ = false;
    for (const Waiting& w : held_) {
        timed_.push_back(w);
        std::push_heap(timed_.begin(), timed_.end(), Later{});
    }
    for (const Waiting& w : deferred_) {
        if (!current(w)) continue;
        if (w.kind == Wait::Frame) frames_.push_back(w);
        else addTimed(w);
    }
    deferred_.clear();
    if (stale_ > 64 && stale_ > (timed_.size() + inLanes_) / 2) dropStaleWaits();
}

void RoutineScheduler::endAll(Component& owner) {
    uint32_t i = owner.firstRoutine_;
    if (i == kNone) return;
    // In the order they were started: from the oldest, at the end of the owner's list.
    while (slots_[i].next != kNone) i = slots_[i].next;
    while (i != kNone) {
        const uint32_t prev = slots_[i].prev;
        finish(i);
        i = prev;
    }
}

size_t RoutineScheduler::runningFor(const Component& owner) const {
    size_t n = 0;
    for (uint32_t i = owner.firstRoutine_; i != kNone; i = slots_[i].next) ++n;
    return n;
}

void RoutineScheduler::clear() {
    // The owners are still there (the World clears routines before its objects).
    for (Slot& s : slots_)
        if (s.h) {
            if (s.owner) s.owner->firstRoutine_ = kNone;
            s.h.destroy();
        }
    slots_.clear();
    freeSlots_ = kNone;
    running_ = 0;
    timed_.clear();
    for (Lane& l : lanes_) {
        l.waits.clear();
        l.head = 0;
    }
    inLanes_ = 0;
    frames_.clear();
    deferred_.clear();
    stale_ = 0;
}

} // namespace platform
