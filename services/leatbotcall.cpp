/*
 * Opens an ad session under its own client entry and answers a failed module with a display ad. It
 * subscribes before the session starts, so the handler is already in place.
 */
#include "services/leatbotcall.h"

#include "platform/host/AdNetwork.h"

namespace game {

void leatbotcall::describe(ScriptType<leatbotcall>& t) {
    t.method("onModuleFailedEvent", &leatbotcall::onModuleFailedEvent).method("loadDisplayAd", &leatbotcall::loadDisplayAd);
}

void leatbotcall::start() {
    auto& ads = service<AdNetwork>();
    ads.subscribeModuleFailed(*this, [this] { onModuleFailedEvent(); });
    ads.startSession(ads.config().client("leatbotcall").appKey);
}

void leatbotcall::onModuleFailedEvent() { loadDisplayAd(); }

void leatbotcall::loadDisplayAd() {
    auto& ads = service<AdNetwork>();
    // Sets the section first, as cacheAd and loadAd name none.
    ads.initDisplayAd(ads.config().client("leatbotcall").displaySection, AdFormat::Display);
    ads.cacheAd();
    ads.loadAd();
}

} // namespace game
