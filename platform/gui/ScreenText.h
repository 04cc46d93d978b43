// ScreenText: a line of text on the screen, anchored at the viewport point given by the
// object's position (x, y as fractions of the screen, bottom-left origin). `anchor` says which
// point of the text sits there. Drawn with the screen images, ordered by position z.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/gui/GuiStyle.h"

#include <string>

namespace platform {

class ScreenText : public Component {
public:
    std::string text;
    int fontSize = 0; // 0: the GUI's default size
    Color color{1, 1, 1, 1};
    TextAlignment anchor = TextAlignment::UpperLeft;

    static void describe(ScriptType<ScreenText>& t);
};

} // namespace platform
