// What the desktop host shows in place of the phone's ad screens: a full-screen interstitial
// that waits for a tap or the back key, and a short rewarded video with its progress.
#pragma once
#include "platform/gui/GuiDrawList.h"
#include "platform/host/DesktopActivity.h"

namespace platform {

// Fills `out` with the placeholder the activity shows now (nothing when none), for a screen of
// `width` × `height` pixels.
void drawHostPlaceholder(const DesktopActivity& activity, int width, int height, GuiDrawList& out);

} // namespace platform
