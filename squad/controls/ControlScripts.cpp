/*
 * Adds five control scripts, then hands the same registry to registerCameraStanceScripts, so one
 * call covers both groups and a caller has no need to register the camera group separately.
 */
#include "squad/controls/ControlScripts.h"

#include "squad/controls/CameraStanceTypes.h"
#include "squad/controls/FireButton.h"
#include "squad/controls/Joystick.h"
#include "squad/controls/JoystickBG.h"
#include "squad/controls/PlayerRelativeControl.h"
#include "squad/controls/TouchPad.h"

namespace game {

void registerControlScripts(platform::Registry& r) {
    r.add<Joystick>("Joystick");
    r.add<JoystickBG>("JoystickBG");
    r.add<TouchPad>("TouchPad");
    r.add<FireButton>("FireButton");
    r.add<PlayerRelativeControl>("PlayerRelativeControl");
    registerCameraStanceScripts(r);
}

} // namespace game
