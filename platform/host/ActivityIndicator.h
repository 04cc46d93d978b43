// ActivityIndicator: the host's busy spinner. The game starts it before a scene change and never
// stops it; the host takes it down once the next scene has loaded.
#pragma once

namespace platform {

enum class IndicatorStyle { Large, Small };

class ActivityIndicator {
public:
    // The style applies to the next start (and to a spinner already showing).
    void setStyle(IndicatorStyle s) { style_ = s; }
    IndicatorStyle style() const { return style_; }
    void start() { showing_ = true; }
    void stop() { showing_ = false; }
    bool isShowing() const { return showing_; }

private:
    IndicatorStyle style_ = IndicatorStyle::Large;
    bool showing_ = false;
};

} // namespace platform
