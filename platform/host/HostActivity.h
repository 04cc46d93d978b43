// HostActivity: the game's way to the activity that hosts it and back. On a phone that is the
// Android activity (JniHost, through JNI); on the desktop it is DesktopActivity, which records
// every call and shows placeholders in the window.
//
// The whole interface, from the game's side (world.service<HostActivity>()):
//   callActivity("ShowInterAD", caller)       a method of the host activity, no arguments;
//   openClass("com.x.SharePlugin")            a host class by name; the handle lasts the run;
//   callStatic(cls, "share", {a, b, c}, ...)  a static method of that class, string arguments;
//   messages().post("Hud", "androidCallBack") the host's way back, from any thread: the message
//                                             is delivered on the main thread at the start of
//                                             the next frame, through the registry (every
//                                             component of the first active object of that
//                                             name that has the operation).
// A call that fails (no such class or method, an exception on the host side, no object for a
// message) never throws into the game: it is logged, in the bridge's red mark-up, with the
// name of what was called and, when given, the script operation that made the call.
#pragma once
#include "platform/core/World.h"
#include "platform/host/HostConfig.h"

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class HostActivity;

// The red colour mark-up of the bridge's log lines: "<color=red>text</color>".
std::string redLine(std::string_view text);

// Who asked, for the log line of a failed call: a script and its operation, or without a
// script a whole name ("Share.CallShare").
struct HostCaller {
    const Component* component = nullptr;
    const char* operation = nullptr;
};

// What a host implementation reports for one call.
struct HostCallResult {
    bool ok = true;
    std::string error; // when !ok: what went wrong, for the log
    static HostCallResult failed(std::string why) { return {false, std::move(why)}; }
};

// A message from the host to the game: an object by name and an operation by name.
struct HostMessage {
    std::string object;
    std::string operation;
};

// Locked queue of host messages. post() may be called from any thread; the main thread takes
// the whole queue at the start of a frame.
class HostMessageQueue {
public:
    void post(std::string object, std::string operation);
    // Swaps the pending messages into `out` (cleared first).
    void take(std::vector<HostMessage>& out);
    size_t pending() const;

private:
    mutable std::mutex mutex_;
    std::vector<HostMessage> queue_;
};

// A host class opened by name. The handle may outlive the host that opened it (class-wide
// values keep it across scene loads and tests make many engines): calls through a handle
// whose host is gone fail into stderr instead of touching freed memory.
class HostClass {
public:
    const std::string& name() const { return name_; }
    // The host found the class when it was opened.
    bool found() const { return found_; }
    // Calls the static method through the host that opened the class; see HostActivity::callStatic.
    bool callStatic(std::string_view method, const std::vector<std::string>& args, const HostCaller& caller = {}) const;
    // Writes to the log of the game the host serves (stderr when the host is gone).
    void log(std::string_view text) const;

private:
    friend class HostActivity;
    struct Link {
        HostActivity* host = nullptr;
    };
    std::string name_;
    bool found_ = false;
    std::weak_ptr<Link> link_;
};

class HostActivity : public Service {
public:
    HostActivity(World& world, HostConfig config);
    ~HostActivity() override;
    HostActivity(const HostActivity&) = delete;
    HostActivity& operator=(const HostActivity&) = delete;

    // A method of the host activity, by name, without arguments. False (after a red log line
    // naming the method and the caller) when it could not be called.
    bool callActivity(std::string_view method, const HostCaller& caller = {});
    // Opens a host class by name ("com.x.Share" or "com/x/Share"). Always a handle; found()
    // says whether the class is there.
    std::shared_ptr<HostClass> openClass(std::string_view className);
    // A static method of a named class with string arguments (its signature takes that many
    // strings and returns nothing).
    bool callStatic(std::string_view className, std::string_view method, const std::vector<std::string>& args,
                    const HostCaller& caller = {});

    HostMessageQueue& messages() { return messages_; }
    // Delivers the messages queued so far; the frame does this at its start.
    void deliverMessages();
    void frameStart() override { deliverMessages(); }

    World& world() { return world_; }
    const HostConfig& config() const { return config_; }
    void setConfig(HostConfig c) { config_ = std::move(c); }

protected:
    // What a host implements. Each returns what happened; the base logs failures.
    virtual HostCallResult invokeActivity(std::string_view method) = 0;
    virtual HostCallResult invokeStatic(std::string_view className, std::string_view method,
                                        const std::vector<std::string>& args) = 0;
    virtual bool findClass(std::string_view className) = 0;

    void logFailure(std::string_view what, const std::string& error, const HostCaller& caller);

private:
    World& world_;
    HostConfig config_;
    HostMessageQueue messages_;
    std::shared_ptr<HostClass::Link> link_;
    std::vector<HostMessage> delivering_; // kept to avoid allocating each frame
};

} // namespace platform
