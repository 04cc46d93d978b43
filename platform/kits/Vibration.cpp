/*
 * Passes buzz requests on to the host activity by name, dropping those that come too soon after
 * the last one sent.
 */
#include "platform/kits/Vibration.h"

#include "platform/host/HostActivity.h"
#include "platform/settings/PlayerOptions.h"

namespace platform {

void Vibration::pulse(World& w, const Component* caller, const char* operation) {
    if (!PlayerOptions::of(w).vibration) return;
    if (auto* v = w.findService<Vibration>()) v->ask(caller, operation);
}

void Vibration::ask(const Component* caller, const char* operation) {
    const int64_t now = world_.clock().unscaledTime();
    if (now - lastMicros_ < kMinIntervalMicros) return;
    auto* host = world_.findService<HostActivity>();
    if (!host) return;
    // Stamped only once a host is found, so a request without one does not start the interval.
    lastMicros_ = now;
    host->callActivity("vibrate", HostCaller{caller, operation});
}

} // namespace platform
