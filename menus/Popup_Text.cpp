/*
 * Sizes the text once at start, then moves it by frame time until its age passes the limit.
 */
#include "menus/Popup_Text.h"

#include "platform/gui/ScreenText.h"

namespace game {

void Popup_Text::start() {
    BirthTime = time();
    auto* text = object().getComponent<ScreenText>();
    if (!text) throw MissingReference("ScreenText");
    // 8 % of the screen height, whatever the device.
    text->fontSize = static_cast<int>(static_cast<double>(screenHeight()) * 0.08);
}

void Popup_Text::update() {
    Transform& t = transform();
    // At 0.02 units a second the text climbs about 0.03 in its 1.5 s.
    t.setPosition(t.position() + Vec3(0, 0.02f * deltaTime(), 0));
    if (time() - BirthTime > life) destroy(object());
}

} // namespace game
