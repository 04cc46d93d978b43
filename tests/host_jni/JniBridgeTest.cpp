// The bridge script over the JNI host, as on the phone: the engine's host activity replaced by
// a JniHost on the test JVM, the bridge from its content template, and a HUD stand-in that the
// rewarded video revives through the host's message.
#include "platform/host/DesktopActivity.h"
#include "platform/host/jni/JniHost.h"
#include "platform/runtime/Engine.h"
#include "services/ServiceScripts.h"
#include "services/myAdController.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace game {
namespace {

class HudController : public Script {
public:
    int revives = 0;
    static void describe(ScriptType<HudController>& t) { t.method("androidCallBack", &HudController::androidCallBack); }
    void androidCallBack() { ++revives; }
};

std::string javaCalls() {
    JNIEnv* env = JniVm::env();
    jclass c = env->FindClass("com/squadsniper/test/RecordingActivity");
    auto s = static_cast<jstring>(env->CallStaticObjectMethod(c, env->GetStaticMethodID(c, "takeCalls", "()Ljava/lang/String;")));
    if (env->ExceptionCheck() || !s) {
        env->ExceptionClear();
        ADD_FAILURE() << "takeCalls threw";
        return {};
    }
    const char* chars = env->GetStringUTFChars(s, nullptr);
    std::string out = chars;
    env->ReleaseStringUTFChars(s, chars);
    env->DeleteLocalRef(s);
    env->DeleteLocalRef(c);
    return out;
}

TEST(JniBridge, TheBridgeReachesTheJavaActivityAndTheRewardComesBack) {
    JniVm::configure({"-Djava.class.path=" SQUAD_JNI_TEST_CLASSES, "-Xcheck:jni", "-Xrs"});
    JNIEnv* env = JniVm::env();
    ASSERT_NE(env, nullptr);
    jclass c = env->FindClass("com/squadsniper/test/RecordingActivity");
    env->CallStaticVoidMethod(c, env->GetStaticMethodID(c, "install", "()V"));
    ASSERT_FALSE(env->ExceptionCheck());
    env->DeleteLocalRef(c);

    const auto data = std::filesystem::temp_directory_path() / ("jni_bridge_" + std::to_string(::getpid()));
    {
        EngineOptions o;
        o.contentDir = SQUAD_CONTENT_DIR;
        o.dataDir = data.string();
        Engine engine(o, [](Registry& r) {
            registerServiceScripts(r);
            r.add<HudController>("HudController");
        });
        // The phone's configuration names the same classes as the test JVM's stand-ins.
        JniHost jni(engine.world(), engine.hostActivity().config());
        ASSERT_TRUE(jni.ready());
        engine.useHostActivity(jni);
        myAdController::_AdController.reset();

        World& w = engine.world();
        w.copyTemplate("ad_controller", Vec3(0), Quat(1, 0, 0, 0));
        SceneObject& hudObj = w.createObject(jni.config().rewardObject);
        auto& hud = hudObj.addComponent<HudController>();
        engine.step(0.02f);
        auto* bridge = myAdController::_AdController.raw();
        ASSERT_NE(bridge, nullptr);

        bridge->ShowInterAD();
        for (int i = 0; i < 20; ++i) engine.step(0.02f);
        bridge->privacy();
        bridge->showVideo();
        EXPECT_EQ(javaCalls(), "ShowInterAD,privacy,showVideo"); // waits for the reward thread
        engine.step(0.02f);
        EXPECT_EQ(hud.revives, 1);

        w.input().setKey(Key::Escape, true);
        engine.step(0.02f);
        EXPECT_EQ(javaCalls(), "exit");
        EXPECT_TRUE(engine.hostActivity().calls().empty()) << "the desktop host heard nothing";
        myAdController::_AdController.reset();
        engine.useHostActivity(engine.hostActivity()); // the JNI host goes before the engine
    }
    std::filesystem::remove_all(data);
}

} // namespace
} // namespace game
