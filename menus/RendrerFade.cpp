/*
 * Derives the colour from the clock every frame and keeps no running state, so objects with equal
 * durations pulse in step.
 */
#include "menus/RendrerFade.h"

#include "platform/render/MeshRenderer.h"

namespace game {

void RendrerFade::describe(ScriptType<RendrerFade>& t) {
    t.field("colorStart", &RendrerFade::colorStart)
        .field("colorEnd", &RendrerFade::colorEnd)
        .field("duration", &RendrerFade::duration);
}

void RendrerFade::update() {
    auto* r = object().getComponent<MeshRenderer>();
    if (!r) throw MissingReference("MeshRenderer");
    // A zero duration would make the factor 0 / 0; hold the start colour instead.
    const float f = duration > 0 ? pingPong(time(), duration) / duration : 0.0f;
    // At duration 1 and time 1.25, pingPong gives 0.75, so a channel going from 1 to 0 comes out
    // at 0.25.
    auto mix = [f](float a, float b) { return a + (b - a) * f; };
    r->material.color = {mix(colorStart.r, colorEnd.r), mix(colorStart.g, colorEnd.g),
                         mix(colorStart.b, colorEnd.b), mix(colorStart.a, colorEnd.a)};
}

} // namespace game
