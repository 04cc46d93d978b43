#include "platform/gui/UiFocus.h"

#include "platform/core/Clock.h"
#include "platform/core/Input.h"
#include "platform/core/World.h"
#include "platform/gui/GuiDrawList.h"
#include "platform/gui/UiWidget.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

namespace {
Vec2 middle(const Rect& r) { return {r.x + r.width * 0.5f, r.y + r.height * 0.5f}; }

// The direction the D-pad or the left stick holds, or -1. The D-pad wins; the stick counts by
// its larger axis.
int heldDirection(const Input& in) {
    if (in.getPadButton(PadButton::DpadUp)) return static_cast<int>(FocusMove::Up);
    if (in.getPadButton(PadButton::DpadDown)) return static_cast<int>(FocusMove::Down);
    if (in.getPadButton(PadButton::DpadLeft)) return static_cast<int>(FocusMove::Left);
    if (in.getPadButton(PadButton::DpadRight)) return static_cast<int>(FocusMove::Right);
    const Vec2 s = in.padStick(false); // y up
    if (std::max(std::abs(s.x), std::abs(s.y)) < UiFocus::kStickPush) return -1;
    if (std::abs(s.x) >= std::abs(s.y)) return static_cast<int>(s.x > 0 ? FocusMove::Right : FocusMove::Left);
    return static_cast<int>(s.y > 0 ? FocusMove::Up : FocusMove::Down);
}
} // namespace

int nearestInDirection(std::span<const Rect> rects, int from, FocusMove move) {
    if (from < 0 || static_cast<size_t>(from) >= rects.size()) return -1;
    const Rect& f = rects[static_cast<size_t>(from)];
    const Vec2 fm = middle(f);
    const bool vertical = move == FocusMove::Up || move == FocusMove::Down;
    int best = -1;
    bool bestAhead = false;
    float bestScore = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < rects.size(); ++i) {
        if (static_cast<int>(i) == from) continue;
        const Rect& c = rects[i];
        // The near edge must lie past the middle of where the focus is, and the gap is edge to
        // edge (0 when they overlap along the move).
        float nearEdge = 0, gap = 0;
        switch (move) {
        case FocusMove::Up: nearEdge = fm.y - c.yMax(), gap = f.y - c.yMax(); break;
        case FocusMove::Down: nearEdge = c.y - fm.y, gap = c.y - f.yMax(); break;
        case FocusMove::Left: nearEdge = fm.x - c.xMax(), gap = f.x - c.xMax(); break;
        case FocusMove::Right: nearEdge = c.x - fm.x, gap = c.x - f.xMax(); break;
        }
        if (nearEdge < 0) continue;
        gap = std::max(gap, 0.0f);
        const Vec2 cm = middle(c);
        const float sideways = vertical ? std::abs(cm.x - fm.x) : std::abs(cm.y - fm.y);
        const bool ahead = vertical ? (c.x < f.xMax() && c.xMax() > f.x) : (c.y < f.yMax() && c.yMax() > f.y);
        const float score = 13.0f * gap * gap + sideways * sideways;
        if (best < 0 || (ahead && !bestAhead) || (ahead == bestAhead && score < bestScore)) {
            best = static_cast<int>(i);
            bestAhead = ahead;
            bestScore = score;
        }
    }
    return best;
}

int UiFocus::indexOf(const FocusTarget& t, const std::vector<FocusTarget>& in) const {
    if (!t.valid()) return -1;
    for (size_t i = 0; i < in.size(); ++i)
        if (in[i].same(t)) return static_cast<int>(i);
    return -1;
}

void UiFocus::focus(const FocusTarget& t) {
    if (pressed_.valid() && !t.same(pressed_)) {
        // The focus left what A holds: it lets go without a click, as a finger sliding off does.
        if (pressed_.widget && pressed_.widget->alive()) pressed_.widget->padPress(false, false);
        pressed_ = {};
    }
    current_ = t;
}

void UiFocus::beginCall(const Component* owner) {
    callOwner_ = owner;
    callIndex_ = 0;
}

bool UiFocus::immediateButton(const Component* owner, Rect screenRect, bool& held) {
    if (owner != callOwner_) beginCall(owner);
    FocusTarget t{nullptr, owner, callIndex_++, screenRect};
    immediateNext_.push_back(t);
    held = shown_ && pressed_.valid() && pressed_.same(t) && current_.same(t);
    if (!clickNow_.same(t)) return false;
    clickNow_ = {};
    return true;
}

void UiFocus::forget(const UiWidget* w) {
    auto gone = [w](const FocusTarget& t) { return t.widget == w; };
    std::erase_if(candidates_, gone);
    std::erase_if(previous_, gone);
    std::erase_if(history_, gone);
    if (current_.widget == w) current_ = {};
    if (pressed_.widget == w) pressed_ = {};
}

void UiFocus::forget(const Component* owner) {
    auto gone = [owner](const FocusTarget& t) { return t.owner == owner; };
    std::erase_if(candidates_, gone);
    std::erase_if(previous_, gone);
    std::erase_if(immediate_, gone);
    std::erase_if(immediateNext_, gone);
    std::erase_if(history_, gone);
    if (current_.owner == owner) current_ = {};
    if (pressed_.owner == owner) pressed_ = {};
    if (clickNow_.owner == owner) clickNow_ = {};
    if (callOwner_ == owner) callOwner_ = nullptr;
}

// The menus swap panels: when the focused widget goes away and others come, the first of those
// (or the one that had the focus when their panel was last left) takes it. When it goes away
// with nothing new, the focus goes back to where it was before, else to the nearest one left.
// Widgets that come while the focused one stays (a late share button) leave it where it is.
void UiFocus::followPanels() {
    int appeared = -1;
    for (size_t i = 0; i < candidates_.size() && appeared < 0; ++i)
        if (indexOf(candidates_[i], previous_) < 0) appeared = static_cast<int>(i);
    const int at = indexOf(current_, candidates_);
    if (at >= 0) current_.rect = candidates_[static_cast<size_t>(at)].rect;

    auto fromHistory = [&](bool onlyNew) -> int {
        for (size_t h = history_.size(); h-- > 0;) {
            const int i = indexOf(history_[h], candidates_);
            if (i < 0 || (onlyNew && indexOf(history_[h], previous_) >= 0)) continue;
            history_.erase(history_.begin() + static_cast<std::ptrdiff_t>(h));
            return i;
        }
        return -1;
    };
    auto remember = [&] {
        if (!current_.valid()) return;
        std::erase_if(history_, [&](const FocusTarget& t) { return t.same(current_); });
        history_.push_back(current_);
        if (history_.size() > 8) history_.erase(history_.begin());
    };

    if (at >= 0) return;
    if (candidates_.empty()) return; // kept: it comes back with its panel
    if (appeared >= 0 && !previous_.empty()) {
        int pick = fromHistory(true);
        if (pick < 0) pick = appeared;
        remember();
        focus(candidates_[static_cast<size_t>(pick)]);
        return;
    }
    int pick = fromHistory(false);
    if (pick < 0 && current_.valid()) {
        const Vec2 was = middle(current_.rect);
        float bestD = std::numeric_limits<float>::infinity();
        for (size_t i = 0; i < candidates_.size(); ++i) {
            const float d = glm::length(middle(candidates_[i].rect) - was);
            if (d < bestD) bestD = d, pick = static_cast<int>(i);
        }
    }
    if (pick < 0) pick = nearestToMiddle();
    focus(candidates_[static_cast<size_t>(pick)]);
}

// A menu met with no focus before (a scene's first): the widget nearest the middle of the
// screen, where the menus put their main button; a script's immediate-mode menu alone: the
// first button it draws.
int UiFocus::nearestToMiddle() const {
    const bool widgets = std::any_of(candidates_.begin(), candidates_.end(), [](const FocusTarget& t) { return t.widget; });
    if (!widgets) return candidates_.empty() ? -1 : 0;
    const ScreenInfo& screen = world_.screen();
    const Vec2 mid{static_cast<float>(screen.width) * 0.5f, static_cast<float>(screen.height) * 0.5f};
    int pick = -1;
    float bestD = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < candidates_.size(); ++i) {
        const float d = glm::length(middle(candidates_[i].rect) - mid);
        if (d < bestD) bestD = d, pick = static_cast<int>(i);
    }
    return pick;
}

void UiFocus::act(FocusMove m) {
    const int at = indexOf(current_, candidates_);
    if (at < 0) return;
    if ((m == FocusMove::Left || m == FocusMove::Right) && current_.widget &&
        current_.widget->padAdjust(m == FocusMove::Right ? 1 : -1))
        return;
    rects_.resize(candidates_.size());
    for (size_t i = 0; i < candidates_.size(); ++i) rects_[i] = candidates_[i].rect;
    const int next = nearestInDirection(rects_, at, m);
    if (next >= 0) focus(candidates_[static_cast<size_t>(next)]);
}

void UiFocus::update(const std::vector<UiWidget*>& widgets) {
    Input& in = world_.input();
    previous_.swap(candidates_);
    candidates_.clear();
    const ScreenInfo& screen = world_.screen();
    const Rect whole{0, 0, static_cast<float>(screen.width), static_cast<float>(screen.height)};
    for (UiWidget* w : widgets) {
        if (!w->isActiveAndEnabled()) continue;
        if (w->coversWidgetsBelow()) {
            candidates_.clear();
            continue;
        }
        if (!w->focusable()) continue;
        const Rect r = w->screenRect();
        if (r.width < 1 || r.height < 1 || r.x >= whole.xMax() || r.y >= whole.yMax() || r.xMax() <= 0 || r.yMax() <= 0)
            continue;
        candidates_.push_back({w, nullptr, -1, r});
    }
    immediate_.swap(immediateNext_);
    immediateNext_.clear();
    candidates_.insert(candidates_.end(), immediate_.begin(), immediate_.end());
    rects_.resize(candidates_.size());
    clickNow_ = {};
    callOwner_ = nullptr;
    in.setPadMenuUp(!candidates_.empty());

    followPanels();

    const bool wasShown = shown_;
    const bool padPlays = in.padInUse() && !candidates_.empty();
    if (padPlays && indexOf(current_, candidates_) < 0) focus(candidates_[static_cast<size_t>(nearestToMiddle())]);
    shown_ = padPlays && current_.valid();

    // Directions: one step when pressed, again after the delay, then steadily. A direction held
    // from before any menu was up (the stick walking a soldier) waits for its release.
    const int dir = in.padInUse() ? heldDirection(in) : -1;
    const int64_t now = world_.clock().unscaledTime();
    if (!shown_) {
        blocked_ = dir >= 0;
        heldMove_ = dir;
    } else if (dir < 0) {
        heldMove_ = -1;
        blocked_ = false;
    } else if (dir != heldMove_) {
        heldMove_ = dir;
        blocked_ = false;
        nextRepeat_ = now + toMicros(kRepeatDelay);
        if (wasShown) act(static_cast<FocusMove>(dir)); // the first press only shows the focus
    } else if (!blocked_ && now >= nextRepeat_) {
        nextRepeat_ = now + toMicros(kRepeatInterval);
        act(static_cast<FocusMove>(dir));
    }

    // A: down on the focused one presses it, lifting clicks it if the focus is still there.
    if (!shown_) {
        pressed_ = {};
        return;
    }
    const bool aDown = in.getPadButton(PadButton::A);
    if (in.getPadButtonDown(PadButton::A) && wasShown) {
        pressed_ = current_;
        if (current_.widget) current_.widget->padPress(true, false);
    } else if (pressed_.valid() && aDown && pressed_.same(current_)) {
        if (current_.widget) current_.widget->padHold();
    } else if (pressed_.valid() && !aDown) {
        const FocusTarget p = pressed_;
        pressed_ = {};
        if (p.same(current_)) {
            if (p.widget) {
                p.widget->padPress(false, true);
            } else {
                clickNow_ = p;
            }
        }
    }
}

void UiFocus::record(GuiDrawList& out) const {
    if (!shown_ || !current_.valid()) return;
    Rect r = current_.rect;
    float scale = 1;
    if (current_.widget) {
        if (!current_.widget->alive() || !current_.widget->isActiveAndEnabled()) return;
        r = current_.widget->screenRect();
        scale = current_.widget->uiScale();
    } else {
        scale = static_cast<float>(world_.screen().height) / 720.0f;
    }
    // A rounded frame in the gold of the menus' values, a little outside the widget so its own
    // picture stays whole: a soft glow outside, the gold line, a faint fill. The corners are one
    // picture mirrored (textures/menu/focus_corner.png: glow 7, line 4 and the inner rounding 14
    // of a 21-unit square); the straight runs between them are plain boxes of the same bands.
    const float pad = std::max(2.0f, 5.0f * scale);
    const Rect in{r.x - pad, r.y - pad, r.width + 2 * pad, r.height + 2 * pad};
    // A widget smaller than two roundings gets a smaller frame all through.
    const float u = std::min(scale, std::min(in.width, in.height) / 28.0f);
    if (u <= 0) return;
    const float glow = 7 * u, line = 4 * u, round = 14 * u, corner = glow + round;
    const Color glowColor{1.0f, 0.82f, 0.35f, 0.3f}, gold{0.98f, 0.86f, 0.45f, 1.0f}, fillColor{1.0f, 0.9f, 0.5f, 0.14f};
    auto box = [&](Rect b, Color c) {
        GuiDrawEntry& e = out.add();
        e.kind = GuiDrawKind::Box;
        e.rect = b;
        e.style = "UiFocus";
        e.backgroundColor = c;
    };
    auto cornerAt = [&](float x, float y, float w, float h) {
        GuiDrawEntry& e = out.add();
        e.kind = GuiDrawKind::Texture;
        e.rect = {x, y, w, h}; // a negative size mirrors it
        e.style = "UiFocus";
        e.texture.path = "textures/menu/focus_corner.png";
        e.color = {1, 1, 1, 1};
    };
    const float x0 = in.x - glow, y0 = in.y - glow, x1 = in.xMax() + glow, y1 = in.yMax() + glow;
    cornerAt(x0, y0, corner, corner);
    cornerAt(x1, y0, -corner, corner);
    cornerAt(x0, y1, corner, -corner);
    cornerAt(x1, y1, -corner, -corner);
    const float runW = in.width - 2 * round, runH = in.height - 2 * round;
    // The fill: the middle band across, and the runs above and below it between the corners.
    box({in.x + line, in.y + round, in.width - 2 * line, runH}, fillColor);
    box({in.x + round, in.y + line, runW, round - line}, fillColor);
    box({in.x + round, in.yMax() - round, runW, round - line}, fillColor);
    // The gold line and the glow along each side.
    box({in.x + round, in.y, runW, line}, gold);
    box({in.x + round, in.yMax() - line, runW, line}, gold);
    box({in.x, in.y + round, line, runH}, gold);
    box({in.xMax() - line, in.y + round, line, runH}, gold);
    box({in.x + round, y0, runW, glow}, glowColor);
    box({in.x + round, in.yMax(), runW, glow}, glowColor);
    box({x0, in.y + round, glow, runH}, glowColor);
    box({in.xMax(), in.y + round, glow, runH}, glowColor);
}

} // namespace platform
