// The JNI host on a real JVM in this process, with the Java stand-ins under java/ (compiled
// at build time): every host call, the rewarded video's callback from a Java thread through
// the registered native method, a throwing host method, a missing class or method, and the
// share plug-in with strings beyond ASCII. The JVM runs with -Xcheck:jni; its warnings fail
// the test (see CMakeLists.txt).
#include "TestJvm.h"
#include "platform/host/jni/JniHost.h"
#include "platform/testing/TestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace platform {
namespace {

// A JNIEnv belongs to one thread, so it is asked for on each use instead of being stored. The
// first call also starts the JVM.
JNIEnv* env() { return testJvmEnv(SQUAD_JNI_TEST_CLASSES); }

// Calls a static test method returning nothing or a string; the string as UTF-8.
std::string javaStatic(const char* cls, const char* method, bool returnsString = true) {
    JNIEnv* e = env();
    jclass c = e->FindClass(cls);
    EXPECT_NE(c, nullptr) << cls;
    if (!c) return {};
    std::string out;
    if (returnsString) {
        jmethodID m = e->GetStaticMethodID(c, method, "()Ljava/lang/String;");
        auto s = static_cast<jstring>(e->CallStaticObjectMethod(c, m));
        EXPECT_FALSE(e->ExceptionCheck());
        if (s) {
            // JNI returns modified UTF-8, which equals plain UTF-8 for ASCII text. takeShared
            // spells other characters as escapes, so its result passes through here unchanged.
            const char* chars = e->GetStringUTFChars(s, nullptr);
            out = chars;
            e->ReleaseStringUTFChars(s, chars);
            e->DeleteLocalRef(s);
        }
    } else {
        jmethodID m = e->GetStaticMethodID(c, method, "()V");
        e->CallStaticVoidMethod(c, m);
        EXPECT_FALSE(e->ExceptionCheck());
    }
    // This native code is not called from Java, so no return to Java frees local references.
    // Without the explicit deletes they would pile up over the tests.
    e->DeleteLocalRef(c);
    return out;
}

// The switch is a static field in the JVM, not a setting of the host, so it has to be set before
// the showVideo call it is meant for. "Z" is the JNI signature for boolean.
void setWatchVideos(bool watch) {
    JNIEnv* e = env();
    jclass c = e->FindClass("com/squadsniper/test/RecordingActivity");
    e->SetStaticBooleanField(c, e->GetStaticFieldID(c, "watchVideos", "Z"), watch ? JNI_TRUE : JNI_FALSE);
    e->DeleteLocalRef(c);
}

// The class names use dots here and appear with slashes in the host's error messages. The reward
// object has to match the name of the object that a test creates to receive the callback.
HostConfig config() {
    HostConfig c;
    c.playerClass = "com.squadsniper.game.GamePlayer";
    c.messageClass = "com.squadsniper.game.GameMessages";
    c.sharePluginClass = "com.squadsniper.share.SharePlugin";
    c.privacyPage = "https://example.com/privacy";
    c.rewardObject = "HudController";
    c.rewardOperation = "androidCallBack";
    return c;
}

class Revivable : public Script {
public:
    // A plain int is enough, because the Java thread just queues a message and the callback runs
    // inside a frame on the test's thread.
    int revives = 0;
    static void describe(ScriptType<Revivable>& t) { t.method("androidCallBack", &Revivable::androidCallBack); }
    void androidCallBack() { ++revives; }
};

class JniHostTest : public WorldTest {
protected:
    JniHostTest() {
        registry().add<Revivable>("Revivable");
        env();
        javaStatic("com/squadsniper/test/RecordingActivity", "install", false);
        host = std::make_unique<JniHost>(world(), config());
        world().addService<HostActivity>(*host);
    }
    // The service is removed before the host is destroyed, so the world does not keep a reference
    // to a dead host.
    ~JniHostTest() override {
        world().removeService<HostActivity>(*host);
        host.reset();
    }
    // Reading also empties the record, so each call returns what happened since the previous one.
    // It waits for the reward thread too, which makes it the point of synchronisation in the video
    // tests.
    std::string calls() { return javaStatic("com/squadsniper/test/RecordingActivity", "takeCalls"); }
    std::string lastLine() { return logLines().empty() ? "" : logLines().back(); }

    std::unique_ptr<JniHost> host;
};

TEST_F(JniHostTest, EveryActivityMethodReachesTheCurrentActivity) {
    ASSERT_TRUE(host->ready()) << lastLine();
    // With videos unwatched, showVideo brings no reward message into a test that is about the
    // calls alone.
    setWatchVideos(false);
    for (const char* m : {"exit", "ShowInterAD", "showVideo", "privacy"}) EXPECT_TRUE(host->callActivity(m)) << m;
    EXPECT_EQ(calls(), "exit,ShowInterAD,showVideo,privacy");
    // Many calls in a row: each releases its local references (the checked JVM counts them).
    for (int i = 0; i < 2000; ++i) ASSERT_TRUE(host->callActivity("ShowInterAD")) << i;
    const std::string many = calls();
    // 2000 names are joined by 1999 commas. The four earlier calls are not counted, because the
    // first calls() already took them.
    EXPECT_EQ(std::count(many.begin(), many.end(), ','), 1999);
}

TEST_F(JniHostTest, RewardedVideoCallsBackFromAJavaThreadAtTheStartOfTheNextFrame) {
    auto& hud = addScript<Revivable>(createObject("HudController"));
    ASSERT_TRUE(host->callActivity("showVideo"));
    // This has to come before the pending count: without the wait, the Java thread might not have
    // posted its message yet.
    EXPECT_EQ(calls(), "showVideo"); // waits for the reward thread
    EXPECT_EQ(host->messages().pending(), 1u);
    EXPECT_EQ(hud.revives, 0) << "nothing runs on the Java thread";
    stepFrames(1);
    EXPECT_EQ(hud.revives, 1);

    setWatchVideos(false);
    host->callActivity("showVideo");
    // The result is dropped on purpose; the call is made for its wait. A reward sent by mistake
    // would then be queued before the three frames run.
    calls();
    stepFrames(3);
    EXPECT_EQ(hud.revives, 1) << "an unwatched video never comes back";
}

TEST_F(JniHostTest, AThrowingHostMethodIsClearedAndLoggedWithItsCaller) {
    SceneObject& o = createObject("AdController");
    auto& caller = addScript<Revivable>(o);
    // The Java exception must be cleared inside the host, since most JNI functions may not be
    // called while one is pending. Its class and message go into the log, followed by the caller.
    EXPECT_FALSE(host->callActivity("broken", {&caller, "DelayedFunction"}));
    EXPECT_EQ(lastLine(), "<color=red>Error: host call \"broken\": java.lang.IllegalStateException: the ad view is "
                          "not attached in Revivable.DelayedFunction on \"AdController\"</color>");
    // Cleared: the next call goes through.
    EXPECT_TRUE(host->callActivity("privacy"));
    // "broken" is in the record as well, so the method was entered and then threw, unlike a method
    // that could not be found.
    EXPECT_EQ(calls(), "broken,privacy");
}

TEST_F(JniHostTest, MissingMethodsActivityAndClassesFailIntoTheLog) {
    EXPECT_FALSE(host->callActivity("ShowBanner"));
    EXPECT_EQ(lastLine(), "<color=red>Error: host call \"ShowBanner\": the activity has no method \"ShowBanner\"</color>");

    // The configuration is still good at this point, so the failure comes from the absent
    // activity. It is installed again below so that the later failures can be put down to the
    // configuration alone.
    javaStatic("com/squadsniper/test/RecordingActivity", "uninstall", false);
    EXPECT_FALSE(host->callActivity("exit"));
    EXPECT_NE(lastLine().find("there is no current activity"), std::string::npos) << lastLine();
    javaStatic("com/squadsniper/test/RecordingActivity", "install", false);

    HostConfig bad = config();
    bad.playerClass = "com.squadsniper.game.NoPlayer";
    // The new configuration takes effect on the same host object: the next call looks for the new
    // player class instead of using the one that worked before.
    host->setConfig(bad);
    EXPECT_FALSE(host->callActivity("exit"));
    EXPECT_NE(lastLine().find("no class \"com/squadsniper/game/NoPlayer\" (java.lang.NoClassDefFoundError"),
              std::string::npos)
        << lastLine();
    // This class does exist, so the lookup gets past the class step and fails at the field, giving
    // a different error from the one above.
    bad.playerClass = "com.squadsniper.share.SharePlugin"; // a class without the activity field
    host->setConfig(bad);
    EXPECT_FALSE(host->callActivity("exit"));
    EXPECT_NE(lastLine().find("no activity field: java.lang.NoSuchFieldError"), std::string::npos) << lastLine();
    // None of the failed calls reached the Java activity.
    EXPECT_EQ(calls(), "");
}

TEST_F(JniHostTest, SharePluginGetsItsThreeStringsExactly) {
    auto share = host->openClass("com.squadsniper.share.SharePlugin");
    ASSERT_TRUE(share->found());
    // Chinese mission text, a character beyond 16 bits, quotes and a zero-width join.
    EXPECT_TRUE(share->callStatic("share", {"狙击任务", "", "I got 5 headshots \xF0\x9F\x8E\xAF \"go\""}));
    EXPECT_TRUE(share->callStatic("share", {"", "", ""}));
    EXPECT_EQ(javaStatic("com/squadsniper/share/SharePlugin", "takeShared"),
              "\\u{72d9}\\u{51fb}\\u{4efb}\\u{52a1}||I got 5 headshots \\u{1f3af} \"go\"\n||");

    EXPECT_FALSE(share->callStatic("share", {"Title", "throw", "x"}, {nullptr, "Share.CallShare"}));
    EXPECT_EQ(lastLine(), "<color=red>Error: host call \"com.squadsniper.share.SharePlugin.share\": "
                          "java.lang.IllegalArgumentException: no share sheet for Title in Share.CallShare</color>");
    EXPECT_FALSE(share->callStatic("share", {"only", "two"}));
    EXPECT_NE(lastLine().find("no static method \"share\" taking 2 strings"), std::string::npos) << lastLine();

    auto missing = host->openClass("com.squadsniper.share.Gone");
    EXPECT_FALSE(missing->found());
    EXPECT_FALSE(missing->callStatic("share", {"a", "", "c"}));
    EXPECT_NE(lastLine().find("no class \"com/squadsniper/share/Gone\""), std::string::npos) << lastLine();
    // A malformed name also yields a handle, one that reports not found, so callers need no
    // separate null check.
    EXPECT_FALSE(host->openClass("not a class")->found());
    // The earlier takeShared emptied the record, and neither the share that threw nor the failed
    // lookups added to it.
    EXPECT_EQ(javaStatic("com/squadsniper/share/SharePlugin", "takeShared"), "");
}

// A thread created by native code has no JNI environment until it is attached to the JVM, and the
// test thread's own may not be used there. The host has to see to this itself.
TEST_F(JniHostTest, CallsFromAnotherNativeThreadAttachIt) {
    setWatchVideos(false);
    bool ok = false;
    std::thread t([&] { ok = host->callActivity("ShowInterAD"); });
    // The join also makes it correct to read ok here, as the other thread has finished writing it.
    t.join();
    EXPECT_TRUE(ok);
    EXPECT_EQ(calls(), "ShowInterAD");
}

} // namespace
} // namespace platform
