/*
 * Carries calls from the game to the host implementation and messages from the host back to the
 * game. Calls, made directly or through a HostClass handle, end in the virtual invoke methods, and
 * a failed result becomes a log line and false. Messages wait in a locked queue until
 * deliverMessages hands them to objects by name. Handles reach the host through a small shared
 * Link, whose pointer is cleared when the host is destroyed.
 */
#include "platform/host/HostActivity.h"

#include "platform/core/SceneObject.h"

#include <iostream>

namespace platform {

std::string redLine(std::string_view text) {
    std::string s = "<color=red>";
    s += text;
    s += "</color>";
    return s;
}

// ---------------------------------------------------------------- messages

void HostMessageQueue::post(std::string object, std::string operation) {
    std::lock_guard lock(mutex_);
    queue_.push_back({std::move(object), std::move(operation)});
}

void HostMessageQueue::take(std::vector<HostMessage>& out) {
    // Old strings are freed before the lock is taken, and the swap then trades buffers, so a
    // posting thread waits only briefly.
    out.clear();
    std::lock_guard lock(mutex_);
    out.swap(queue_);
}

size_t HostMessageQueue::pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

// ---------------------------------------------------------------- classes

bool HostClass::callStatic(std::string_view method, const std::vector<std::string>& args,
                           const HostCaller& caller) const {
    // Holding the Link keeps that small record alive, not the host itself, so the host pointer
    // needs its own test.
    auto link = link_.lock();
    if (!link || !link->host) {
        std::cerr << "host: " << name_ << "." << method << " called after its host has gone\n";
        return false;
    }
    return link->host->callStatic(name_, method, args, caller);
}

void HostClass::log(std::string_view text) const {
    auto link = link_.lock();
    if (link && link->host)
        link->host->world().log().write(text);
    else
        std::cerr << text << "\n";
}

// ---------------------------------------------------------------- the host

HostActivity::HostActivity(World& world, HostConfig config)
    : world_(world), config_(std::move(config)), link_(std::make_shared<HostClass::Link>()) {
    link_->host = this;
}

// Cleared before the members go, so a handle that has the Link locked also sees that the host is
// gone.
HostActivity::~HostActivity() { link_->host = nullptr; }

void HostActivity::logFailure(std::string_view what, const std::string& error, const HostCaller& caller) {
    std::string line = "Error: host call " + std::string(what) + ": " + error;
    if (caller.component) {
        line += " in " + caller.component->typeName() + "." + (caller.operation ? caller.operation : "?");
        // The object's name is read only from a live component. The type name is read either way,
        // so the caller's pointer must still be valid.
        if (caller.component->alive()) line += " on \"" + caller.component->object().name() + "\"";
    } else if (caller.operation) {
        line += std::string(" in ") + caller.operation;
    }
    world_.log().write(redLine(line));
}

bool HostActivity::callActivity(std::string_view method, const HostCaller& caller) {
    HostCallResult r = invokeActivity(method);
    if (!r.ok) logFailure("\"" + std::string(method) + "\"", r.error, caller);
    return r.ok;
}

std::shared_ptr<HostClass> HostActivity::openClass(std::string_view className) {
    auto c = std::make_shared<HostClass>();
    c->name_ = std::string(className);
    // The answer is kept from the moment of opening. Calls through the handle don't consult it:
    // invokeStatic decides again each time.
    c->found_ = findClass(className);
    c->link_ = link_;
    return c;
}

bool HostActivity::callStatic(std::string_view className, std::string_view method,
                              const std::vector<std::string>& args, const HostCaller& caller) {
    HostCallResult r = invokeStatic(className, method, args);
    if (!r.ok) logFailure("\"" + std::string(className) + "." + std::string(method) + "\"", r.error, caller);
    return r.ok;
}

void HostActivity::deliverMessages() {
    // The whole batch is taken first, so no lock is held while game code runs. An operation may
    // post again, and that message waits for the next delivery. It must not call deliverMessages
    // itself, which would refill delivering_ under this loop.
    messages_.take(delivering_);
    for (const HostMessage& m : delivering_) {
        SceneObject* o = world_.find(m.object);
        if (!o) {
            world_.log().write(redLine("Error: host message \"" + m.operation + "\": no active object \"" + m.object + "\""));
            continue;
        }
        // Zero means that no component took the operation, which is logged without stopping the
        // remaining messages.
        if (world_.sendMessage(*o, m.operation) == 0)
            world_.log().write(
                redLine("Error: host message: nothing on \"" + m.object + "\" has the operation \"" + m.operation + "\""));
    }
    delivering_.clear();
}

} // namespace platform
