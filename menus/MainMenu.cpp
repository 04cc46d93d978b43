/*
 * Runs the main menu: back-key handling, the help image, sound and music switches, and calls to
 * the host. The update swaps the menu panel and the quit dialog according to isQuit, while the GUI
 * pass draws the help and closes it on a press. Both look at isHelp, so the back key leaves the
 * panels alone while the help shows.
 */
#include "menus/MainMenu.h"

#include "menus/MoreAppsLink.h"
#include "platform/gui/Gui.h"
#include "platform/host/Host.h"
#include "platform/settings/Settings.h"

namespace game {

void MainMenu::describe(ScriptType<MainMenu>& t) {
    t.field("isHelp", &MainMenu::isHelp)
        .field("helpScreen", &MainMenu::helpScreen)
        .field("QuitDialoguePanel", &MainMenu::QuitDialoguePanel)
        .field("mainMenuPanel", &MainMenu::mainMenuPanel)
        .field("optionsPanel", &MainMenu::optionsPanel)
        .field("playerOptionsPanel", &MainMenu::playerOptionsPanel)
        .method("CallAds", &MainMenu::CallAds)
        .method("SoundOn", &MainMenu::SoundOn)
        .method("SoundOff", &MainMenu::SoundOff)
        .method("MusicOn", &MainMenu::MusicOn)
        .method("MusicOff", &MainMenu::MusicOff)
        .method("HelpClicked", &MainMenu::HelpClicked)
        .method("Quit", &MainMenu::Quit)
        .method("ExitApp", &MainMenu::ExitApp)
        .method("NotQuit", &MainMenu::NotQuit)
        .method("MoreApps", &MainMenu::MoreApps)
        .method("loadingStart", &MainMenu::loadingStart)
        .method("Share", &MainMenu::Share)
        .routine("Load", &MainMenu::Load);
}

void MainMenu::start() {
    setTimeScale(1);
    // Every visit to the menu starts with sound and music on; the options change them until the next visit.
    auto& s = service<Settings>();
    s.setString("MusicOn", "True");
    s.setString("SoundOn", "True");
    invoke("CallAds", 2);
}

void MainMenu::update() {
    // If the player options panel handles the same press first, it has already closed and shown
    // its return panel; when that is optionsPanel, this test stops the press from opening the quit
    // dialog as well. If this method runs first, the next test does so. Only playerOptionsPanel
    // may be left unset; the other three panels are used without a check.
    if (!input().getKeyDown(Key::Escape) || isHelp || optionsPanel->activeInHierarchy()) return;
    if (playerOptionsPanel && playerOptionsPanel->activeInHierarchy()) return;
    // The panel now showing decides the new state. With neither of the two active, isQuit keeps
    // its last value and the matching panel is shown.
    if (mainMenuPanel->activeSelf()) {
        isQuit = true;
    } else if (QuitDialoguePanel->activeSelf()) {
        isQuit = false;
    }
    if (isQuit) {
        mainMenuPanel->setActive(false);
        QuitDialoguePanel->setActive(true);
    } else {
        QuitDialoguePanel->setActive(false);
        mainMenuPanel->setActive(true);
    }
}

// Checks keys, pointer, pad buttons and touches in turn and stops at the first hit. The loops rely
// on both enums running from 0 up to Count without gaps. A touch counts only in its first phase,
// so a finger that was already resting on the screen does not register.
bool MainMenu::anyKeyOrButtonWentDown() const {
    const Input& in = input();
    for (size_t k = 0; k < static_cast<size_t>(Key::Count); ++k)
        if (in.getKeyDown(static_cast<Key>(k))) return true;
    if (in.pointerWentDown()) return true;
    for (size_t b = 0; b < static_cast<size_t>(PadButton::Count); ++b)
        if (in.getPadButtonDown(static_cast<PadButton>(b))) return true;
    for (const Touch& t : in.touches())
        if (t.phase == TouchPhase::Began) return true;
    return false;
}

// The image is still drawn in the pass that closes the help. The Escape test looks at the held
// key, so while it is down no other press closes the help either.
void MainMenu::onGui(Gui& gui) {
    if (!isHelp) return;
    gui.drawTexture({0, 0, static_cast<float>(gui.screenWidth()), static_cast<float>(gui.screenHeight())},
                    helpScreen);
    // A tap closes the help; the back key does not.
    if (anyKeyOrButtonWentDown() && !input().getKey(Key::Escape)) isHelp = false;
}

void MainMenu::CallAds() {}

// This switch and the three after it store the text True or False and save at once, so the choice
// does not wait for some later save.
void MainMenu::SoundOn() {
    log("Inside Sound On");
    auto& s = service<Settings>();
    s.setString("SoundOn", "True");
    s.save();
}

void MainMenu::SoundOff() {
    auto& s = service<Settings>();
    s.setString("SoundOn", "False");
    s.save();
    log("Inside Sound Off");
}

void MainMenu::MusicOn() {
    log("Inside MusicOn");
    auto& s = service<Settings>();
    s.setString("MusicOn", "True");
    s.save();
}

void MainMenu::MusicOff() {
    log("Inside MusicOff");
    auto& s = service<Settings>();
    s.setString("MusicOn", "False");
    s.save();
}

void MainMenu::HelpClicked() {
    isHelp = true;
}

void MainMenu::Quit() {
    service<Host>().quit();
}

void MainMenu::ExitApp() {
    service<Host>().quit();
    log("Quitting app");
}

// Only clears the flag; the panels themselves are not swapped here.
void MainMenu::NotQuit() {
    isQuit = false;
}

void MainMenu::MoreApps() {
    openMoreApps(world());
}

void MainMenu::loadingStart() {
    startRoutine("Load");
}

void MainMenu::Share() {}

// The wait is what makes this function a coroutine that startRoutine can run; no step follows it.
Routine MainMenu::Load() {
    auto& host = service<Host>();
    host.setActivityIndicatorStyle(IndicatorStyle::Large);
    host.startActivityIndicator();
    co_await WaitSeconds{0};
}

} // namespace game
