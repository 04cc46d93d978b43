// Registration of the GUI folder's component types (screen images and text, the UI widget kit).
#pragma once

namespace platform {
class Registry;
void registerGuiTypes(Registry& reg);
} // namespace platform
