/*
 * Keeps time for voices without making any sound. start() and startStream() both come down to
 * add(), which needs only a length; advance() then moves each voice's cursor, and playing()
 * compares cursor with length and stops a voice that has reached its end. Lookups go through
 * find(), which passes over voices marked gone, so a stopped voice answers like one that was never
 * started. played() keeps the record list, apart from the voices.
 */
#include "platform/audio/NullAudioBackend.h"

#include "platform/audio/SoundData.h"

#include <algorithm>
#include <utility>

namespace platform {

const std::vector<AudioRecord>& AudioBackend::records() const {
    static const std::vector<AudioRecord> none;
    return none;
}

NullAudioBackend::NullAudioBackend() {
    voices_.reserve(64);
    records_.reserve(capacity_);
}

NullAudioBackend::Voice* NullAudioBackend::find(VoiceId v) {
    return const_cast<Voice*>(std::as_const(*this).find(v));
}

const NullAudioBackend::Voice* NullAudioBackend::find(VoiceId v) const {
    auto it = std::lower_bound(voices_.begin(), voices_.end(), v, [](const Voice& x, VoiceId id) { return x.id < id; });
    return it != voices_.end() && it->id == v && !it->gone ? &*it : nullptr;
}

VoiceId NullAudioBackend::add(float length, bool loop, const VoiceParams& p) {
    Voice v{next_++, length, 0, loop, false, true, p};
    voices_.push_back(v);
    return v.id;
}

VoiceId NullAudioBackend::start(const Sound& sound, bool loop, const VoiceParams& p) {
    return add(sound.info.length(), loop, p);
}

VoiceId NullAudioBackend::startStream(std::unique_ptr<SoundStream> stream, bool loop, const VoiceParams& p) {
    return add(stream->info().length(), loop, p);
}

void NullAudioBackend::update(VoiceId v, const VoiceParams& p) {
    if (Voice* x = find(v)) x->params = p;
}

void NullAudioBackend::setPaused(VoiceId v, bool paused) {
    if (Voice* x = find(v)) x->paused = paused;
}

void NullAudioBackend::stop(VoiceId v) {
    Voice* x = find(v);
    if (!x) return;
    x->gone = true;
    // With five voices, the third stop makes 3 * 2 > 5 and sweeps the list. The sweep moves
    // voices, so no pointer from find() may be used after it.
    if (++gone_ * 2 > voices_.size()) {
        std::erase_if(voices_, [](const Voice& y) { return y.gone; });
        gone_ = 0;
    }
}

bool NullAudioBackend::playing(VoiceId v) {
    const Voice* x = find(v);
    if (!x) return false;
    if (x->loop || x->cursor < x->length) return true;
    stop(v);
    return false;
}

void NullAudioBackend::setListener(Vec3 position, Vec3, Vec3) { listener_ = position; }

void NullAudioBackend::advance(float dt) {
    for (auto& v : voices_) {
        if (v.gone) continue;
        if (v.fresh) {
            v.fresh = false;
        } else if (!v.paused) {
            // A pitch of 2 uses up a 3 s clip in 1.5 s; at zero or below the cursor stands still.
            v.cursor += dt * std::max(v.params.pitch, 0.0f);
        }
    }
}

void NullAudioBackend::setRecordCapacity(size_t n) {
    capacity_ = n;
    if (n) records_.reserve(n);
}

std::string_view NullAudioBackend::keep(std::string_view name) {
    if (name.empty()) return {};
    auto it = names_.find(name);
    if (it == names_.end()) it = names_.emplace(name).first;
    return *it;
}

void NullAudioBackend::played(const AudioRecord& r) {
    // A full list of 4096 drops its oldest 1024. Below a capacity of 4 the quarter rounds to 0, so
    // at least one goes.
    if (capacity_ && records_.size() >= capacity_)
        records_.erase(records_.begin(), records_.begin() + static_cast<std::ptrdiff_t>(std::max<size_t>(1, capacity_ / 4)));
    records_.push_back(r);
    // Nodes of a set do not move, so these views stay good as names_ grows.
    records_.back().clip = keep(r.clip);
    records_.back().object = keep(r.object);
}

const VoiceParams* NullAudioBackend::voice(VoiceId v) const {
    const Voice* x = find(v);
    return x ? &x->params : nullptr;
}

} // namespace platform
