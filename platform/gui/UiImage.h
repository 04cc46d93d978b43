// UiImage: a picture stretched over its UiRect, tinted; without a texture a plain colour quad.
#pragma once
#include "platform/core/Registry.h"
#include "platform/gui/UiWidget.h"

namespace platform {

class UiImage : public UiWidget {
public:
    TextureRef texture;
    Color color{1, 1, 1, 1};

    static void describe(ScriptType<UiImage>& t);
    void record(GuiDrawList& out) const override;
};

} // namespace platform
