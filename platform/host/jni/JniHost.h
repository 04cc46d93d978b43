// JniHost: the host activity reached through JNI, as on the phone. This is the code the
// Android build uses as it stands; desktop tests run it on a real JVM in the test process.
//
// - One JVM per process, never destroyed: on Android the one that loaded us (JniVm::adopt from
//   JNI_OnLoad); elsewhere created on first use with the options given to JniVm::configure.
// - Classes (the player class, the share plug-in, the message class) are resolved once and
//   kept as global references for the rest of the process.
// - Every call runs inside its own local frame: the activity and its class are local references
//   opened for the one call and released after it, also when it fails.
// - A pending Java exception is always cleared, and logged (red, with the method's name and the
//   calling script operation) as the failure of the call.
// - The host calls the game through the message class's static native
//   send(String object, String operation), registered when the JniHost starts; it may come on
//   any Java thread and lands in the message queue, delivered at the start of the next frame.
#pragma once
#include "platform/host/HostActivity.h"

#include <jni.h>

#include <string>
#include <vector>

namespace platform {

class JniVm {
public:
    // The JVM that loaded the game's library (Android).
    static void adopt(JavaVM* vm);
    // Options for a JVM created here ("-Djava.class.path=...", "-Xcheck:jni"); only before the
    // first env().
    static void configure(std::vector<std::string> options);
    // This thread's environment, attaching the thread (and creating the JVM) when needed.
    // Null, with `error` filled, when there is no JVM to be had.
    static JNIEnv* env(std::string* error = nullptr);
};

class JniHost final : public HostActivity {
public:
    JniHost(World& world, HostConfig config);
    ~JniHost() override;

    // The JVM was there and the message class took its native method.
    bool ready() const { return ready_; }

protected:
    HostCallResult invokeActivity(std::string_view method) override;
    HostCallResult invokeStatic(std::string_view className, std::string_view method,
                                const std::vector<std::string>& args) override;
    bool findClass(std::string_view className) override;

private:
    bool ready_ = false;
};

} // namespace platform
