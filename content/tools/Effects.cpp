// Sound effects: gunfire, impacts, explosion, rotor loop, death cry and the UI click.
#include "SoundFiles.h"
#include "Sounds.h"

#include <algorithm>
#include <cstdio>

namespace art {

namespace {

// A float, so i / R yields fractional seconds from a sample index.
constexpr float R = kEffectRate;

Samples silence(float seconds) { return Samples(size_t(seconds * R)); }

// Takes the samples by value, as it scales and fades them. The record is made after a successful
// write; a failure goes to out.fail instead.
void saveWav(Output& out, Samples s, const std::string& file, const std::string& use, float peak = 0.89f,
             bool loops = false) {
    normalise({&s}, peak);
    // A short fade at the end so a cut never clicks; a loop must run on into its start instead.
    size_t fade = loops ? 0 : std::min<size_t>(s.size(), size_t(0.01f * R));
    // Counts back from the end, so the last sample is multiplied by 0. A loop has fade 0, which
    // skips both the fade and the division.
    for (size_t i = 0; i < fade; ++i) s[s.size() - 1 - i] *= float(i) / float(fade);
    if (!writeWav(out.place(file).string(), s, kEffectRate)) {
        out.fail("could not write " + file);
        return;
    }
    char size[64];
    std::snprintf(size, sizeof size, "wav mono %d Hz %.2f s", kEffectRate, s.size() / R);
    out.record(file, size, use);
}

// Adds `src` into `dst` from sample `at`, scaled.
void mixIn(Samples& dst, const Samples& src, size_t at, float gain) {
    // Stops at the end of dst instead of growing it, so an echo or round that runs over is cut
    // off.
    for (size_t i = 0; i < src.size() && at + i < dst.size(); ++i) dst[at + i] += src[i] * gain;
}

// The defaults are the soldier's rifle, which makeEffects requests with empty braces; the other
// guns override some fields. Times and length are in seconds.
struct ShotSound {
    float length = 0.9f;
    float crack = 1.0f;       // level of the supersonic crack
    float crackHz = 2200;     // its high-pass
    float bodyHz = 2600;      // where the blast's low-pass starts
    float bodyTime = 0.05f;   // how fast the blast dies
    float thumpHz = 110;      // the low punch, falling by half
    float thump = 0.8f;
    float tail = 0.22f;       // level of the rolling echo
    float tailTime = 0.3f;
    float echo = 0.25f;       // discrete echo off far walls
    uint64_t seed = 1;
};

// Layers a crack, a blast, a low thump and a tail. One noise value per sample feeds the crack,
// blast and tail through different filters, and the blast is also kept apart so that the echoes
// can be made from it.
Samples shot(const ShotSound& p) {
    Samples s = silence(p.length);
    Noise noise(p.seed);
    Biquad crackHp = Biquad::highpass(R, p.crackHz), bodyLp, tailLp = Biquad::lowpass(R, 650), tailHp = Biquad::highpass(R, 60);
    float phase = 0;
    Samples body(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        float t = i / R;
        float n = noise();
        // The cutoff sinks towards 300 Hz as decay runs out, so the blast opens bright and turns
        // dull. bodyLp has no setting before this call, which must come ahead of its use.
        bodyLp.setLowpass(R, 300 + p.bodyHz * decay(t, 0.06f), 0.8f);
        float crack = crackHp(n) * decay(t, 0.0035f) * p.crack;
        float b = bodyLp(n) * hit(t, 0.0008f, p.bodyTime);
        float f = p.thumpHz * (0.5f + 0.5f * decay(t, 0.04f));
        // Phase is summed in turns, sample by sample, because the pitch moves: sin(tau * f * t)
        // with a changing f would give the wrong pitch. With the defaults f sinks from 110 towards
        // 55 Hz.
        phase += f / R;
        float thump = std::sin(tau * phase) * hit(t, 0.001f, 0.07f) * p.thump;
        float tail = tailHp(tailLp(n)) * hit(t - 0.015f, 0.03f, p.tailTime) * p.tail;
        body[i] = b;
        s[i] = crack + b * 1.4f + thump + tail;
    }
    Biquad echoLp = Biquad::lowpass(R, 1200);
    Samples echo(body.size());
    // Echoes carry the low-passed blast without the crack, thump or tail, which makes them duller
    // than the shot.
    for (size_t i = 0; i < body.size(); ++i) echo[i] = echoLp(body[i]);
    mixIn(s, echo, size_t(0.11f * R), p.echo);
    // The second echo is later and weaker: the default 0.25 becomes 0.25 * 0.45 = 0.11.
    mixIn(s, echo, size_t(0.24f * R), p.echo * 0.45f);
    // Runs after the echoes are mixed in, so the shot and its echoes are shaped as one sum.
    for (float& v : s) v = drive(v, 1.6f);
    return s;
}

Samples turretBurst() {
    // Long enough for the last round, which starts at 6 * 0.092 = 0.552 s and lasts 0.5 s, ending
    // at 1.052 s.
    Samples s = silence(1.3f);
    const int rounds = 7;
    for (int k = 0; k < rounds; ++k) {
        ShotSound p;
        p.length = 0.5f;
        p.crack = 0.6f;
        p.bodyHz = 1800;
        p.bodyTime = 0.035f;
        p.thumpHz = 80;
        p.thump = 1.0f;
        p.tail = 0.12f;
        p.tailTime = 0.2f;
        p.echo = 0.15f;
        // A different seed for the rounds, 40 to 46, keeps them from being copies of one another.
        p.seed = 40 + k;
        Samples one = shot(p);
        // The mechanism's clank between rounds.
        Noise n(90 + k);
        // The centre cycles through 2600, 2750 and 2900 Hz from round to round.
        Biquad clank = Biquad::bandpass(R, 2600 + 150 * (k % 3), 12);
        for (size_t i = 0; i < one.size(); ++i) one[i] += clank(n()) * hit(i / R - 0.03f, 0.0005f, 0.012f) * 2.5f;
        // Loudness cycles through 0.85, 0.925 and 1.0, as k * 7 % 3 runs 0, 1, 2.
        float gain = 0.85f + 0.15f * ((k * 7) % 3) / 2.0f;
        // Odd rounds come 4 ms late, so the gaps alternate between 96 and 88 ms and the burst
        // sounds less mechanical.
        mixIn(s, one, size_t((k * 0.092f + 0.004f * (k % 2)) * R), gain);
    }
    for (float& v : s) v = drive(v, 1.3f);
    return s;
}

Samples ricochet() {
    Samples s = silence(1.0f);
    Noise noise(7);
    Biquad hp = Biquad::highpass(R, 3000);
    // The partials are not whole multiples of the 1900 Hz base, which makes the ring metallic
    // rather than a musical note. The higher ones are also quieter and die sooner.
    const float ratio[] = {1.0f, 1.59f, 2.37f, 3.41f, 4.53f};
    const float amp[] = {1.0f, 0.6f, 0.45f, 0.3f, 0.15f};
    const float time[] = {0.45f, 0.32f, 0.22f, 0.15f, 0.1f};
    float phase[5] = {}, whine = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = i / R;
        // The ping sinks a little in pitch as the bullet tumbles away.
        float slide = 1 - 0.1f * (1 - decay(t, 0.2f));
        float v = hp(noise()) * decay(t, 0.003f) * 0.8f;
        for (int k = 0; k < 5; ++k) {
            phase[k] += 1900 * ratio[k] * slide / R;
            v += std::sin(tau * phase[k]) * amp[k] * hit(t, 0.0015f, time[k]) * 0.35f;
        }
        // A separate whistle falls from 4300 towards 1500 Hz and enters 10 ms after the strike. It
        // needs its own phase because its pitch moves independently of the partials.
        float wf = 1500 + 2800 * decay(t, 0.18f);
        whine += wf / R;
        v += std::sin(tau * whine) * hit(t - 0.01f, 0.02f, 0.16f) * 0.3f;
        s[i] = v;
    }
    return s;
}

Samples explosion() {
    Samples s = silence(3.0f);
    Noise noise(3);
    Rng rng(4);
    Biquad boomLp, rumbleLp = Biquad::lowpass(R, 180), crackHp = Biquad::highpass(R, 1500);
    float phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = i / R;
        float n = noise();
        // The boom's cutoff falls from about 3310 towards 110 Hz, while the sub tone below sinks
        // from 68 towards 28 Hz.
        boomLp.setLowpass(R, 110 + 3200 * decay(t, 0.09f), 0.9f);
        float boom = boomLp(n) * hit(t, 0.004f, 0.55f) * 1.3f;
        float rumble = rumbleLp(n) * hit(t - 0.05f, 0.15f, 1.0f) * 1.6f;
        float crack = crackHp(n) * decay(t, 0.012f) * 0.9f;
        phase += (28 + 40 * decay(t, 0.15f)) / R;
        float sub = std::sin(tau * phase) * hit(t, 0.003f, 0.45f) * 0.9f;
        s[i] = boom + rumble + crack + sub;
    }
    // Falling debris: short bright ticks, thinning out.
    for (int k = 0; k < 70; ++k) {
        // The power bunches the ticks early: a draw of 0.5 gives 0.25 + 0.33 * 2.2 = 0.98 s, not
        // the middle of the range. The latest is 2.45 s, below the 2.6 s where the level would
        // turn negative. Adding or reordering rng draws changes the ticks that follow.
        float at = 0.25f + std::pow(rng.uniform(), 1.6f) * 2.2f;
        float level = 0.25f * (1 - at / 2.6f) * rng.range(0.3f, 1.0f);
        Biquad bp = Biquad::bandpass(R, rng.range(900, 4200), 6);
        size_t start = size_t(at * R);
        // A tick lasts at most 30 ms, and the second test keeps it inside the buffer.
        for (size_t i = 0; i < size_t(0.03f * R) && start + i < s.size(); ++i)
            s[start + i] += bp(noise()) * decay(i / R, 0.006f) * level * 4;
    }
    for (float& v : s) v = drive(v, 2.0f);
    return s;
}

Samples helicopterLoop() {
    // Two seconds holding a whole number of blade passes, made a seamless loop by rendering a
    // little more and folding the overrun back over the start.
    const float loop = 2.0f, extra = 0.25f, bladeHz = 7.0f;
    // n is the length of the finished loop, with 2 * 7 = 14 blade passes; total adds the quarter
    // second that is folded back.
    size_t n = size_t(loop * R), total = size_t((loop + extra) * R);
    Samples s(total);
    Noise noise(5);
    Biquad thumpLp = Biquad::lowpass(R, 320, 1.2f), engineLp = Biquad::lowpass(R, 1200), slapHp = Biquad::highpass(R, 2500);
    Biquad tailLp = Biquad::lowpass(R, 500);
    float low = 0, whine = 0, tail = 0;
    for (size_t i = 0; i < total; ++i) {
        float t = i / R;
        float n0 = noise();
        // Blade passes sit between loop points, each with a soft onset so none of them clicks.
        float ph = std::fmod(t * bladeHz + 0.5f, 1.0f) / bladeHz;
        // ph is the time since the last blade pass in seconds. At t = 0 it is 0.5 / 7 = 0.071,
        // halfway to the next pass, and it is the same again at 2 s, so the seam falls between two
        // thumps.
        float pass = hit(ph, 0.004f, 0.025f);
        low += 78 / R;
        float thump = thumpLp(n0) * pass * 2.2f + std::sin(tau * low) * hit(ph, 0.004f, 0.02f) * 0.7f;
        float slap = slapHp(n0) * hit(ph, 0.002f, 0.003f) * 0.25f;
        // The wobble takes 2 s per cycle, exactly one loop. Likewise 78 and 38 Hz complete whole
        // cycles in 2 s, so a new loop length has to suit these rates too.
        whine += (1480 + 12 * std::sin(tau * 0.5f * t)) / R;
        float turbine = (std::sin(tau * whine) * 0.05f + std::sin(tau * whine * 2.02f) * 0.025f);
        tail += 38 / R;
        float tailRotor = tailLp(saw(std::fmod(tail, 1.0f), 38 / R)) * 0.18f;
        float engine = engineLp(n0) * 0.22f;
        s[i] = thump + slap + turbine + tailRotor + engine;
    }
    size_t fold = total - n;
    // Crossfades the overrun into the start. At i = 0 the result is s[n], the sample that
    // naturally follows s[n - 1], so the wrap is continuous even for the noise; by the end of the
    // fold the original start has taken over.
    for (size_t i = 0; i < fold; ++i) {
        float k = float(i) / float(fold);
        s[i] = s[i] * k + s[n + i] * (1 - k);
    }
    // Must follow the fold, which still reads the samples past n.
    s.resize(n);
    for (float& v : s) v = drive(v, 1.3f);
    return s;
}

// Works like a voice: a buzzing pulse with some breath noise is passed through three band-passes
// that stand for the resonances of the mouth.
Samples deathCry() {
    const float length = 1.15f;
    Samples s = silence(length);
    Noise noise(9), jitterSrc(10);
    Biquad jitterLp = Biquad::lowpass(R, 12);
    Biquad f1, f2, f3, breathHp = Biquad::highpass(R, 1500);
    float phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = i / R;
        // Pitch jumps up with the shout, then sags as the breath runs out.
        float f0 = t < 0.12f ? 210 + 130 * (t / 0.12f) : 150 + 190 * std::exp(-(t - 0.12f) / 0.45f);
        // Noise low-passed at 12 Hz drifts slowly, so the pitch wavers instead of turning rough.
        float jitter = jitterLp(jitterSrc()) * 0.6f;
        // Vibrato of 2 percent at 6 Hz, growing to full depth over the first half second.
        float vibrato = std::sin(tau * 6.0f * t) * 0.02f * std::min(1.0f, t * 2);
        // The two pieces of f0 meet at 0.12 s, 210 + 130 and 150 + 190 both being 340 Hz, so the
        // pitch has no step there. Change one and the other must follow.
        float f = f0 * (1 + jitter + vibrato);
        float dt = f / R;
        phase = std::fmod(phase + dt, 1.0f);
        // Vocal folds: a bright pulse wave, a little softened.
        float src = saw(phase, dt) * 0.7f + square(phase, dt) * 0.3f;
        float breath = breathHp(noise()) * 0.25f;
        // Vowel moves from "ah" to "uh".
        float k = std::clamp((t - 0.15f) / 0.8f, 0.0f, 1.0f);
        // The vowel moves slowly, so the filters are retuned once in 16 samples rather than for
        // every one. Sample 0 qualifies, which sets them before their first use. As k goes from 0
        // at 0.15 s to 1 at 0.95 s, f1 falls from 820 to 520 Hz.
        if (i % 16 == 0) {
            f1.setBandpass(R, 820 - 300 * k, 7);
            f2.setBandpass(R, 1250 - 380 * k, 9);
            f3.setBandpass(R, 2700 - 200 * k, 12);
        }
        float x = src + breath;
        float v = f1(x) * 1.0f + f2(x) * 0.7f + f3(x) * 0.3f;
        // A 3 Hz tremor moves the level between 0.7 and 1.0 on top of the gate.
        float env = gate(t, 0.03f, 0.55f, length - 0.6f) * (0.85f + 0.15f * std::sin(tau * 3 * t));
        s[i] = drive(v * env * 3, 1.8f);
    }
    return s;
}

Samples uiClick() {
    Samples s = silence(0.07f);
    Noise noise(11);
    Biquad hp = Biquad::highpass(R, 4000);
    float a = 0, b = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = i / R;
        // Two tones an octave apart; the lower one is quieter and lasts longer, giving the click
        // some body.
        a += 1900 / R;
        b += 950 / R;
        s[i] = std::sin(tau * a) * hit(t, 0.0005f, 0.012f) + std::sin(tau * b) * hit(t, 0.0005f, 0.02f) * 0.35f +
               hp(noise()) * decay(t, 0.0015f) * 0.6f;
    }
    return s;
}

} // namespace

// The bolt worked after a sniper shot: lift, pull back, push home, lock down.
Samples boltCycle() {
    Samples s = silence(0.75f);
    Noise noise(21);
    // at is the start in seconds, hz and q set the band-pass, and level and time shape the
    // loudness.
    struct Click {
        float at, hz, q, level, time;
    };
    const Click clicks[] = {{0.02f, 1800, 6, 0.7f, 0.012f},  {0.12f, 2600, 5, 0.9f, 0.02f},
                            {0.17f, 900, 3, 0.35f, 0.05f},   {0.42f, 2200, 6, 1.0f, 0.018f},
                            {0.47f, 3200, 8, 0.6f, 0.01f},   {0.58f, 1500, 5, 0.8f, 0.015f}};
    for (const Click& c : clicks) {
        Biquad bp = Biquad::bandpass(R, c.hz, c.q);
        size_t start = size_t(c.at * R);
        // Clicks are added, so those closer than 0.1 s, such as 0.12 and 0.17 s, overlap instead
        // of cutting each other off.
        for (size_t i = 0; start + i < s.size() && i < size_t(0.1f * R); ++i)
            s[start + i] += bp(noise()) * hit(i / R, 0.0004f, c.time) * c.level * 3;
    }
    // The bolt sliding between the clicks.
    Biquad slide = Biquad::bandpass(R, 4200, 2);
    for (size_t i = 0; i < s.size(); ++i) {
        float t = i / R;
        // The pull back starts at 0.14 s, among the first three clicks, and the push home at 0.3
        // s, ahead of the click at 0.42 s. Move a click and these times need to move with it.
        float back = gate(t - 0.14f, 0.01f, 0.1f, 0.02f), home = gate(t - 0.3f, 0.01f, 0.11f, 0.02f);
        s[i] += slide(noise()) * (back + home) * 0.12f;
    }
    return s;
}

// A bullet striking stone or earth: a sharp snap, grit and a short dull thud.
Samples bulletImpact() {
    Samples s = silence(0.5f);
    Noise noise(23);
    Biquad snapHp = Biquad::highpass(R, 2500), gritBp = Biquad::bandpass(R, 1400, 1.5f), thudLp = Biquad::lowpass(R, 220);
    for (size_t i = 0; i < s.size(); ++i) {
        float t = i / R, n = noise();
        // The three layers filter the same noise value; the grit starts 3 ms late so that the snap
        // stands out first.
        s[i] = snapHp(n) * decay(t, 0.004f) * 1.2f + gritBp(n) * hit(t - 0.003f, 0.002f, 0.06f) * 0.9f +
               thudLp(n) * hit(t, 0.002f, 0.05f) * 1.6f;
    }
    for (float& v : s) v = drive(v, 1.5f);
    return s;
}

// A bullet striking a body: a wet slap and a low knock.
Samples fleshHit() {
    Samples s = silence(0.45f);
    Noise noise(25);
    Biquad slapBp = Biquad::bandpass(R, 900, 1.2f), knockLp = Biquad::lowpass(R, 160);
    float phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = i / R, n = noise();
        // The knock's tone drops from 130 towards 70 Hz, summed as phase because it moves.
        phase += (70 + 60 * decay(t, 0.03f)) / R;
        s[i] = slapBp(n) * hit(t, 0.001f, 0.035f) * 1.4f + knockLp(n) * hit(t, 0.003f, 0.08f) * 1.2f +
               std::sin(tau * phase) * hit(t, 0.002f, 0.09f) * 0.8f;
    }
    for (float& v : s) v = drive(v, 1.8f);
    return s;
}

void makeEffects(Output& out) {
    saveWav(out, shot({}), "rifle_shot.wav", "the soldier's rifle shot (fire button)");
    // A weaker crack and thump with more tail and echo than the default make this shot seem
    // further away.
    ShotSound enemy;
    enemy.length = 0.8f;
    enemy.crack = 0.45f;
    enemy.bodyHz = 1700;
    enemy.bodyTime = 0.04f;
    enemy.thumpHz = 95;
    enemy.thump = 0.6f;
    enemy.tail = 0.3f;
    enemy.tailTime = 0.35f;
    enemy.echo = 0.35f;
    enemy.seed = 2;
    saveWav(out, shot(enemy), "enemy_gunshot.wav", "an enemy rifleman's shot, a little further off", 0.8f);
    saveWav(out, turretBurst(), "turret_burst.wav", "a turret's burst of seven rounds");
    saveWav(out, ricochet(), "metal_ring.wav", "bullet ringing off metal (ricochet)", 0.75f);
    saveWav(out, explosion(), "explosion.wav", "explosion with falling debris");
    // The final true marks a loop, which leaves out the end fade that would put a dip at the seam.
    saveWav(out, helicopterLoop(), "helicopter_loop.wav", "extraction helicopter: rotor thump and turbine, loops seamlessly", 0.8f,
            true);
    saveWav(out, deathCry(), "death_cry.wav", "a soldier's cry when he falls", 0.85f);
    saveWav(out, uiClick(), "ui_click.wav", "button click of the menus and panels", 0.7f);
    ShotSound sniper;
    sniper.length = 1.6f;
    sniper.crack = 1.2f;
    sniper.crackHz = 2600;
    sniper.bodyHz = 3000;
    sniper.bodyTime = 0.07f;
    sniper.thumpHz = 85;
    sniper.thump = 1.0f;
    sniper.tail = 0.35f;
    sniper.tailTime = 0.6f;
    sniper.echo = 0.4f;
    sniper.seed = 11;
    saveWav(out, shot(sniper), "sniper_shot.wav", "the sniper rifle's shot, rolling over the town");
    // Starts as a copy, so later changes to the sniper's length, crack, tail level or echo carry
    // over to this rifle too.
    ShotSound heavy = sniper;
    heavy.thumpHz = 60;
    heavy.thump = 1.3f;
    heavy.bodyHz = 2200;
    heavy.tailTime = 0.8f;
    heavy.seed = 12;
    saveWav(out, shot(heavy), "heavy_rifle_shot.wav", "the heavy sniper rifle's shot, deeper and longer");
    saveWav(out, boltCycle(), "bolt_reload.wav", "the sniper rifle's bolt worked after a shot", 0.7f);
    saveWav(out, bulletImpact(), "bullet_impact.wav", "a bullet striking stone or earth", 0.8f);
    saveWav(out, fleshHit(), "flesh_hit.wav", "a bullet striking a body", 0.85f);
}

} // namespace art
