/*
 * Bridges C++ and Java in both directions over one process-wide VmState guarded by a mutex.
 * Outgoing calls get this thread's JNIEnv from JniVm::env(), look up a cached global class, open a
 * LocalFrame, and turn a missing member or a thrown exception into a failed HostCallResult.
 * Incoming messages enter through nativeSend, which posts them to the queue of the host currently
 * registered in the state. adopt() or configure() has to run before the first env(), because that
 * call settles whether there is a JVM.
 */
#include "platform/host/jni/JniHost.h"

#include <cstring>
#include <iostream>
#include <map>
#include <mutex>

namespace platform {

// ---------------------------------------------------------------- the process's JVM

namespace {

// The JVM and what is resolved in it live as long as the process: a JVM cannot be created a
// second time in one process, so nothing here is ever torn down.
struct VmState {
    // Guards the fields below. It is not recursive, and nativeSend takes it too, so globalClass
    // lets go of it before calling FindClass.
    std::mutex mutex;
    JavaVM* vm = nullptr;
    // Set by the first attempt to get a JVM, or by adopt(). A failed creation is therefore not
    // repeated: later env() calls hand out the stored error.
    bool tried = false;
    std::string error;
    std::vector<std::string> options;
    std::map<std::string, jclass, std::less<>> classes; // JNI name -> global reference
    JniHost* host = nullptr;                             // where messages from Java go
};

// The heap object is left alive on purpose, and the static pointer makes its first creation
// thread-safe.
VmState& state() {
    static VmState* s = new VmState; // never destroyed: Java threads may call in during exit
    return *s;
}

// UTF-8 to the UTF-16 of a Java string (NewStringUTF wants modified UTF-8, which four-byte
// characters are not). Bad bytes become U+FFFD.
std::u16string toUtf16(std::string_view s) {
    // Each lead byte picks a length n and a code point; the default is U+FFFD with n = 1, so a
    // stray or cut-off byte costs one replacement and decoding goes on. For example C3 A9 gives (3
    // << 6) | 0x29 = 0xE9.
    std::u16string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        uint32_t cp = 0xFFFD;
        size_t n = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c >> 5) == 0x6 && i + 1 < s.size()) {
            cp = ((c & 0x1Fu) << 6) | (s[i + 1] & 0x3Fu), n = 2;
        } else if ((c >> 4) == 0xE && i + 2 < s.size()) {
            cp = ((c & 0x0Fu) << 12) | ((s[i + 1] & 0x3Fu) << 6) | (s[i + 2] & 0x3Fu), n = 3;
        } else if ((c >> 3) == 0x1E && i + 3 < s.size()) {
            cp = ((c & 0x07u) << 18) | ((s[i + 1] & 0x3Fu) << 12) | ((s[i + 2] & 0x3Fu) << 6) | (s[i + 3] & 0x3Fu),
            n = 4;
        }
        // A byte that is not a continuation (10xxxxxx) ends the sequence early. Setting n = k
        // resumes at that byte instead of swallowing it: E2 82 41 becomes U+FFFD followed by "A".
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) cp = 0xFFFD, n = k;
        // Code points beyond 16 bits need a surrogate pair. U+1F600 less 0x10000 is 0xF600; its
        // upper part 0x3D gives D83D and its lower ten bits 0x200 give DE00.
        if (cp >= 0x10000 && cp <= 0x10FFFF) {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
        i += n;
    }
    return out;
}

// A null Java string reads as empty. The characters are copied before the release, since the
// pointer is not valid after it.
std::string fromJava(JNIEnv* env, jstring s) {
    if (!s) return {};
    const char* chars = env->GetStringUTFChars(s, nullptr);
    if (!chars) return {};
    std::string out(chars);
    env->ReleaseStringUTFChars(s, chars);
    return out;
}

// Clears a pending exception and says what it was ("java.lang.IllegalStateException: why").
std::string takeException(JNIEnv* env) {
    jthrowable t = env->ExceptionOccurred();
    if (!t) return {};
    // The exception must be cleared before the lookups below, as JNI allows very few calls while
    // one is pending. The reference in t keeps the throwable reachable.
    env->ExceptionClear();
    std::string what = "a Java exception";
    jclass throwable = env->FindClass("java/lang/Throwable");
    if (throwable) {
        jmethodID toString = env->GetMethodID(throwable, "toString", "()Ljava/lang/String;");
        if (toString) {
            auto s = static_cast<jstring>(env->CallObjectMethod(t, toString));
            // toString() is Java code and may throw itself; the general wording in `what` then
            // stands.
            if (env->ExceptionCheck())
                env->ExceptionClear();
            else
                what = fromJava(env, s);
            if (s) env->DeleteLocalRef(s);
        }
        env->DeleteLocalRef(throwable);
    }
    // A failed FindClass or GetMethodID above leaves an exception of its own, which must not leak
    // into the caller's next JNI call.
    if (env->ExceptionCheck()) env->ExceptionClear();
    env->DeleteLocalRef(t);
    return what;
}

// A class by its JNI name, resolved once; null (exception cleared) when it is not there.
jclass globalClass(JNIEnv* env, const std::string& jniName, std::string* error) {
    // Looks in the cache under the lock, resolves without it, then stores under the lock again.
    // Class loading can run Java code, and that code may call back into nativeSend, which would
    // deadlock if the mutex were still held. Failures are not cached, so a missing class is looked
    // up again next time.
    VmState& s = state();
    {
        std::lock_guard lock(s.mutex);
        auto it = s.classes.find(jniName);
        if (it != s.classes.end()) return it->second;
    }
    jclass local = env->FindClass(jniName.c_str());
    if (!local) {
        std::string why = takeException(env);
        if (error) *error = "no class \"" + jniName + "\" (" + why + ")";
        return nullptr;
    }
    // A local reference dies with its frame or native call and is bound to one thread; the global
    // one can be cached and used from all threads.
    auto global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    std::lock_guard lock(s.mutex);
    auto [it, added] = s.classes.emplace(jniName, global);
    if (!added) env->DeleteGlobalRef(global); // another thread was first
    return it->second;
}

// Opens a local frame for one call and pops it on the way out, whatever happens.
class LocalFrame {
public:
    // A failed push leaves an OutOfMemoryError pending, so it is cleared here. Callers must check
    // ok() before making references.
    explicit LocalFrame(JNIEnv* env, jint capacity = 16) : env_(env), ok_(env->PushLocalFrame(capacity) == 0) {
        if (!ok_) takeException(env);
    }
    ~LocalFrame() {
        // Popped only if the push succeeded, otherwise the caller's own frame would be closed.
        // Null means that no reference is carried out of the frame.
        if (ok_) env_->PopLocalFrame(nullptr);
    }
    bool ok() const { return ok_; }

private:
    JNIEnv* env_;
    bool ok_;
};

// Called by Java on the sending thread. The strings are converted before locking, and the lock is
// held across post() because ~JniHost takes the same mutex: the host cannot go away between the
// check and the post.
void JNICALL nativeSend(JNIEnv* env, jclass, jstring object, jstring operation) {
    std::string o = fromJava(env, object), op = fromJava(env, operation);
    VmState& s = state();
    std::lock_guard lock(s.mutex);
    if (s.host)
        s.host->messages().post(std::move(o), std::move(op));
    else
        std::cerr << "host: message " << op << " for \"" << o << "\" arrived with no game to take it\n";
}

} // namespace

// Marking the JVM as tried together with setting it keeps env() from ever attempting to create a
// second one.
void JniVm::adopt(JavaVM* vm) {
    std::lock_guard lock(state().mutex);
    state().vm = vm;
    state().tried = true;
}

// The strings are stored here because the JVM options only point into them. They are read once,
// when env() creates the JVM, so a later call has no effect.
void JniVm::configure(std::vector<std::string> options) {
    std::lock_guard lock(state().mutex);
    state().options = std::move(options);
}

JNIEnv* JniVm::env(std::string* error) {
    // Works in three steps: settle the JVM once under the lock, return the environment if this
    // thread is already attached, and otherwise attach it. The last two run without the lock on a
    // copy of the pointer.
    VmState& s = state();
    JavaVM* vm = nullptr;
    {
        std::lock_guard lock(s.mutex);
        if (!s.vm && !s.tried) {
            s.tried = true;
#ifdef __ANDROID__
            s.error = "no JVM was handed to the game (JniVm::adopt)";
#else
            std::vector<JavaVMOption> opts(s.options.size());
            for (size_t i = 0; i < opts.size(); ++i) {
                // Points into s.options without copying; the lock held here keeps configure() from
                // replacing the strings during creation.
                opts[i].optionString = s.options[i].data();
                opts[i].extraInfo = nullptr;
            }
            JavaVMInitArgs args{};
            args.version = JNI_VERSION_1_8;
            args.nOptions = static_cast<jint>(opts.size());
            args.options = opts.data();
            // An option the JVM does not know makes creation fail with an error instead of being
            // skipped silently.
            args.ignoreUnrecognized = JNI_FALSE;
            JNIEnv* first = nullptr;
            // Creation also attaches the calling thread, so GetEnv below succeeds for it and no
            // Detach is set up there.
            jint rc = JNI_CreateJavaVM(&s.vm, reinterpret_cast<void**>(&first), &args);
            if (rc != JNI_OK) {
                s.vm = nullptr;
                s.error = "the JVM could not be created (JNI error " + std::to_string(rc) + ")";
            }
#endif
        }
        vm = s.vm;
        if (!vm && error) *error = s.error.empty() ? "no JVM" : s.error;
    }
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    // Java's own threads return here as well, so they are not detached by us; detaching a thread
    // that has Java frames on its stack is not allowed.
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_OK) return env;
    // A thread of ours that has not been here yet: attached now, detached when it ends.
    struct Detach {
        JavaVM* vm = nullptr;
        ~Detach() {
            if (vm) vm->DetachCurrentThread();
        }
    };
    // One per thread; its destructor runs when the thread ends, which a JVM needs from native
    // threads it did not start.
    static thread_local Detach detach;
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) {
        if (error) *error = "this thread could not attach to the JVM";
        return nullptr;
    }
    // Set only after a successful attach, so a thread that failed to attach does not try to
    // detach.
    detach.vm = vm;
    return env;
}

// ---------------------------------------------------------------- the host

JniHost::JniHost(World& world, HostConfig config) : HostActivity(world, std::move(config)) {
    // Failures here are logged and leave ready_ false instead of throwing. Calls towards Java do
    // not test ready_; they resolve what they need on their own.
    std::string error;
    JNIEnv* env = JniVm::env(&error);
    if (!env) {
        world.log().write(redLine("Error: host: " + error));
        return;
    }
    jclass messages = globalClass(env, jniClassName(this->config().messageClass), &error);
    if (!messages) {
        world.log().write(redLine("Error: host: messages from the host cannot reach the game: " + error));
        return;
    }
    // The signature must match nativeSend after its first two parameters: two Strings in, nothing
    // out. The casts are there because JNINativeMethod has non-const char pointers.
    static const JNINativeMethod send = {const_cast<char*>("send"),
                                         const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;)V"),
                                         reinterpret_cast<void*>(&nativeSend)};
    // Fails when the message class declares no matching native method; the exception this raises
    // supplies the text of the log line.
    if (env->RegisterNatives(messages, &send, 1) != JNI_OK) {
        world.log().write(redLine("Error: host: " + this->config().messageClass + ".send: " + takeException(env)));
        return;
    }
    std::lock_guard lock(state().mutex);
    // Published last, once the native method is bound. If several hosts exist, the one constructed
    // last receives the messages.
    state().host = this;
    ready_ = true;
}

JniHost::~JniHost() {
    std::lock_guard lock(state().mutex);
    // A newer host may have taken the slot already and must keep it.
    if (state().host == this) state().host = nullptr;
}

bool JniHost::findClass(std::string_view className) {
    // An absent JVM, an unusable name and a missing class all answer false. A class that is found
    // stays cached, so a later call to it skips the lookup.
    JNIEnv* env = JniVm::env();
    const std::string name = jniClassName(className);
    return env && !name.empty() && globalClass(env, name, nullptr);
}

HostCallResult JniHost::invokeActivity(std::string_view method) {
    std::string error;
    JNIEnv* env = JniVm::env(&error);
    if (!env) return HostCallResult::failed(error);
    jclass player = globalClass(env, jniClassName(config().playerClass), &error);
    if (!player) return HostCallResult::failed(error);
    // Opened after the class lookup, since the class is a global reference. Every return below
    // then releases the activity, its class and whatever else was made.
    LocalFrame frame(env);
    if (!frame.ok()) return HostCallResult::failed("out of local references");

    jfieldID field = env->GetStaticFieldID(player, config().activityField.c_str(), "Landroid/app/Activity;");
    if (!field) return HostCallResult::failed("no activity field: " + takeException(env));
    // Read afresh on each call, because the current activity can change or be null while the app
    // runs.
    jobject activity = env->GetStaticObjectField(player, field);
    if (!activity) return HostCallResult::failed("there is no current activity");
    // The runtime class of the object, so methods declared by the game's own Activity subclass are
    // found along with inherited ones.
    jclass activityClass = env->GetObjectClass(activity);
    const std::string name(method);
    jmethodID m = env->GetMethodID(activityClass, name.c_str(), "()V");
    if (!m) {
        takeException(env);
        return HostCallResult::failed("the activity has no method \"" + name + "\"");
    }
    env->CallVoidMethod(activity, m);
    if (env->ExceptionCheck()) return HostCallResult::failed(takeException(env));
    return {};
}

HostCallResult JniHost::invokeStatic(std::string_view className, std::string_view method,
                                     const std::vector<std::string>& args) {
    std::string error;
    JNIEnv* env = JniVm::env(&error);
    if (!env) return HostCallResult::failed(error);
    const std::string jniName = jniClassName(className);
    if (jniName.empty()) return HostCallResult::failed("not a class name");
    jclass cls = globalClass(env, jniName, &error);
    if (!cls) return HostCallResult::failed(error);
    // One reference for each argument string, with room left for those takeException makes: the
    // throwable, its class and its text.
    LocalFrame frame(env, static_cast<jint>(args.size()) + 4);
    if (!frame.ok()) return HostCallResult::failed("out of local references");

    // JNI finds a method by its exact signature, so the argument count selects the overload. Two
    // arguments give "(Ljava/lang/String;Ljava/lang/String;)V", none gives "()V"; a method that
    // returns a value does not match.
    std::string signature = "(";
    for (size_t i = 0; i < args.size(); ++i) signature += "Ljava/lang/String;";
    signature += ")V";
    const std::string name(method);
    jmethodID m = env->GetStaticMethodID(cls, name.c_str(), signature.c_str());
    if (!m) {
        takeException(env);
        return HostCallResult::failed("no static method \"" + name + "\" taking " + std::to_string(args.size()) +
                                      " strings");
    }
    std::vector<jvalue> values(args.size());
    for (size_t i = 0; i < args.size(); ++i) {
        std::u16string u = toUtf16(args[i]);
        jstring s = env->NewString(reinterpret_cast<const jchar*>(u.data()), static_cast<jsize>(u.size()));
        if (!s) return HostCallResult::failed("out of memory for the arguments: " + takeException(env));
        // The jvalue holds only a local reference; the frame keeps the string alive until the call
        // below has returned.
        values[i].l = s;
    }
    env->CallStaticVoidMethodA(cls, m, values.data());
    // A Java exception does not unwind C++ code; it stays pending until asked for, so it is
    // checked right after the call.
    if (env->ExceptionCheck()) return HostCallResult::failed(takeException(env));
    return {};
}

} // namespace platform
