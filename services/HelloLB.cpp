/*
 * Draws two labels and a button around the screen centre that awake works out, and drives the
 * AdNetwork service from them. The "HelloLB" client entry of the ad configuration supplies the app
 * key, the module and the display section.
 */
#include "services/HelloLB.h"

#include "platform/gui/Gui.h"
#include "platform/host/AdNetwork.h"
#include "platform/host/Host.h"

namespace game {

void HelloLB::describe(ScriptType<HelloLB>& t) { t.method("onModuleFailedEvent", &HelloLB::onModuleFailedEvent); }

void HelloLB::awake() {
    // The integer half, as a float: an odd width puts the centre on the pixel to its left.
    xCentre = static_cast<float>(screenWidth() / 2);
    yCentre = static_cast<float>(screenHeight() / 2);
}

void HelloLB::start() {
    service<Host>().requestOrientation(OrientationRequest::AutoRotation);
    auto& ads = service<AdNetwork>();
    // Subscribed before the session starts, so the handler is in place for whatever the session
    // reports.
    ads.subscribeModuleFailed(*this, [this] { onModuleFailedEvent(); });
    ads.startSession(ads.config().client("HelloLB").appKey);
}

void HelloLB::onGui(Gui& gui) {
    gui.label({xCentre - 100, yCentre - 120, 300, 100}, "Wait a few seconds for Ad to load");
    gui.label({xCentre - 10, yCentre - 80, 50, 100}, "OR");
    if (gui.button({xCentre - 130, yCentre - 40, 260, 100}, "Click here to show Ad")) {
        auto& ads = service<AdNetwork>();
        ads.loadModule(ads.config().client("HelloLB").module);
    }
}

void HelloLB::update() {
    if (input().getKey(Key::Escape)) service<Host>().quit();
}

// loadAd names no section, so initDisplayAd has to give it first.
void HelloLB::onModuleFailedEvent() {
    log("HelloLB: the ad module failed to load; loading the ad network's display ad instead");
    auto& ads = service<AdNetwork>();
    ads.initDisplayAd(ads.config().client("HelloLB").displaySection, AdFormat::Display);
    ads.loadAd();
}

} // namespace game
