// UiEventListener: a component other scripts hang click, press and change handlers on. The
// widget on the same object calls them; once the listener is removed from its object, its
// handlers get nothing (removeFromObject() stops them at once).
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

#include <functional>
#include <vector>

namespace platform {

class UiEventListener : public Component {
public:
    using Handle = int;
    Handle addClick(std::function<void()> fn);
    Handle addPress(std::function<void(bool down)> fn);
    Handle addChange(std::function<void(float value)> fn);
    void remove(Handle h);
    // Stops every handler now and takes the listener off its object at the end of the frame.
    void removeFromObject();
    bool removed() const { return removed_; }

    // Called by the widgets.
    void click();
    void press(bool down);
    void change(float value);

    void onDestroy() override;

private:
    struct Handler {
        Handle id;
        std::function<void()> click;
        std::function<void(bool)> press;
        std::function<void(float)> change;
    };
    std::vector<Handler> handlers_;
    Handle next_ = 1;
    bool removed_ = false;
};

} // namespace platform
