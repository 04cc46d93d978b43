#include "platform/core/DelayedCalls.h"

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

#include <algorithm>

namespace platform {

void DelayedCalls::schedule(Component& target, const MethodInfo& method, Micros due) {
    heap_.push_back({due, seq_++, &target, target.liveness(), &method, false});
    std::push_heap(heap_.begin(), heap_.end(), Later{});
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
}

// --- routines ---

void WaitSeconds::await_suspend(Routine::Handle h) const { h.promise().scheduler->waitSeconds(h, seconds); }
void NextFrame::await_suspend(Routine::Handle h) const { h.promise().scheduler->waitFrame(h); }

RoutineScheduler::~RoutineScheduler() { clear(); }

void RoutineScheduler::start(Component& owner, Routine r, const char* name) {
    Routine::Handle h = r.release();
    if (!h) return;
    h.promise().scheduler = this;
    h.promise().owner = &owner;
    h.promise().name = name;
    all_.push_back(h);
    resume(h);
}

void RoutineScheduler::waitSeconds(Routine::Handle h, float seconds) {
    Micros due = world_.clock().gameTime() + toMicros(seconds > 0 ? seconds : 0);
    waiting_.push_back({h, due, world_.clock().frame(), false, seq_++});
}

void RoutineScheduler::waitFrame(Routine::Handle h) {
    waiting_.push_back({h, 0, world_.clock().frame(), true, seq_++});
}

void RoutineScheduler::resume(Routine::Handle h) {
    Routine::Handle outer = std::exchange(current_, h);
    const bool outerEnded = std::exchange(currentEnded_, false);
    h.resume();
    current_ = outer;
    if (std::exchange(currentEnded_, outerEnded)) {
        // Ended from inside itself: now that it has suspended, it can go.
        std::erase_if(waiting_, [h](const Waiting& w) { return w.h == h; });
        h.destroy();
        return;
    }
    auto& p = h.promise();
    if (p.error) {
        std::exception_ptr err = std::exchange(p.error, nullptr);
        try {
            std::rethrow_exception(err);
        } catch (const std::exception& e) {
            world_.reportFailure(p.owner, p.name, e);
        } catch (...) {
        }
    }
    if (h.done()) finish(h);
}

void RoutineScheduler::finish(Routine::Handle h) {
    std::erase(all_, h);
    std::erase_if(waiting_, [h](const Waiting& w) { return w.h == h; });
    if (h == current_) {
        currentEnded_ = true;
        return;
    }
    h.destroy();
}

void RoutineScheduler::runDue(Micros now, int64_t frame) {
    if (waiting_.empty()) return;
    ready_.clear();
    // A wait never ends in the frame it began: seconds waits need game time to have passed
    // beyond the frame they were made in, frame waits a later frame.
    for (size_t i = 0; i < waiting_.size();) {
        const Waiting& w = waiting_[i];
        bool due = w.frame < frame && (w.byFrame || w.due <= now);
        if (due) {
            ready_.push_back(w);
            waiting_[i] = waiting_.back();
            waiting_.pop_back();
        } else {
            ++i;
        }
    }
    std::sort(ready_.begin(), ready_.end(), [](const Waiting& a, const Waiting& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    for (auto& w : ready_) {
        if (std::find(all_.begin(), all_.end(), w.h) == all_.end()) continue; // ended meanwhile
        resume(w.h);
    }
}

void RoutineScheduler::endAll(const Component& owner) {
    for (size_t i = 0; i < all_.size();) {
        Routine::Handle h = all_[i];
        if (h.promise().owner == &owner) {
            finish(h);
        } else {
            ++i;
        }
    }
}

size_t RoutineScheduler::runningFor(const Component& owner) const {
    size_t n = 0;
    for (auto h : all_)
        if (h.promise().owner == &owner) ++n;
    return n;
}

void RoutineScheduler::clear() {
    for (auto h : all_) h.destroy();
    all_.clear();
    waiting_.clear();
}

} // namespace platform
