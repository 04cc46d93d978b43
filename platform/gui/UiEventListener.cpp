/*
 * Keeps handlers in one list in the order they were added and calls those of the kind asked for
 * through world().guarded(). An entry is added with one of its three function slots filled, and
 * the loops skip it when their own slot is empty.
 */
#include "platform/gui/UiEventListener.h"

#include "platform/core/World.h"

namespace platform {

UiEventListener::Handle UiEventListener::addClick(std::function<void()> fn) {
    handlers_.push_back({next_, std::move(fn), {}, {}});
    return next_++;
}

UiEventListener::Handle UiEventListener::addPress(std::function<void(bool)> fn) {
    handlers_.push_back({next_, {}, std::move(fn), {}});
    return next_++;
}

UiEventListener::Handle UiEventListener::addChange(std::function<void(float)> fn) {
    handlers_.push_back({next_, {}, {}, std::move(fn)});
    return next_++;
}

void UiEventListener::remove(Handle h) {
    // Goes by id, not position, so a handle stays good as others are removed; an unknown one
    // removes nothing.
    std::erase_if(handlers_, [h](const Handler& x) { return x.id == h; });
}

void UiEventListener::removeFromObject() {
    // The flag ends a loop that is running now, even when its handler adds another one after this
    // call.
    removed_ = true;
    handlers_.clear();
    world().destroy(*this);
}

void UiEventListener::onDestroy() {
    removed_ = true;
    handlers_.clear();
}

// A handler may add or remove handlers: index loops, and each handler is copied before it runs.
void UiEventListener::click() {
    for (size_t i = 0; i < handlers_.size() && !removed_; ++i)
        if (auto fn = handlers_[i].click) world().guarded(this, "click", fn);
}

void UiEventListener::press(bool down) {
    for (size_t i = 0; i < handlers_.size() && !removed_; ++i)
        if (auto fn = handlers_[i].press) world().guarded(this, "press", [&] { fn(down); });
}

void UiEventListener::change(float value) {
    for (size_t i = 0; i < handlers_.size() && !removed_; ++i)
        if (auto fn = handlers_[i].change) world().guarded(this, "change", [&] { fn(value); });
}

} // namespace platform
