/*
 * Adds the menu's script classes to the registry, each under a string that matches its class name
 * letter for letter, unusual spellings included. The string is separate from the type, so renaming
 * a class in C++ does not change the registered name.
 */
#include "menus/MenuScripts.h"

#include "menus/FPS.h"
#include "menus/FadeInOut.h"
#include "menus/FindArea.h"
#include "menus/HelpCover.h"
#include "menus/Loaderr.h"
#include "menus/MGE_destroyThisTimed.h"
#include "menus/MainMenu.h"
#include "menus/NewBehaviourScript.h"
#include "menus/PlayerOptionsPanel.h"
#include "menus/Popup_Text.h"
#include "menus/RendrerFade.h"
#include "menus/destoryTime.h"
#include "menus/fixPosition.h"
#include "menus/mainMainController.h"
#include "menus/rotateMountain.h"
#include "menus/slowlyRotateMe.h"

namespace game {

// A new script needs its header included above and one line here. Classes that add nothing to
// Script, such as FindArea, are registered like the rest.
void registerMenuScripts(platform::Registry& r) {
    r.add<MainMenu>("MainMenu");
    r.add<mainMainController>("mainMainController");
    r.add<Loaderr>("Loaderr");
    r.add<HelpCover>("HelpCover");
    r.add<FadeInOut>("FadeInOut");
    r.add<FPS>("FPS");
    r.add<Popup_Text>("Popup_Text");
    r.add<RendrerFade>("RendrerFade");
    r.add<slowlyRotateMe>("slowlyRotateMe");
    r.add<MGE_destroyThisTimed>("MGE_destroyThisTimed");
    r.add<destoryTime>("destoryTime");
    r.add<fixPosition>("fixPosition");
    r.add<rotateMountain>("rotateMountain");
    r.add<NewBehaviourScript>("NewBehaviourScript");
    r.add<FindArea>("FindArea");
    r.add<PlayerOptionsPanel>("PlayerOptionsPanel");
}

} // namespace game
