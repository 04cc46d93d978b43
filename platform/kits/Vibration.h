// Vibration: a short buzz of the phone on taking damage and on firing, when the player chose it
// (Options.Vibration). The host activity's "vibrate" is asked by name, at most once every
// kMinInterval seconds of real time, so a health drain applied every frame buzzes steadily
// instead of flooding the host with calls. Without the service (tests of single scripts) and
// with the option off, nothing happens.
#pragma once
#include "platform/core/World.h"

#include <cstdint>

namespace platform {

class Vibration : public Service {
public:
    static constexpr int64_t kMinIntervalMicros = 250000;

    explicit Vibration(World& world) : world_(world) {}

    // A buzz asked for by `caller` (for the bridge's log line when the host cannot vibrate).
    static void pulse(World& w, const Component* caller, const char* operation);

private:
    void ask(const Component* caller, const char* operation);

    World& world_;
    int64_t lastMicros_ = INT64_MIN / 2;
};

} // namespace platform
