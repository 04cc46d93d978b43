// A platform with its own host activity (Android's JNI host) gets the game's host calls and
// the host's messages; the desktop one is left out of them.
#include "app/GameTypes.h"
#include "platform/host/DesktopActivity.h"
#include "platform/runtime/Engine.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {
class RecordingActivity final : public HostActivity {
public:
    RecordingActivity(World& w, const HostConfig& c, std::vector<std::string>& calls)
        : HostActivity(w, c), calls_(calls) {}

protected:
    HostCallResult invokeActivity(std::string_view method) override {
        calls_.emplace_back(method);
        return {};
    }
    HostCallResult invokeStatic(std::string_view, std::string_view method, const std::vector<std::string>&) override {
        calls_.emplace_back(method);
        return {};
    }
    bool findClass(std::string_view) override { return true; }

private:
    std::vector<std::string>& calls_;
};
} // namespace

TEST(PlatformHost, TheGamesHostCallsGoToThePlatformsOwnActivity) {
    std::vector<std::string> calls;
    std::string privacyPage;
    EngineOptions o;
    o.contentDir = SQUAD_CONTENT_DIR;
    o.dataDir = ::testing::TempDir() + "platform-host-data";
    o.hostActivity = [&](World& w, const HostConfig& c) -> std::unique_ptr<HostActivity> {
        privacyPage = c.privacyPage;
        return std::make_unique<RecordingActivity>(w, c, calls);
    };
    Engine engine(o, squad::registerGameTypes);
    EXPECT_FALSE(privacyPage.empty()) << "the content's host configuration reaches the platform's activity";

    HostActivity& host = engine.world().service<HostActivity>();
    EXPECT_TRUE(host.callActivity("showVideo"));
    EXPECT_TRUE(host.callStatic("com.x.Share", "share", {"a", "", "b"}));
    EXPECT_EQ(calls, (std::vector<std::string>{"showVideo", "share"}));
    EXPECT_EQ(engine.hostActivity().callsJson(), Json::array());

    // Its messages are delivered by the frame like the desktop's.
    host.messages().post("Nobody", "androidCallBack");
    engine.step(1.0f / 60);
    EXPECT_EQ(host.messages().pending(), 0u);
}
