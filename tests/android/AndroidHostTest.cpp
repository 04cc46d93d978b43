// The game's Android activity (its real Java code, over stand-ins of the Android classes) on a
// desktop JVM, reached through the real JNI host with the real content/config/host.json: every
// host method the bridge calls by name is there with the signature the host uses, returns at
// once and does its work on the UI thread; the rewarded video reaches the game's callback only
// when watched to the end; the share plug-in opens the share sheet with the game's strings.
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/host/HostConfig.h"
#include "platform/host/jni/JniHost.h"
#include "tests/host_jni/TestJvm.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

JNIEnv* env() { return testJvmEnv(SQUAD_ANDROID_CLASSES); }

// A static method of the harness: ()V, ()I, (J)V, (Ljava/lang/String;)V, (Ljava/lang/String;)Z
// or ()Ljava/lang/String;, by its signature.
std::string harness(const char* method, const char* sig, const char* arg = nullptr, long long millis = 0) {
    JNIEnv* e = env();
    jclass c = e->FindClass("com/squadsniper/game/AndroidHarness");
    EXPECT_NE(c, nullptr);
    if (!c) return {};
    jmethodID m = e->GetStaticMethodID(c, method, sig);
    EXPECT_NE(m, nullptr) << method;
    std::string out;
    const std::string s(sig);
    jstring jarg = arg ? e->NewStringUTF(arg) : nullptr;
    jstring r = nullptr;
    if (s == "()Ljava/lang/String;")
        r = static_cast<jstring>(e->CallStaticObjectMethod(c, m));
    else if (s == "(Ljava/lang/String;)Z")
        out = e->CallStaticBooleanMethod(c, m, jarg) ? "true" : "false";
    else if (s == "(J)V")
        e->CallStaticVoidMethod(c, m, static_cast<jlong>(millis));
    else if (s == "(Ljava/lang/String;)V")
        e->CallStaticVoidMethod(c, m, jarg);
    else if (s == "()I")
        e->CallStaticIntMethod(c, m); // runUiThread's count is not needed
    else
        e->CallStaticVoidMethod(c, m);
    const bool threw = e->ExceptionCheck();
    if (threw) {
        e->ExceptionDescribe();
        e->ExceptionClear();
    }
    EXPECT_FALSE(threw) << method;
    if (r) {
        const char* chars = e->GetStringUTFChars(r, nullptr);
        out = chars;
        e->ReleaseStringUTFChars(r, chars);
        e->DeleteLocalRef(r);
    }
    if (jarg) e->DeleteLocalRef(jarg);
    e->DeleteLocalRef(c);
    return out;
}
std::string events() { return harness("events", "()Ljava/lang/String;"); }
void runUiThread() { harness("runUiThread", "()I"); }
void advance(long long ms) { harness("advance", "(J)V", nullptr, ms); }
bool press(const char* which) { return harness("press", "(Ljava/lang/String;)Z", which) == "true"; }

class AndroidHost : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(env(), nullptr);
        config = loadHostConfig(std::string(SQUAD_SOURCE_DIR) + "/content/" + kHostConfigFile);
        host = std::make_unique<JniHost>(world, config);
        ASSERT_TRUE(host->ready());
        harness("create", "(Ljava/lang/String;)V", SQUAD_SOURCE_DIR);
        runUiThread();
        events(); // what earlier tests left
    }
    void TearDown() override { host.reset(); }
    size_t errors() { return world.log().count("<color=red>"); }

    Registry registry;
    World world{registry};
    HostConfig config;
    std::unique_ptr<JniHost> host;
};

TEST_F(AndroidHost, EveryBridgeMethodIsThereAndDoesItsWorkOnTheUiThread) {
    struct Case {
        const char* method;
        bool onUiThread;
        std::string event;
    };
    const Case cases[] = {
        {"exit", true, R"(dialog "null" "Quit the game?" [Quit] [Play on])"},
        {"ShowInterAD", true, R"(dialog "Advertisement" "Your advertisement here." [Close] [null])"},
        {"showVideo", true, R"(dialog "Video" "Watch to the end to continue your mission." [null] [Close])"},
        {"privacy", true, "startActivity android.intent.action.VIEW data=" + config.privacyPage},
        {"vibrate", false, "vibrate one shot 60 ms"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(host->callActivity(c.method)) << c.method;
        EXPECT_EQ(events(), c.onUiThread ? "" : c.event) << c.method << " on the game's thread";
        runUiThread();
        EXPECT_EQ(events(), c.onUiThread ? c.event : "") << c.method;
        press("negative");
    }
    EXPECT_EQ(errors(), 0u);
}

TEST_F(AndroidHost, TheBackKeysDialogQuitsOnlyWhenAsked) {
    host->callActivity("exit");
    runUiThread();
    ASSERT_TRUE(press("negative"));
    EXPECT_EQ(events(), R"(dialog "null" "Quit the game?" [Quit] [Play on])");
    host->callActivity("exit");
    runUiThread();
    ASSERT_TRUE(press("positive"));
    EXPECT_EQ(events(), "dialog \"null\" \"Quit the game?\" [Quit] [Play on]\nfinish");
}

TEST_F(AndroidHost, OnlyAVideoWatchedToTheEndCallsTheGameBack) {
    ASSERT_FALSE(config.rewardObject.empty());
    host->callActivity("showVideo");
    runUiThread();
    advance(4999);
    EXPECT_EQ(host->messages().pending(), 0u) << "rewarded before the end";
    advance(1);
    std::vector<HostMessage> got;
    host->messages().take(got);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].object, config.rewardObject);
    EXPECT_EQ(got[0].operation, config.rewardOperation);

    host->callActivity("showVideo");
    runUiThread();
    advance(1000);
    ASSERT_TRUE(press("negative")); // closed early
    advance(10000);
    EXPECT_EQ(host->messages().pending(), 0u);
}

TEST_F(AndroidHost, ShareOpensTheShareSheetWithTheGamesStrings) {
    ASSERT_TRUE(host->callStatic(config.sharePluginClass, "share", {"Squad Sniper", "", "狙击 mission 3"}));
    runUiThread();
    EXPECT_EQ(events(), "startActivity android.intent.action.CHOOSER TITLE=Squad Sniper "
                        "[android.intent.action.SEND type=text/plain SUBJECT= TEXT=狙击 mission 3]");

    harness("destroy", "()V");
    EXPECT_FALSE(host->callStatic(config.sharePluginClass, "share", {"a", "", "b"}));
    EXPECT_EQ(world.log().count("no activity to share from"), 1u);
}

} // namespace
} // namespace platform
