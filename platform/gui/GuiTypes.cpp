/*
 * Ties each GUI component type to a name in the registry passed in: the two screen elements first,
 * then the widget kit with its event listener.
 */
#include "platform/gui/GuiTypes.h"

#include "platform/core/Registry.h"
#include "platform/gui/ScreenImage.h"
#include "platform/gui/ScreenText.h"
#include "platform/gui/UiButton.h"
#include "platform/gui/UiEventListener.h"
#include "platform/gui/UiImage.h"
#include "platform/gui/UiLabel.h"
#include "platform/gui/UiPanel.h"
#include "platform/gui/UiProgressBar.h"
#include "platform/gui/UiRect.h"
#include "platform/gui/UiSlider.h"

namespace platform {

// Each string is spelled like its class; a new type needs its include above as well as a line
// here.
void registerGuiTypes(Registry& reg) {
    reg.add<ScreenImage>("ScreenImage");
    reg.add<ScreenText>("ScreenText");
    reg.add<UiRect>("UiRect");
    reg.add<UiLabel>("UiLabel");
    reg.add<UiImage>("UiImage");
    reg.add<UiPanel>("UiPanel");
    reg.add<UiButton>("UiButton");
    reg.add<UiSlider>("UiSlider");
    reg.add<UiProgressBar>("UiProgressBar");
    reg.add<UiEventListener>("UiEventListener");
}

} // namespace platform
