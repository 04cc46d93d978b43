// The ad network service: the module-failed event on the main thread in the next frame, once
// per failure and subscriber, handlers that go with their scripts, and the configuration checks.
#include "platform/host/AdNetwork.h"
#include "platform/testing/TestWorld.h"

#include <fstream>

namespace platform {
namespace {

// Tests the desktop ad network inside a stepped world, and the loader of its configuration file.
// Scripts like this one subscribe to the module-failed event and count what they hear; a failure
// is only noted when it happens and handed out in the next frame, so the tests step before they
// count. The optional second function lets a test act from inside a handler. The configuration
// tests need no service: they write a small file and check what the loader returns or throws.
class Subscriber : public Script {
public:
    int heard = 0;
    std::function<void()> also;
};

// The values have the shape the file loader asks for: a key of 32 letters or digits and a section
// of nine digits.
AdNetworkConfig oneClient() {
    AdNetworkConfig c;
    c.clients["A"] = {"0123456789abcdefABCDEF0123456789", "123456789", "inapp"};
    return c;
}

class AdNetworkTest : public WorldTest {
protected:
    AdNetworkTest() {
        registry().add<Subscriber>("Subscriber");
        world().addService<AdNetwork>(ads);
    }
    // The service is a member of this class and dies before the base class's world, so it has to
    // be taken out of the world first.
    ~AdNetworkTest() override { world().removeService<AdNetwork>(ads); }
    Subscriber& subscriber(const std::string& name) {
        auto& s = addScript<Subscriber>(createObject(name));
        // The subscription is tied to the script, which the handler holds by reference, so it must
        // end when the script does. The count goes up before the extra function runs, so the call
        // is counted whatever that function destroys.
        ads.subscribeModuleFailed(s, [&s] {
            ++s.heard;
            if (s.also) s.also();
        });
        return s;
    }
    DesktopAdNetwork ads{world(), oneClient()};
};

TEST_F(AdNetworkTest, EachFailureReachesEverySubscriberInTheNextFrame) {
    auto& a = subscriber("A");
    auto& b = subscriber("B");
    // With a session open, the switch below is the one cause of failure. Two failed loads before a
    // single frame are not merged, so each subscriber hears two.
    ads.startSession(ads.config().client("A").appKey);
    ads.setFailModuleLoads(true);
    ads.loadModule("inapp");
    ads.loadModule("inapp");
    EXPECT_EQ(a.heard, 0) << "never inside the call that failed";
    stepFrames(1);
    EXPECT_EQ(a.heard, 2);
    EXPECT_EQ(b.heard, 2);
    stepFrames(1);
    EXPECT_EQ(a.heard, 2);

    ads.setFailModuleLoads(false);
    ads.loadModule("inapp");
    stepFrames(1);
    EXPECT_EQ(a.heard, 2) << "a module that loads raises nothing";
}

TEST_F(AdNetworkTest, TheRecordKeepsTheNewestCallsWithinItsBound) {
    for (int i = 0; i < 10000; ++i) {
        ads.cacheAd();
        ASSERT_LE(ads.calls().size(), DesktopAdNetwork::kMaxCalls);
    }
    ads.loadModule("inapp");
    // The lower limit leaves room to drop old calls in blocks, as long as three quarters of the
    // bound stay. The newest call has to be among them.
    EXPECT_GE(ads.calls().size(), DesktopAdNetwork::kMaxCalls * 3 / 4);
    EXPECT_EQ(ads.calls().back().call, "loadModule");
}

TEST_F(AdNetworkTest, ASessionlessLoadFails) {
    auto& a = subscriber("A");
    // No session was started and failing was not switched on, so the missing session alone makes
    // this fail.
    ads.loadModule("inapp");
    stepFrames(1);
    EXPECT_EQ(a.heard, 1);
}

TEST_F(AdNetworkTest, HandlersGoWithTheirScripts) {
    auto& a = subscriber("A");
    Subscriber& b = subscriber("B");
    Subscriber& c = subscriber("C");
    // A's handler runs again in the second event, when C is long gone. The Ref then gives null and
    // nothing is destroyed twice, which a plain pointer could not tell.
    Ref<SceneObject> cObj = &c.object();
    // A destroys C at once from inside its handler, before C's turn in the same event.
    a.also = [&] {
        if (SceneObject* o = cObj.raw()) world().destroyImmediate(*o);
    };
    world().destroy(b.object()); // goes at the end of the next frame
    stepFrames(1);
    EXPECT_EQ(ads.handlerCount(), 2u) << "A and C are left";
    ads.moduleFailed();
    stepFrames(1);
    EXPECT_EQ(a.heard, 1);
    // C's own count cannot be read once it is destroyed, so the number of handlers left shows that
    // its subscription went too.
    EXPECT_EQ(ads.handlerCount(), 1u) << "only A is left";
    ads.moduleFailed();
    stepFrames(1);
    EXPECT_EQ(a.heard, 2);
}

class AdConfigTest : public WorldTest {
protected:
    std::string write(const std::string& text) {
        auto p = tempDir() / "adnetwork.json";
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the loader opens it. Each call overwrites the same file.
        std::ofstream(p) << text;
        return p.string();
    }
};

TEST_F(AdConfigTest, TheGamesOwnFileHasBothClients) {
    AdNetworkConfig c = loadAdNetworkConfig(std::string(SQUAD_CONTENT_DIR) + "/" + kAdNetworkConfigFile);
    EXPECT_FALSE(c.failModuleLoads);
    EXPECT_EQ(c.client("HelloLB").module, "inapp");
    EXPECT_NE(c.client("HelloLB").appKey, c.client("leatbotcall").appKey);
    EXPECT_NE(c.client("HelloLB").displaySection, c.client("leatbotcall").displaySection);
    EXPECT_THROW(c.client("nobody"), MissingReference);
}

TEST_F(AdConfigTest, BadValuesNameThePlace) {
    const std::string key = "0123456789abcdefABCDEF0123456789";
    auto file = [&](const std::string& client) { return R"({ "clients": { "A": )" + client + " } }"; };
    struct Case {
        std::string text, error;
    };
    // The client cases each break one rule and keep the rest valid. Dropping one character of the
    // key and adding "!" keeps the length at 32, so just the kind of character is wrong;
    // "12345678" is one digit short, and the unquoted 123456789 has the right digits but the wrong
    // type.
    const Case cases[] = {
        {file(R"({ "appKey": "short", "displaySection": "123456789" })"), "at /clients/A/appKey: expected 32 letters or digits"},
        {file(R"({ "appKey": ")" + key.substr(1) + R"(!", "displaySection": "123456789" })"), "at /clients/A/appKey"},
        {file(R"({ "appKey": ")" + key + R"(", "displaySection": "12345678" })"), "at /clients/A/displaySection: expected nine"},
        {file(R"({ "appKey": ")" + key + R"(", "displaySection": "12345678x" })"), "at /clients/A/displaySection"},
        {file(R"({ "appKey": ")" + key + R"(" })"), "at /clients/A/displaySection: missing"},
        {file(R"({ "appKey": ")" + key + R"(", "displaySection": "123456789", "module": "" })"), "at /clients/A/module"},
        {file(R"({ "appKey": ")" + key + R"(", "displaySection": 123456789 })"), "at /clients/A/displaySection: expected a string"},
        {file(R"({ "appKey": ")" + key + R"(", "displaySection": "123456789", "extra": "x" })"), "at /clients/A/extra: unknown key"},
        {R"({ "failModuleLoads": "yes", "clients": {} })", "at /failModuleLoads: expected true or false"},
        {R"({ "client": {} })", "at /client: unknown key"},
        {"{}", "at /clients: expected an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string path = write(c.text);
        try {
            loadAdNetworkConfig(path);
            ADD_FAILURE() << "loaded";
        } catch (const LoadError& e) {
            // The message must hold the file's path, a space and then the place. It is searched
            // and not compared whole, so a case may give just the beginning of the error.
            EXPECT_NE(std::string(e.what()).find(path + " " + c.error), std::string::npos) << e.what();
        }
    }
}

} // namespace
} // namespace platform
