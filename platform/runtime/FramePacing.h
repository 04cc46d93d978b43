// Frame pacing for the window loop: with a frame-rate cap a frame that finished early waits out
// the rest of its share of the second, so an older phone keeps a steady rate instead of running
// hot and then stuttering. Headless runs step a fixed dt and never wait.
#pragma once

namespace platform {

// Seconds to wait after a frame whose work took `busy` seconds, so that frames come at most
// `cap` a second. No cap (0 or less), a frame already over its share, or a clock reading that
// makes no sense (negative, not a number): no wait.
inline double frameCapWait(double busy, int cap) {
    if (cap <= 0 || !(busy >= 0)) return 0;
    const double wait = 1.0 / cap - busy;
    return wait > 0 ? wait : 0;
}

} // namespace platform
