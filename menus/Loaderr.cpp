/*
 * Chooses the large spinner style and then starts the host's activity indicator; nothing here
 * stops it.
 */
#include "menus/Loaderr.h"

#include "platform/host/Host.h"

namespace game {

void Loaderr::describe(ScriptType<Loaderr>& t) {
    t.method("Load", &Loaderr::Load);
}

void Loaderr::Load() {
    auto& host = service<Host>();
    host.setActivityIndicatorStyle(IndicatorStyle::Large);
    host.startActivityIndicator();
}

} // namespace game
