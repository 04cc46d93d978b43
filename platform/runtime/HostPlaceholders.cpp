#include "platform/runtime/HostPlaceholders.h"

#include <cmath>
#include <string>

namespace platform {

namespace {
// The entry is reset before it is filled, so the fields not set here hold their defaults whatever
// add() handed back.
void box(GuiDrawList& out, Rect r, Color fill, std::string text = {}, int px = 0, Color ink = {1, 1, 1, 1},
         TextAlignment align = TextAlignment::MiddleCenter) {
    GuiDrawEntry& e = out.add();
    e = GuiDrawEntry{};
    e.kind = GuiDrawKind::Box;
    e.rect = r;
    e.style = "host";
    e.color = {1, 1, 1, 1};
    e.backgroundColor = fill;
    e.text = std::move(text);
    e.fontSize = px;
    e.textColor = ink;
    e.alignment = align;
    e.wordWrap = true;
}
} // namespace

void drawHostPlaceholder(const DesktopActivity& activity, int width, int height, GuiDrawList& out) {
    out.clear();
    const auto w = static_cast<float>(width), h = static_cast<float>(height);
    const float u = std::min(w, h) / 720.0f; // sizes for a 720-pixel short side
    // On 1920 × 1080, u is 1.5 and px(64) gives 96; the floor of 8 keeps text from vanishing in a
    // tiny window.
    auto px = [u](float s) { return std::max(8, static_cast<int>(std::lround(s * u))); };

    switch (activity.showing()) {
    case DesktopActivity::Showing::Nothing: return;
    case DesktopActivity::Showing::Interstitial: {
        box(out, {0, 0, w, h}, {0.09f, 0.11f, 0.16f, 1});
        const Rect card{w * 0.12f, h * 0.14f, w * 0.76f, h * 0.64f};
        box(out, card, {0.93f, 0.62f, 0.16f, 1});
        box(out, {card.x, card.y + card.height * 0.12f, card.width, card.height * 0.3f}, {0, 0, 0, 0}, "ADVERTISEMENT",
            px(64), {0.1f, 0.08f, 0.05f, 1});
        box(out, {card.x + card.width * 0.1f, card.y + card.height * 0.5f, card.width * 0.8f, card.height * 0.3f},
            {0, 0, 0, 0}, "The host shows a full-screen ad here on the phone.", px(30), {0.2f, 0.15f, 0.08f, 1});
        const float c = 64 * u;
        box(out, {w - c - 24 * u, 24 * u, c, c}, {0.25f, 0.27f, 0.32f, 1}, "X", px(36));
        box(out, {0, h * 0.84f, w, h * 0.1f}, {0, 0, 0, 0}, "Tap or press Back to close", px(30), {0.8f, 0.82f, 0.86f, 1});
        return;
    }
    case DesktopActivity::Showing::Video: {
        const float p = activity.videoProgress();
        box(out, {0, 0, w, h}, {0.02f, 0.02f, 0.03f, 1});
        // A "picture" that moves, so it reads as a video and not a still.
        const float t = p * DesktopActivity::kVideoSeconds;
        const Rect screen{w * 0.1f, h * 0.12f, w * 0.8f, h * 0.6f};
        box(out, screen, {0.12f, 0.3f + 0.1f * std::sin(t * 3), 0.45f, 1});
        const float ball = 90 * u;
        // The ball's left edge travels the panel's width less the ball's own, so at p = 1 it ends
        // flush with the right edge.
        box(out, {screen.x + (screen.width - ball) * p, screen.y + screen.height * 0.5f - ball * 0.5f, ball, ball},
            {0.95f, 0.85f, 0.3f, 1});
        box(out, {screen.x, screen.y + screen.height * 0.06f, screen.width, screen.height * 0.2f}, {0, 0, 0, 0},
            "REWARDED VIDEO", px(52));
        // Rounds up so the last part-second still reads 1; the small subtraction keeps float error
        // from turning an exact 2 s left into 3.
        const int left = static_cast<int>(std::ceil((1 - p) * DesktopActivity::kVideoSeconds - 1e-3f));
        box(out, {0, h * 0.76f, w, h * 0.08f}, {0, 0, 0, 0}, "Reward in " + std::to_string(left) + " s", px(32),
            {0.85f, 0.87f, 0.9f, 1});
        box(out, {w * 0.1f, h * 0.88f, w * 0.8f, 12 * u}, {0.25f, 0.25f, 0.28f, 1});
        box(out, {w * 0.1f, h * 0.88f, w * 0.8f * p, 12 * u}, {0.95f, 0.85f, 0.3f, 1});
        return;
    }
    }
}

} // namespace platform
