// The host activity interface and the desktop host: calls recorded in order, failures logged
// red with names, messages from any thread delivered at the start of the next frame, and the
// host configuration checked on load.
#include "platform/host/DesktopActivity.h"
#include "platform/host/DesktopHost.h"
#include "platform/testing/TestWorld.h"

#include <fstream>
#include <thread>

namespace platform {
namespace {

// Answers the host's messages and notes when they came, relative to its own update.
class Listener : public Script {
public:
    // Points at the fixture's journal, so the callbacks and updates of several listeners land in
    // one sequence. update() dereferences it unchecked, so it has to be set when the script is
    // added, before any frame runs.
    std::vector<std::string>* journal = nullptr;
    std::string label;
    // The registered string is what a host message names as its operation. Posting "revive" to a
    // Listener fails because no method was registered under it.
    static void describe(ScriptType<Listener>& t) { t.method("androidCallBack", &Listener::androidCallBack); }
    void update() override { journal->push_back(label + ".update"); }
    void androidCallBack() { journal->push_back(label + ".androidCallBack"); }
};

// The reward object is "Hud", so a test that expects the reward must first create a listener of
// that name.
HostConfig testConfig() {
    HostConfig c;
    c.playerClass = "com.test.Player";
    c.messageClass = "com.test.Messages";
    c.sharePluginClass = "com.test.SharePlugin";
    c.privacyPage = "https://example.com/privacy";
    c.rewardObject = "Hud";
    c.rewardOperation = "androidCallBack";
    return c;
}

class HostActivityTest : public WorldTest {
protected:
    // The services are registered under their interface types, Host and HostActivity, not under
    // the desktop classes. Listener has to be registered before a test can add one to an object.
    HostActivityTest() {
        registry().add<Listener>("Listener");
        world().addService<Host>(desktop);
        world().addService<HostActivity>(activity);
    }
    // This body runs before the members are destroyed, so the world, which lives in the base
    // fixture, lets go of both services while they still exist.
    ~HostActivityTest() override {
        world().removeService<HostActivity>(activity);
        world().removeService<Host>(desktop);
    }
    // The label equals the object's name, so a journal entry such as "Hud.update" tells which
    // object acted.
    Listener& listener(const std::string& name) {
        return addScript<Listener>(createObject(name), [&](Listener& l) {
            l.journal = &journal;
            l.label = name;
        });
    }

    // Declared before the activity, which is constructed from it. Members are destroyed in
    // reverse, so the desktop host outlives the activity.
    DesktopHost desktop{world(), HostMode::Headless};
    DesktopActivity activity{world(), desktop, testConfig(), false};
    std::vector<std::string> journal;
};

TEST_F(HostActivityTest, MessagesFromOtherThreadsArriveAtTheStartOfTheNextFrame) {
    listener("Hud");
    std::thread t([this] {
        for (int i = 0; i < 100; ++i) activity.messages().post("Hud", "androidCallBack");
    });
    // After the join all 100 posts are queued, so the empty journal below proves that posting ran
    // no script code, not merely that the thread was late.
    t.join();
    EXPECT_TRUE(journal.empty()) << "nothing runs outside the frame";
    stepFrames(1);
    // 100 callbacks plus one update make 101. The second frame adds just its own update, giving
    // 102, so the first delivery emptied the queue.
    ASSERT_EQ(journal.size(), 101u);
    EXPECT_EQ(journal.front(), "Hud.androidCallBack");
    EXPECT_EQ(journal.back(), "Hud.update") << "delivered before the frame's updates";
    stepFrames(1);
    EXPECT_EQ(journal.size(), 102u) << "each message once";
}

TEST_F(HostActivityTest, UndeliverableMessagesAreLoggedRedWithTheirNames) {
    listener("Hud");
    // An inactive object gets the same error as one that does not exist. The three posts below
    // cover a missing object, a missing operation and an inactive object.
    SceneObject& hidden = createObject("Hidden");
    hidden.setActive(false);
    activity.messages().post("Nobody", "androidCallBack");
    activity.messages().post("Hud", "revive");
    activity.messages().post("Hidden", "androidCallBack");
    stepFrames(1);
    EXPECT_EQ(logCount("<color=red>Error: host message \"androidCallBack\": no active object \"Nobody\"</color>"), 1u);
    EXPECT_EQ(logCount("<color=red>Error: host message: nothing on \"Hud\" has the operation \"revive\"</color>"), 1u);
    EXPECT_EQ(logCount("no active object \"Hidden\""), 1u);
}

TEST_F(HostActivityTest, EveryCallIsRecordedInOrder) {
    listener("Hud");
    // These four calls and the share call further down make the five records, with repeats kept:
    // "ShowInterAD" appears at index 0 and index 3.
    for (const char* m : {"ShowInterAD", "showVideo", "privacy", "ShowInterAD"}) EXPECT_TRUE(activity.callActivity(m));
    auto share = activity.openClass("com.test.SharePlugin");
    EXPECT_TRUE(share->found());
    EXPECT_TRUE(share->callStatic("share", {"Head", "", "Body \"quoted\"\nline"}));

    Json calls = activity.callsJson();
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0]["method"], "ShowInterAD");
    EXPECT_EQ(calls[1]["method"], "showVideo");
    EXPECT_EQ(calls[2]["method"], "privacy");
    // The share record is compared whole, and its frame is 0 because this test steps no frames.
    // The arguments stay raw in the record, including the empty one and the line break, while the
    // log line escapes them.
    EXPECT_EQ(calls[4], (Json{{"frame", 0}, {"method", "share"}, {"class", "com.test.SharePlugin"},
                              {"args", {"Head", "", "Body \"quoted\"\nline"}}}));
    EXPECT_EQ(activity.callsJson("ShowInterAD").size(), 2u);
    // The share plug-in's three strings, quoted on one line; the privacy page headless is logged.
    EXPECT_EQ(logCount("share: \"Head\" \"\" \"Body \\\"quoted\\\"\\nline\""), 1u);
    EXPECT_EQ(logCount("openUrl: https://example.com/privacy"), 1u);
    // Checked before "exit" so that the quit request can be put down to that call and not to one
    // of the earlier ones.
    EXPECT_FALSE(world().quitRequested());
    EXPECT_TRUE(activity.callActivity("exit"));
    EXPECT_TRUE(world().quitRequested());
}

TEST_F(HostActivityTest, TheRecordKeepsTheNewestCallsWithinItsBound) {
    // A vibration on every shot, for hours.
    for (int i = 0; i < 10000; ++i) {
        EXPECT_TRUE(activity.callActivity("vibrate"));
        // Steps on i = 0, 100, ..., 9900, which is 100 frames with about a hundred calls between
        // them. The record must therefore stay bounded within a frame as well as across frames.
        if (i % 100 == 0) stepFrames(1);
        // Checked after each call, so going over the bound by a single entry fails at once, even
        // if a later trim would hide it.
        ASSERT_LE(activity.calls().size(), DesktopActivity::kMaxCalls);
    }
    EXPECT_TRUE(activity.callActivity("privacy"));
    // Leaves room for dropping old calls in blocks, but not for clearing the record: at least
    // three quarters of the bound must remain.
    EXPECT_GE(activity.calls().size(), DesktopActivity::kMaxCalls * 3 / 4);
    EXPECT_EQ(activity.calls().back().method, "privacy");
    EXPECT_EQ(activity.calls().back().frame, world().frameCount());
}

TEST_F(HostActivityTest, HeadlessVideoRewardsAtOnceOrNeverWhenUnwatched) {
    listener("Hud");
    activity.callActivity("showVideo");
    stepFrames(1);
    // With no screen to wait for, showVideo queues the reward right away. It still travels as a
    // message, so it runs in the next frame, ahead of that frame's update.
    EXPECT_EQ(journal, (std::vector<std::string>{"Hud.androidCallBack", "Hud.update"}));
    journal.clear();
    activity.setVideoOutcome(VideoOutcome::Unwatched);
    activity.callActivity("showVideo");
    stepFrames(3);
    // Three frames give three updates and no callback. The call itself still counts as made, hence
    // two "showVideo" records below.
    EXPECT_EQ(journal, (std::vector<std::string>(3, "Hud.update")));
    EXPECT_EQ(activity.callsJson("showVideo").size(), 2u);
}

TEST_F(HostActivityTest, AdScreensWaitForThePlayer) {
    listener("Hud");
    // From here on an ad call opens a screen that screenStep() advances, and the reward depends on
    // how that screen ends.
    activity.setShowScreens(true);
    using S = DesktopActivity::Showing;
    // The interstitial stays until a tap ends or the back key goes down.
    struct Close {
        const char* how;
        std::function<void()> act;
    };
    for (const Close& c : {Close{"tap", [&] { touch(0, TouchAction::Up, 10, 10); }},
                           Close{"back", [&] { pressKey(Key::Escape); }}}) {
        SCOPED_TRACE(c.how);
        activity.callActivity("ShowInterAD");
        EXPECT_EQ(activity.showing(), S::Interstitial);
        // 100 steps of 0.1 are 10 seconds of screen time, which shows that the interstitial has no
        // timeout.
        for (int i = 0; i < 100; ++i) {
            // No whole frames are stepped in this test, so it opens the input frame itself before
            // each screen step that should see fresh input.
            input().beginFrame(0);
            activity.screenStep(0.1f);
        }
        EXPECT_EQ(activity.showing(), S::Interstitial);
        // The tap case needs this press, because its own action is just the release. The back case
        // runs through it too and closes by the key.
        touch(0, TouchAction::Down, 10, 10);
        input().beginFrame(0);
        activity.screenStep(0.1f);
        c.act();
        input().beginFrame(0);
        activity.screenStep(0.1f);
        EXPECT_EQ(activity.showing(), S::Nothing);
        // Lets go of the key and opens one more input frame, so that the back press does not carry
        // over into the video part.
        releaseKey(Key::Escape);
        input().beginFrame(0);
    }
    // The video runs its seconds, then the reward comes; the back key closes it without one.
    activity.callActivity("showVideo");
    // Half the video's length gives a progress of 0.5 and no message yet. The second half
    // completes it, which closes the screen and queues exactly one reward.
    activity.screenStep(DesktopActivity::kVideoSeconds * 0.5f);
    EXPECT_NEAR(activity.videoProgress(), 0.5f, 1e-5f);
    EXPECT_EQ(activity.messages().pending(), 0u);
    activity.screenStep(DesktopActivity::kVideoSeconds * 0.5f);
    EXPECT_EQ(activity.showing(), S::Nothing);
    EXPECT_EQ(activity.messages().pending(), 1u);
    // Empties the queue, so that the pending count of 0 at the end speaks for the second video
    // alone.
    activity.deliverMessages();
    activity.callActivity("showVideo");
    pressKey(Key::Escape);
    input().beginFrame(0);
    activity.screenStep(0.1f);
    EXPECT_EQ(activity.showing(), S::Nothing);
    // Runs a full video length after the early close. A timer left running would queue its reward
    // here.
    activity.screenStep(DesktopActivity::kVideoSeconds);
    EXPECT_EQ(activity.messages().pending(), 0u);
    EXPECT_EQ(logCount("the video was closed before its reward"), 1u);
}

TEST_F(HostActivityTest, FailuresAreLoggedRedWithTheNameAndTheCaller) {
    SceneObject& o = createObject("AdController");
    auto& caller = addScript<Listener>(o, [&](Listener& l) { l.journal = &journal; });
    // The second argument names the calling script and its operation. The log turns it into "in
    // Listener.DelayedFunction on "AdController"", taking the type from the script and the name
    // from its object.
    EXPECT_FALSE(activity.callActivity("ShowBanner", {&caller, "DelayedFunction"}));
    EXPECT_EQ(logLines().back(), "<color=red>Error: host call \"ShowBanner\": the activity has no method \"ShowBanner\" "
                                 "in Listener.DelayedFunction on \"AdController\"</color>");

    // openClass() returns a usable handle even for an unknown class. found() tells the difference,
    // and calls on the handle fail into the log.
    auto missing = activity.openClass("com.test.Missing");
    EXPECT_FALSE(missing->found());
    // With a null script there is no type or object to name, so the caller's text appears as
    // given, without an "on" part.
    EXPECT_FALSE(missing->callStatic("share", {"a", "b", "c"}, {nullptr, "Share.CallShare"}));
    EXPECT_EQ(logLines().back(), "<color=red>Error: host call \"com.test.Missing.share\": no class "
                                 "\"com.test.Missing\" in Share.CallShare</color>");
    auto share = activity.openClass("com/test/SharePlugin"); // either spelling of a class name
    EXPECT_TRUE(share->found());
    // The number of strings is part of the lookup: "share" exists with three, so one string finds
    // no method.
    EXPECT_FALSE(share->callStatic("share", {"only one"}));
    EXPECT_EQ(logCount("no static method \"share\" taking 1 strings"), 1u);
    EXPECT_TRUE(activity.calls().empty()) << "failed calls did not happen";
}

TEST(HostClassTest, AHandleOutlivingItsHostFailsQuietly) {
    // Declared outside the block, so the handle survives the activity, host, world and registry,
    // which are destroyed in that order at the closing brace.
    std::shared_ptr<HostClass> kept;
    {
        Registry r;
        World w(r);
        DesktopHost host(w, HostMode::Headless);
        DesktopActivity activity(w, host, testConfig(), false);
        kept = activity.openClass("com.test.SharePlugin");
        EXPECT_TRUE(kept->callStatic("share", {"a", "", "c"}));
    }
    EXPECT_FALSE(kept->callStatic("share", {"a", "", "c"}));
    // The world's log is gone by now, so logging through the handle must not reach for it.
    kept->log("to stderr");
}

// ---------------------------------------------------------------- configuration

class HostConfigTest : public WorldTest {
protected:
    std::string write(const std::string& text) {
        auto p = tempDir() / "host.json";
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the path is returned. Each call overwrites the same file.
        std::ofstream(p) << text;
        return p.string();
    }
};

TEST_F(HostConfigTest, TheGamesOwnFileLoads) {
    // Loads the configuration from the content folder and checks mostly its form, so changing a
    // class name or the page does not break the test.
    HostConfig c = loadHostConfig(std::string(SQUAD_CONTENT_DIR) + "/" + kHostConfigFile);
    EXPECT_FALSE(jniClassName(c.playerClass).empty());
    EXPECT_FALSE(jniClassName(c.sharePluginClass).empty());
    EXPECT_TRUE(Host::isWebAddress(c.privacyPage));
    EXPECT_EQ(c.rewardOperation, "androidCallBack");
}

TEST_F(HostConfigTest, BadFilesNameThePlace) {
    // The four plain keys without braces. Together with cb they make a complete file, so each case
    // can leave out, add or spoil one thing.
    const std::string good = R"("playerClass": "a.B", "messageClass": "a.M", "sharePluginClass": "a.S", "privacyPage": "https://x.org/p")";
    const std::string cb = R"("rewardCallback": {"object": "Hud", "operation": "androidCallBack"})";
    struct Case {
        std::string text, error;
    };
    // The place is a path into the JSON, such as /rewardCallback/operation. For the root it is
    // empty, which is why the first message reads "at : expected an object".
    const Case cases[] = {
        {"[1]", "at : expected an object"},
        {"{ " + good + " }", "at /rewardCallback: missing"},
        {"{ " + good + ", " + cb + ", \"extra\": 1 }", "at /extra: unknown key"},
        {R"({ "playerClass": "a.B", "messageClass": "a.M", "sharePluginClass": "a..S", "privacyPage": "https://x.org/p", )" + cb + " }",
         "at /sharePluginClass: not a Java class name"},
        {R"({ "playerClass": "a.B", "messageClass": "a.M", "sharePluginClass": "a.S", "privacyPage": "file:///etc/passwd", )" + cb + " }",
         "at /privacyPage: expected an http: or https: address"},
        {"{ " + good + R"(, "rewardCallback": {"object": "Hud", "operation": ""} })",
         "at /rewardCallback/operation: expected a non-empty string"},
        {"{ " + good + R"(, "rewardCallback": {"object": "Hud"} })", "at /rewardCallback/operation: missing"},
        {"{ " + good + ", " + cb + R"(, "activityField": "a.b" })", "at /activityField: not a Java field name"},
        {"{ nope", "not valid JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string path = write(c.text);
        // Caught by hand rather than with EXPECT_THROW because the message is inspected: it must
        // contain both the file's path and the place within it.
        try {
            loadHostConfig(path);
            ADD_FAILURE() << "loaded";
        } catch (const LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(loadHostConfig((tempDir() / "none.json").string()), LoadError);
}

TEST(JniClassNameTest, DotsBecomeSlashesAndNonNamesAreRefused) {
    // Both spellings end up with slashes, and an empty result means refused. "$", "_" and digits
    // are accepted inside a part, but "a.1b" fails because a part starts with a digit.
    EXPECT_EQ(jniClassName("com.x.Share"), "com/x/Share");
    EXPECT_EQ(jniClassName("com/x/Outer$Inner_2"), "com/x/Outer$Inner_2");
    for (const char* bad : {"", ".a", "a.", "a..b", "a.1b", "a b", "a;b", "a/(I)V"}) EXPECT_EQ(jniClassName(bad), "") << bad;
}

} // namespace
} // namespace platform
