// myAdController: the one long-lived bridge to the host activity. It keeps its object across
// scene loads; a second copy that comes with a reloaded scene is gone before its first frame.
// Every other part of the game reaches the host through _AdController. With `pingce` set no host
// call is made: the back key quits, a revive is granted at once, interstitials and the privacy
// page are skipped.
#pragma once
#include "platform/core/Script.h"

namespace game {

using namespace platform;

class myAdController : public Script {
public:
    // The live instance, set when it first wakes.
    static inline Ref<myAdController> _AdController;

    bool pingce = false;

    static void describe(ScriptType<myAdController>& t);
    void awake() override;
    void update() override;

    void exit();
    void ShowInterAD();
    Routine DelayedFunction();
    void showVideo();
    // Writes `arg` to the log in the bridge's red mark-up.
    void MyLog(const std::string& arg);
    void privacy();

    // The wait between asking for an interstitial and the host call.
    static constexpr float kInterstitialDelay = 0.3f;

private:
    void callHost(const char* method, const char* operation);
};

} // namespace game
