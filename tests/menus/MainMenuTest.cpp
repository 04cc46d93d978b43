// MainMenu's start-up, back key and help, and the more-apps link, on panels built in code.
#include "menus/MainMenu.h"
#include "menus/mainMainController.h"
#include "platform/host/Host.h"
#include "platform/settings/Settings.h"
#include "tests/menus/MenuTestWorld.h"

#include <fstream>

namespace {

using namespace menus_test;
using game::mainMainController;
using game::MainMenu;

// Members are built in the order they are declared, so the world t must stay first: the panels and
// the menu below are objects made by it. The constructor links the panels before the first frame
// runs, and each test begins with the menu showing and the other two hidden.
struct MenuFixture : ::testing::Test {
    MenuTestWorld t{1280, 720};
    SceneObject& menuPanel = t.object("Menu");
    SceneObject& quitPanel = t.object("Quit");
    SceneObject& optionsPanel = t.object("Options");
    MainMenu& menu = t.object("MainMenu").addComponent<MainMenu>();
    MenuFixture() {
        menu.mainMenuPanel = &menuPanel;
        menu.QuitDialoguePanel = &quitPanel;
        menu.optionsPanel = &optionsPanel;
        quitPanel.setActive(false);
        optionsPanel.setActive(false);
    }
    void escape() {
        // A press is one frame with the key down and one with it up. The second frame is what lets
        // the next call count as a new press.
        t.world().input().setKey(Key::Escape, true);
        t.frames(1);
        t.world().input().setKey(Key::Escape, false);
        t.frames(1);
    }
    Settings& settings() { return t.engine().settings(); }
};

TEST_F(MenuFixture, StartForcesSoundAndMusicOnAndRunsTime) {
    settings().setString("SoundOn", "False");
    settings().setString("MusicOn", "nope");
    // Game time is stopped and both settings hold something other than True before the first
    // frame, so the values checked below can only come from the menu's start-up.
    t.world().setTimeScale(0);
    t.frames(1);
    EXPECT_EQ(settings().getString("SoundOn"), "True");
    EXPECT_EQ(settings().getString("MusicOn"), "True");
    EXPECT_EQ(t.world().timeScale(), 1);
}

TEST_F(MenuFixture, EscapeWithNeitherPanelShowingRepeatsTheLastChoice) {
    t.frames(1);
    escape(); // menu -> quit dialog
    ASSERT_TRUE(quitPanel.activeSelf());
    // Hiding the dialog by hand leaves neither panel showing, so the panels no longer tell the
    // next Escape which way to switch.
    quitPanel.setActive(false);
    escape();
    EXPECT_TRUE(quitPanel.activeSelf()) << "the last Escape opened the dialog";
    EXPECT_FALSE(menuPanel.activeSelf());

    escape(); // quit dialog -> menu
    ASSERT_TRUE(menuPanel.activeSelf());
    menuPanel.setActive(false);
    escape();
    EXPECT_TRUE(menuPanel.activeSelf()) << "the last Escape went back to the menu";
    EXPECT_FALSE(quitPanel.activeSelf());
}

TEST_F(MenuFixture, NotQuitMakesTheNextEscapeShowTheMenu) {
    t.frames(1);
    escape();
    quitPanel.setActive(false); // the dialog's own buttons hid it
    // Without this call the next Escape would repeat the last choice and open the dialog again, as
    // the test above shows.
    menu.NotQuit();
    escape();
    EXPECT_TRUE(menuPanel.activeSelf());
    EXPECT_FALSE(quitPanel.activeSelf());
}

TEST_F(MenuFixture, AMissingPanelStopsTheBackKeyAndIsLogged) {
    // The options panel takes no part in the swap between menu and quit dialog, yet its loss alone
    // is enough to stop that swap.
    menu.optionsPanel.reset();
    t.frames(1);
    escape();
    EXPECT_TRUE(menuPanel.activeSelf());
    EXPECT_FALSE(quitPanel.activeSelf());
    // Three frames have run by now, one at the start and two in escape(), but the message stands
    // in the log once, not once a frame.
    EXPECT_EQ(t.logCount("MissingReference: optionsPanel in MainMenu.update on \"MainMenu\""), 1u);
}

TEST_F(MenuFixture, HelpStaysThroughEscapeAndClosesOnAnyOtherKeyOrTap) {
    t.frames(1);
    menu.HelpClicked();
    escape();
    EXPECT_TRUE(menu.isHelp);
    EXPECT_TRUE(menuPanel.activeSelf()) << "Escape does nothing while the help shows";

    t.world().input().setKey(Key::Space, true);
    t.frames(1);
    // No frame follows the release here. The frame after the next HelpClicked() takes it in, which
    // keeps the key apart from the tap that is tested next.
    t.world().input().setKey(Key::Space, false);
    EXPECT_FALSE(menu.isHelp);

    menu.HelpClicked();
    t.frames(1);
    t.world().input().setFinger(0, true, {100, 100});
    t.frames(1);
    EXPECT_FALSE(menu.isHelp);
}

TEST_F(MenuFixture, OptionsSwapAndSoundSwitchesAreStored) {
    auto& ctrl = t.object("Controller").addComponent<mainMainController>();
    ctrl.menuPannel = &menuPanel;
    ctrl.optionPannel = &optionsPanel;
    // This frame runs the menu's start-up, which forces both settings to True. It has to come
    // before the switches, or it would overwrite the False they store.
    t.frames(1);
    ctrl.OptionButton();
    EXPECT_FALSE(menuPanel.activeSelf());
    EXPECT_TRUE(optionsPanel.activeSelf());
    menu.SoundOff();
    menu.MusicOff();
    ctrl.OptionRev();
    EXPECT_TRUE(menuPanel.activeSelf());
    EXPECT_FALSE(optionsPanel.activeSelf());
    EXPECT_FALSE(settings().dirty()) << "each switch writes the store to disk";
    EXPECT_EQ(settings().getString("SoundOn"), "False");
    EXPECT_EQ(settings().getString("MusicOn"), "False");
    menu.SoundOn();
    menu.MusicOn();
    EXPECT_EQ(settings().getString("SoundOn"), "True");
    EXPECT_EQ(settings().getString("MusicOn"), "True");
}

TEST(MoreApps, TheAddressComesFromTheContentAndOnlyWebAddressesOpen) {
    struct Case {
        const char* file; // null: no links file
        const char* logged;
    };
    const Case cases[] = {
        {nullptr, "links.json: cannot open"},
        {"{ \"moreApps\": 3 }", "at /moreApps: expected an http: or https: address"},
        {"not json", "is not a JSON object"},
        {"{ \"moreApps\": \"file:///etc/passwd\" }", "at /moreApps: expected an http: or https: address"},
        {"{ \"moreApps\": \"https://example.org/dev\", \"more\": 1 }", "at /more: unknown key"},
        {"{ \"moreApps\": \"https://example.org/dev\" }", "openUrl: https://example.org/dev"},
    };
    for (const Case& c : cases) {
        // Declared before the world, so the folder is removed only after the world that reads from
        // it is gone. Each case gets a new pair, which keeps the log counts at one.
        TempDir content;
        if (c.file) {
            std::filesystem::create_directories(content.path + "/config");
            // The stream is a temporary: it is flushed and closed at the end of this statement, so
            // the file is complete before MoreApps() runs.
            std::ofstream(content.path + "/config/links.json") << c.file;
        }
        MenuTestWorld t(1280, 720, content.path);
        auto& menu = t.object("MainMenu").addComponent<MainMenu>();
        menu.MoreApps();
        EXPECT_EQ(t.logCount(c.logged), 1u) << (c.file ? c.file : "no file");
    }
}

} // namespace
