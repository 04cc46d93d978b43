/*
 * Holds the menu's button handlers, registered by name in describe. The two scene buttons start
 * the activity indicator and then request a load, while the options pair swap which of two panels
 * is active.
 */
#include "menus/mainMainController.h"

#include "menus/MoreAppsLink.h"
#include "platform/host/Host.h"

namespace game {

void mainMainController::describe(ScriptType<mainMainController>& t) {
    t.field("menuPannel", &mainMainController::menuPannel)
        .field("optionPannel", &mainMainController::optionPannel)
        .method("PlayButton", &mainMainController::PlayButton)
        .method("SniperButton", &mainMainController::SniperButton)
        .method("Loaderr", &mainMainController::Loaderr)
        .method("MoreApps", &mainMainController::MoreApps)
        .method("OptionButton", &mainMainController::OptionButton)
        .method("OptionRev", &mainMainController::OptionRev);
}

void mainMainController::PlayButton() {
    // The indicator is started before the load is requested, so it is already under way when the
    // scene change begins.
    Loaderr();
    world().requestLoad("Test");
}

void mainMainController::SniperButton() {
    Loaderr();
    world().requestLoad("Main");
}

void mainMainController::Loaderr() {
    auto& host = service<Host>();
    host.setActivityIndicatorStyle(IndicatorStyle::Small);
    host.startActivityIndicator();
}

void mainMainController::MoreApps() {
    openMoreApps(world());
}

void mainMainController::OptionButton() {
    // OptionRev is the exact reverse; after either has run, one panel is active and the other is
    // not.
    menuPannel->setActive(false);
    optionPannel->setActive(true);
}

void mainMainController::OptionRev() {
    menuPannel->setActive(true);
    optionPannel->setActive(false);
}

} // namespace game
