/*
 * Keeps the list of sounding voices and drives the backend from it. Sources, one-shots and point
 * sounds each fill in a Voice and pass it to begin, which records the start, asks the backend for
 * a voice and adds it to the list. Once a frame, lateFrame moves the listener, drops voices that
 * ended or lost their source, and sends fresh gains and positions for the rest. Voices hold raw
 * source pointers, so the shared liveness flag decides whether a source may still be touched. The
 * engine also writes the playing and paused state back into the source, for its main voice only,
 * never for one-shots.
 */
#include "platform/audio/AudioEngine.h"

#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/audio/OpenALBackend.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"

#include <algorithm>

namespace platform {

// ---------------------------------------------------------------- records

Json AudioRecord::toJson() const {
    // Indexed by the value of Kind, so the order must match the enum's.
    static const char* kinds[] = {"source", "oneShot", "point"};
    Json j = {{"clip", std::string(clip)},
              {"frame", frame},
              {"time", time},
              {"position", Json::array({position.x, position.y, position.z})},
              {"volume", volume},
              {"object", object.empty() ? Json(nullptr) : Json(std::string(object))},
              {"kind", kinds[static_cast<int>(kind)]},
              {"loop", loop}};
    if (missing) j["missing"] = true;
    return j;
}

Json toJson(const std::vector<AudioRecord>& records) {
    Json a = Json::array();
    for (const auto& r : records) a.push_back(r.toJson());
    return a;
}

// ---------------------------------------------------------------- engine

namespace {
std::unique_ptr<AudioBackend> makeBackend(World& w, AudioBackendKind kind) {
    if (kind == AudioBackendKind::OpenAL) {
        try {
            // A constructor that throws is logged and falls through to the null backend, so the
            // engine always has a backend to call.
            return std::make_unique<OpenALBackend>();
        } catch (const std::exception& e) {
            w.log().write(std::string("audio: ") + e.what() + "; sounds are not heard");
        }
    }
    return std::make_unique<NullAudioBackend>();
}
} // namespace

AudioEngine::AudioEngine(World& world, AudioBackendKind kind, std::filesystem::path contentRoot)
    : AudioEngine(world, makeBackend(world, kind), std::move(contentRoot)) {}

AudioEngine::AudioEngine(World& world, std::unique_ptr<AudioBackend> backend, std::filesystem::path contentRoot)
    : world_(world), backend_(std::move(backend)), cache_(std::move(contentRoot)) {
    voices_.reserve(64);
    // Set before any clip is requested, so the cache knows from the first read whether samples are
    // wanted.
    cache_.setDecode(backend_->decodes());
    backend_->setLog(&world_.log());
}

// The backend member is still alive while this body runs. Sources are left untouched, as they may
// already be gone.
AudioEngine::~AudioEngine() {
    for (auto& v : voices_)
        if (v.id) backend_->stop(v.id);
}

const Sound* AudioEngine::sound(const AudioClipRef& clip) {
    // An empty reference means no clip was chosen, so it returns null without a log line.
    if (clip.empty()) return nullptr;
    return cache_.get(clip.path, world_.log());
}

SoundReadCounts AudioEngine::readCounts() const {
    SoundReadCounts c = cache_.counts();
    // Streams are opened in begin, not by the cache, so their count is added here.
    c.streamsOpened = streamsOpened_;
    return c;
}

VoiceParams AudioEngine::paramsFor(const Voice& v) const {
    VoiceParams p;
    float volume = v.volume, blend = 1, minD = 1, maxD = 500;
    if (v.source) {
        const AudioSource& s = *v.source;
        p.position = s.transform().position();
        p.pitch = s.pitch;
        volume = s.effectiveVolume();
        blend = std::clamp(s.spatialBlend, 0.0f, 1.0f);
        // The lower bound keeps the rolloff from collapsing to zero or dividing zero by zero, and
        // maxD is raised to at least minD because std::clamp needs ordered limits.
        minD = std::max(s.minDistance, 0.001f);
        maxD = std::max(s.maxDistance, minD);
    } else {
        p.position = v.position;
    }
    // Inverse-distance rolloff from minDistance, held from maxDistance on.
    float d = glm::length(p.position - listener_);
    // With minD 1 and maxD 500, a distance of 4 gives 0.25 and anything beyond 500 stays at 0.002.
    // At volume 0.8 a full blend then gives gain 0.2, and a blend of 0.5 gives 0.8 * (0.5 + 0.125)
    // = 0.5.
    float atten = minD / std::clamp(d, minD, maxD);
    p.gain = std::max(volume * v.scale, 0.0f) * (1 - blend + blend * atten);
    p.spatial = blend > 0;
    return p;
}

void AudioEngine::begin(Voice v, const AudioClipRef& clip, AudioRecord::Kind kind) {
    const Sound* data = sound(clip);
    std::unique_ptr<SoundStream> stream;
    // The stream is opened before the record is filled in, so a failure here also marks the record
    // as missing. Backends that do not decode skip this and get the header through start.
    if (data && !data->whole && backend_->decodes()) {
        try {
            stream = SoundStream::open(data->file);
            ++streamsOpened_;
        } catch (const std::exception& e) {
            world_.log().write(std::string("sound: ") + e.what() + "; playing silence");
            data = nullptr;
        }
    }
    AudioRecord r;
    r.clip = clip.path;
    r.frame = world_.frameCount();
    // gameTime counts microseconds: 2500000 becomes 2.5 seconds.
    r.time = static_cast<double>(world_.clock().gameTime()) / 1e6;
    r.kind = kind;
    r.loop = v.loop;
    r.missing = !data;
    if (v.source) {
        r.object = v.source->object().name();
        r.position = v.source->transform().position();
        r.volume = v.source->effectiveVolume() * v.scale;
    } else {
        r.position = v.position;
        r.volume = v.volume * v.scale;
    }
    // Told before a voice is requested, so missing clips and sounds dropped for lack of a voice
    // are recorded too. The record's texts are views, so a backend that keeps it must copy them.
    backend_->played(r);

    if (data) {
        VoiceParams p = paramsFor(v);
        v.id = stream ? backend_->startStream(std::move(stream), v.loop, p) : backend_->start(*data, v.loop, p);
        if (!v.id) return; // no voice free: dropped
        // A sound started during a global pause is held at once and resumes with the others.
        if (paused_) backend_->setPaused(v.id, true);
    } else if (!v.loop) {
        return; // silence that ends at once
    }
    // Reached by real voices and by looping silence, which stays listed with id 0 so that its
    // source counts as playing until stopped.
    if (v.source && !v.oneShot) v.source->playingState = true;
    voices_.push_back(std::move(v));
}

// Liveness is checked before the source is written to, since the pointer may outlive the object.
// Point sounds have no `life`, and the source test ahead of it keeps that null from being read.
void AudioEngine::finish(Voice& v) {
    if (v.id) backend_->stop(v.id);
    if (v.source && !v.oneShot && v.life->alive) {
        v.source->playingState = false;
        v.source->paused_ = false;
    }
}

void AudioEngine::end(size_t i) {
    finish(voices_[i]);
    voices_.erase(voices_.begin() + static_cast<long>(i));
}

void AudioEngine::startSource(AudioSource& s) {
    // Ends the source's earlier main voice but lets its one-shots ring on, so a source has at most
    // one main voice. It must precede begin, because finishing the old voice clears the playing
    // state that begin sets.
    stopSource(s, false);
    Voice v;
    v.source = &s;
    v.life = s.liveness();
    // Copied at the start, so a later change to the source's loop takes effect at the next start.
    // Volume, pitch and distances are instead read again every frame.
    v.loop = s.loop;
    begin(std::move(v), s.clip, AudioRecord::Kind::Source);
}

void AudioEngine::startOneShot(AudioSource& s, const AudioClipRef& clip, float volumeScale) {
    Voice v;
    v.source = &s;
    v.life = s.liveness();
    v.oneShot = true;
    v.scale = volumeScale;
    begin(std::move(v), clip, AudioRecord::Kind::OneShot);
}

void AudioEngine::playAtPoint(const AudioClipRef& clip, Vec3 position, float volume) {
    Voice v;
    v.position = position;
    v.volume = volume;
    begin(std::move(v), clip, AudioRecord::Kind::Point);
}

void AudioEngine::stopSource(AudioSource& s, bool withOneShots) {
    // Walks backwards because end erases the entry, which shifts only the entries already visited.
    for (size_t i = voices_.size(); i-- > 0;)
        if (voices_[i].source == &s && (withOneShots || !voices_[i].oneShot)) end(i);
}

void AudioEngine::pauseSource(AudioSource& s, bool paused) {
    for (auto& v : voices_) {
        if (v.source != &s || v.oneShot) continue;
        v.paused = paused;
        // A voice is silent while either pause holds, so unpausing a source during a global pause
        // does not make it heard. setPaused applies the same rule from the other side.
        if (v.id) backend_->setPaused(v.id, paused || paused_);
        s.paused_ = paused;
        s.playingState = !paused;
    }
}

void AudioEngine::setPaused(bool paused) {
    paused_ = paused;
    for (auto& v : voices_)
        if (v.id) backend_->setPaused(v.id, paused || v.paused);
}

void AudioEngine::lateFrame() {
    // The usual case without building a list of every "MainCamera" object each frame.
    Camera* cam = nullptr;
    if (SceneObject* o = world_.findWithTag("MainCamera"))
        if (Camera* c = o->getComponent<Camera>(); c && c->enabled()) cam = c;
    // Used when the tagged object found has no enabled camera. If this finds none either, the
    // listener stays where it last was.
    if (!cam) cam = Camera::main(world_);
    if (cam) {
        const Transform& t = cam->transform();
        listener_ = t.position();
        backend_->setListener(listener_, t.forward(), t.up());
    }
    backend_->advance(world_.clock().unscaledDeltaTime());
    // One pass that keeps what still plays: with a crowd firing, hundreds of shots end each
    // frame, and taking each out on its own would move the rest of the list every time.
    // Sources are asked whether they live only when something has died since the last frame.
    const uint64_t deaths = Object::deaths();
    // The stored count starts at UINT64_MAX, so the first frame checks as well.
    const bool recheck = deaths != voicesCheckedAt_;
    voicesCheckedAt_ = deaths;
    size_t kept = 0;
    for (size_t i = 0; i < voices_.size(); ++i) {
        Voice& v = voices_[i];
        // Must come before paramsFor, which reads the source. The backend is stopped directly
        // because there is no source left to update.
        if (v.source && recheck && !v.life->alive) {
            if (v.id) backend_->stop(v.id);
            continue;
        }
        // Silent voices have no backend id to ask about: looping ones stay, others end.
        if (v.id ? !backend_->playing(v.id) : !v.loop) {
            finish(v);
            continue;
        }
        if (v.id) backend_->update(v.id, paramsFor(v));
        // Survivors slide down over the gaps in order. If B ends in A B C D, C moves to slot 1, D
        // to slot 2, and the leftover last slot is erased after the loop.
        if (kept != i) voices_[kept] = std::move(v);
        ++kept;
    }
    voices_.erase(voices_.begin() + static_cast<long>(kept), voices_.end());
}

void AudioEngine::sceneUnloading() {
    // Sources stop as their objects go; sounds at a point belong to the scene that played them.
    for (size_t i = voices_.size(); i-- > 0;)
        if (!voices_[i].source) end(i);
}

void AudioEngine::componentRemoved(Component& c) {
    // One-shots go too, since they also point at the source being removed.
    if (auto* s = dynamic_cast<AudioSource*>(&c)) stopSource(*s, true);
}

void playClipAtPoint(World& world, const AudioClipRef& clip, Vec3 position, float volume) {
    world.service<AudioEngine>().playAtPoint(clip, position, volume);
}

void registerAudioTypes(Registry& r) { r.add<AudioSource>("AudioSource"); }

} // namespace platform
