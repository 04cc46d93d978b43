#include "services/myAdController.h"

#include "platform/host/Host.h"
#include "platform/host/HostActivity.h"

namespace game {

void myAdController::describe(ScriptType<myAdController>& t) {
    t.field("pingce", &myAdController::pingce)
        .method("exit", &myAdController::exit)
        .method("ShowInterAD", &myAdController::ShowInterAD)
        .routine("DelayedFunction", &myAdController::DelayedFunction)
        .method("showVideo", &myAdController::showVideo)
        .method("privacy", &myAdController::privacy);
}

void myAdController::awake() {
    if (_AdController && _AdController.raw() != this) {
        // Gone now, not at the end of the frame: its update must never see a back key.
        world().destroyImmediate(object());
        return;
    }
    world().keepAcrossLoads(object());
    _AdController = this;
}

void myAdController::update() {
    // The pad's Start pauses a level; only a real back key (or the pad's Back) leaves the game.
    if (input().getKeyDown(Key::Escape) && !input().backKeyFromStart()) exit();
}

void myAdController::MyLog(const std::string& arg) { log(redLine(arg)); }

void myAdController::callHost(const char* method, const char* operation) {
    // The host opens its player class and current activity for this one call and lets them go
    // after it; a failure comes back as one log line naming this operation.
    service<HostActivity>().callActivity(method, {this, operation});
}

void myAdController::exit() {
    MyLog("exit");
    if (pingce) {
        service<Host>().quit();
        return;
    }
    callHost("exit", "exit");
}

void myAdController::ShowInterAD() {
    if (pingce) return;
    startRoutine("DelayedFunction");
}

Routine myAdController::DelayedFunction() {
    co_await WaitSeconds{kInterstitialDelay};
    MyLog("ShowInterAD");
    callHost("ShowInterAD", "DelayedFunction");
}

void myAdController::showVideo() {
    MyLog("showVideo");
    if (pingce) {
        // The revive is granted at once: the sniper HUD controller of this scene, if there is one.
        if (Component* hud = world().findFirstComponent("HudController")) world().call(*hud, "androidCallBack");
        return;
    }
    callHost("showVideo", "showVideo");
}

void myAdController::privacy() {
    MyLog("privacy");
    if (pingce) return;
    callHost("privacy", "privacy");
}

} // namespace game
