// Where the squad HUD's controls rest on a W x H screen in the right-handed layout at full size,
// before the player's layout (placeHud) mirrors and sizes them. The HUD scripts draw there and
// the options panel's HUD preview puts its pictures there, so the places are written once.
#pragma once
#include "platform/core/Math.h"

namespace game::squad_hud {

using platform::Rect;

// Green's health gauge; Brown's is the same frame lower down.
inline Rect greenGauge(float W, float H) { return {0.025f * W, 0.035f * H, 0.115f * H * 3.73f, 0.115f * H}; }
inline Rect brownGauge(float W, float H) { return {0.025f * W, 0.17f * H, 0.115f * H * 3.73f, 0.115f * H}; }
// The switch-soldier button at rest (its pulse grows about this one's corner).
inline Rect switchButton(float W, float H) { return {0.07f * W, 0.35f * H, 0.14f * H * 1.52f, 0.14f * H}; }
inline Rect zoomButton(float W, float H) { return {0.85f * W, 0.5f * H, 0.17f * H, 0.17f * H}; }
// The fire button's frame: its picture and touch zone are placed by it.
inline Rect fireButton(float W, float H) { return {0.8f * W, 0.78f * H, 1.52f * 0.15f * H, 0.15f * H}; }

} // namespace game::squad_hud
