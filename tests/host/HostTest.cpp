/*
 * Checks how the desktop host opens web addresses, starts programs, shows the activity indicator,
 * quits and reports the screen. The address tests replace the spawner with one that records its
 * arguments, so no browser starts; one test spawns real processes to show that arguments arrive
 * unsplit. The other tests drive the world directly and read the result back through the host. The
 * fixture's world outlives the hosts made inside the tests, so a host registered as a service must
 * be removed before its test ends.
 */
#include "platform/host/DesktopHost.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/wait.h>

namespace platform {
namespace {

class HostTest : public ::testing::Test {
protected:
    // Declared before the world, which is constructed from it and is destroyed first.
    Registry registry;
    World world{registry};
    std::vector<std::vector<std::string>> spawned;

    // A window-mode host whose programs are only recorded.
    std::unique_ptr<DesktopHost> windowHost(int result = 0) {
        auto h = std::make_unique<DesktopHost>(world, HostMode::Window);
        // The spawner returns an errno value, with 0 for success, and reports the process through
        // pid. It captures the fixture, so the host must not outlive it.
        h->setSpawner([this, result](const std::vector<std::string>& argv, int& pid) {
            spawned.push_back(argv);
            pid = -1;
            return result;
        });
        return h;
    }
};

TEST_F(HostTest, WebAddressIsOneArgumentToXdgOpen) {
    auto host = windowHost();
    // Spaces, quotes, semicolons and backticks would split the address or run commands if a shell
    // saw it. Here the whole string must come out as the single second argument, with the
    // upper-case scheme kept as written.
    const char* urls[] = {
        "https://example.com/apps?id=1&x=2",
        "HTTP://Example.com",
        "https://example.com/a b; rm -rf ~",
        "http://example.com/$(reboot)`id`|cat>x 'q' \"q\"",
    };
    for (const char* url : urls) {
        SCOPED_TRACE(url);
        spawned.clear();
        EXPECT_TRUE(host->openUrl(url));
        ASSERT_EQ(spawned.size(), 1u);
        EXPECT_EQ(spawned[0], (std::vector<std::string>{"xdg-open", url}));
        EXPECT_EQ(world.log().lines().back().text, std::string("openUrl: ") + url);
    }
}

TEST_F(HostTest, AnythingButAWebAddressIsRefused) {
    auto host = windowHost();
    const char* urls[] = {
        "",
        "file:///etc/passwd",
        "javascript:alert(1)",
        "ftp://example.com",
        "-h",
        "https:",
        "http:/example.com",
        "https:///path",
        "example.com",
        "https://x.com/\nrm",
        "mailto:a@b.c",
    };
    for (const char* url : urls) {
        SCOPED_TRACE(url);
        world.log().clear();
        EXPECT_FALSE(host->openUrl(url));
        ASSERT_EQ(world.log().lines().size(), 1u);
        // rfind with position 0 can match only at the start, so this tests for a prefix.
        EXPECT_EQ(world.log().lines()[0].text.rfind("openUrl: refused", 0), 0u)
            << world.log().lines()[0].text;
    }
    EXPECT_TRUE(spawned.empty());
}

TEST_F(HostTest, HeadlessOnlyLogsTheAddress) {
    DesktopHost host(world, HostMode::Headless);
    bool ran = false;
    // The comma expression sets the flag and then returns 0, so a spawn by mistake would look
    // successful and show up only in the flag.
    host.setSpawner([&](const std::vector<std::string>&, int&) { return ran = true, 0; });
    EXPECT_TRUE(host.openUrl("https://example.com/dev"));
    EXPECT_FALSE(ran);
    ASSERT_EQ(world.log().lines().size(), 1u);
    EXPECT_EQ(world.log().lines()[0].text, "openUrl: https://example.com/dev");
}

TEST_F(HostTest, FailedStartIsLogged) {
    auto host = windowHost(ENOENT);
    EXPECT_FALSE(host->openUrl("https://example.com"));
    EXPECT_EQ(world.log().count("could not start xdg-open"), 1u);
}

TEST_F(HostTest, RealSpawnPassesArgumentsVerbatim) {
    // `test A = A` succeeds only if each argument arrives whole: no shell splits or runs it.
    const std::string odd = "a b; exit 1 $(false) `false` | false";
    int pid = -1;
    // The program "test" exits with 0 when the two strings around "=" are equal, so its exit
    // status reports whether both arrived intact.
    ASSERT_EQ(DesktopHost::spawnProcess({"test", odd, "=", odd}, pid), 0);
    int status = -1;
    // Waiting fetches the exit status and also reaps the child, so no zombie is left behind.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // A missing program is an error at once, also where the spawn cannot see the exec fail.
    EXPECT_EQ(DesktopHost::spawnProcess({"no-such-program-here"}, pid), ENOENT);
    EXPECT_EQ(DesktopHost::spawnProcess({"/no/such/program"}, pid), ENOENT);
    EXPECT_EQ(DesktopHost::spawnProcess({"/tmp"}, pid), ENOENT); // a folder is no program
}

TEST_F(HostTest, ActivityIndicatorShowsUntilTheNextSceneHasLoaded) {
    DesktopHost desktop(world, HostMode::Headless);
    world.addService<Host>(desktop);
    // Looked up by interface, the way a script would reach it, so the calls below go through Host.
    Host& host = *world.findService<Host>();

    EXPECT_FALSE(host.activityIndicator().isShowing());
    host.setActivityIndicatorStyle(IndicatorStyle::Small);
    host.startActivityIndicator();
    world.step(0.02f);
    world.step(0.02f);
    EXPECT_TRUE(host.activityIndicator().isShowing()) << "frames alone do not stop it";
    EXPECT_EQ(host.activityIndicator().style(), IndicatorStyle::Small);

    // Clearing the scene and creating objects leave the indicator on. It goes off once
    // endLoading() has run, and the style survives that.
    world.clearScene();
    EXPECT_TRUE(host.activityIndicator().isShowing()) << "still busy while the old scene goes";
    world.beginLoading();
    world.createObject("New scene object");
    world.endLoading();
    EXPECT_FALSE(host.activityIndicator().isShowing());
    EXPECT_EQ(host.activityIndicator().style(), IndicatorStyle::Small);
    // The desktop host is local to this test while the world belongs to the fixture, so the
    // service is taken out before the host is destroyed.
    world.removeService<Host>(desktop);
}

TEST_F(HostTest, QuitAndScreen) {
    DesktopHost host(world, HostMode::Headless);
    EXPECT_FALSE(world.quitRequested());
    host.quit();
    EXPECT_TRUE(world.quitRequested());

    struct Case {
        int w, h;
        Orientation o;
    };
    // Portrait needs a height greater than the width, so the square 800x800 counts as landscape.
    for (Case c : {Case{1920, 1080, Orientation::Landscape}, Case{1080, 1920, Orientation::Portrait},
                   Case{800, 800, Orientation::Landscape}}) {
        world.screen() = {c.w, c.h};
        EXPECT_EQ(host.screenWidth(), c.w);
        EXPECT_EQ(host.screenHeight(), c.h);
        EXPECT_EQ(host.orientation(), c.o) << c.w << "x" << c.h;
    }
}

} // namespace
} // namespace platform
