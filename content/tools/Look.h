// The shared look of the HUD and menus: palette, panels, round buttons and the icon set, so
// every picture is built from the same parts.
#pragma once
#include "Canvas.h"
#include "Output.h"

#include <string>

namespace art {

namespace pal {
inline const Rgba ink = hex(0x0c110e);
inline const Rgba panelTop = hex(0x36443b);
inline const Rgba panelBottom = hex(0x161e19);
inline const Rgba steel = hex(0x93a097);
inline const Rgba khaki = hex(0xcdbd8c);
inline const Rgba olive = hex(0x6f7f3c);
inline const Rgba light = hex(0xecf3e0);
inline const Rgba amber = hex(0xf3b437);
inline const Rgba red = hex(0xd9422f);
inline const Rgba green = hex(0x66c540);
inline const Rgba brown = hex(0xbb7d3b);
inline const Rgba blue = hex(0x4f8fc0);
} // namespace pal

Shape ellipse(Vec2 c, float rx, float ry);

// Dark translucent HUD panel with a thin rim and corner brackets in the accent colour.
void panel(Canvas& c, Box b, float radius, Rgba accent);
// A raised round button face; `pressed` sinks it and lights its rim.
void roundButton(Canvas& c, Vec2 centre, float r, Rgba face, bool pressed);
// A raised rounded-rectangle button face.
void plateButton(Canvas& c, Box b, float radius, Rgba face, bool pressed);
// Draws an icon shape in the light ink with a soft shadow and a dark outline.
void icon(Canvas& c, const Shape& s, Rgba colour = pal::light, float shadowSize = 3);

// Icons, centred on c and about 2 s across.
Shape iconReticle(Vec2 c, float s);
Shape iconSoldier(Vec2 c, float s);
Shape iconCrouch(Vec2 c, float s);
Shape iconMagnifier(Vec2 c, float s);
Shape iconSwap(Vec2 c, float s);
Shape iconPause(Vec2 c, float s);
Shape iconPlay(Vec2 c, float s);
Shape iconSpeaker(Vec2 c, float s, bool on);
Shape iconNote(Vec2 c, float s, bool on);
Shape iconGrid(Vec2 c, float s);
Shape iconQuestion(Vec2 c, float s);
Shape iconBack(Vec2 c, float s);
Shape iconStar(Vec2 c, float s);
Shape iconCheck(Vec2 c, float s);
Shape iconCross(Vec2 c, float s);
Shape iconGear(Vec2 c, float s);
Shape iconSkull(Vec2 c, float s);
Shape iconExit(Vec2 c, float s);
Shape iconShield(Vec2 c, float s);
Shape iconPlus(Vec2 c, float s);

// Saves the canvas under the output's folder and records it.
void save(Output& out, const Canvas& c, const std::string& file, const std::string& use);

} // namespace art
