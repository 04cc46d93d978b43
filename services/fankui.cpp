/*
 * Hides its own object a fixed time after each enable, through a delayed call to close by name.
 */
#include "services/fankui.h"

#include "platform/core/SceneObject.h"

namespace game {

void fankui::describe(ScriptType<fankui>& t) { t.method("show", &fankui::show).method("close", &fankui::close); }

void fankui::onEnable() { show(); }

void fankui::show() { invoke("close", kShowSeconds); }

void fankui::close() { object().setActive(false); }

} // namespace game
