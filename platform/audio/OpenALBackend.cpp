/*
 * Plays voices on a pool of OpenAL sources, one slot per voice. start() attaches a shared, fully
 * decoded buffer; startStream() gives the slot its own Stream, whose buffers go round: played ones
 * are unqueued, filled by queueNext() and queued again. advance() and the refill thread both do
 * this under mutex_. Helpers such as find(), refill() and release() lock nothing themselves, so
 * their caller must hold it. A finished voice keeps its slot until playing() or freeSlot() notices
 * and releases it.
 */
#include "platform/audio/OpenALBackend.h"

#include "platform/audio/SoundData.h"
#include "platform/core/Errors.h"
#include "platform/core/Log.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <chrono>
#include <stdexcept>

namespace platform {

struct OpenALBackend::Stream {
    std::unique_ptr<SoundStream> in;
    bool loop = false;
    bool ended = false; // nothing more to queue: the end of a sound that does not loop, or a fault
    ALuint buffers[kStreamBuffers] = {};
    // Room for one buffer, reused for each fill: alBufferData copies out of it, so it can be
    // overwritten at once.
    std::vector<int16_t> decoded;
};

OpenALBackend::OpenALBackend(int maxVoices, int loopbackRate) {
    ALCdevice* dev = nullptr;
    ALCcontext* ctx = nullptr;
    if (loopbackRate > 0) {
        auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        renderSamples_ = alcGetProcAddress(nullptr, "alcRenderSamplesSOFT");
        if (!openLoopback || !renderSamples_) throw std::runtime_error("OpenAL: no loopback devices");
        dev = openLoopback(nullptr);
        if (!dev) throw std::runtime_error("OpenAL: the loopback device could not be opened");
        const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                                ALC_FREQUENCY, loopbackRate, 0};
        ctx = alcCreateContext(dev, attrs);
    } else {
        dev = alcOpenDevice(nullptr);
        if (!dev) throw std::runtime_error("OpenAL: no audio device could be opened");
        ctx = alcCreateContext(dev, nullptr);
    }
    // The destructor does not run when a constructor throws, so the context and device are given
    // back here.
    if (!ctx || !alcMakeContextCurrent(ctx)) {
        if (ctx) alcDestroyContext(ctx);
        alcCloseDevice(dev);
        throw std::runtime_error("OpenAL: no context on the audio device");
    }
    device_ = dev;
    context_ = ctx;
    // Gains come attenuated from the engine; OpenAL keeps only the direction.
    alDistanceModel(AL_NONE);
    slots_.reserve(static_cast<size_t>(maxVoices));
    for (int i = 0; i < maxVoices; ++i) {
        ALuint s = 0;
        alGenSources(1, &s);
        if (alGetError() != AL_NO_ERROR) break; // fewer voices than asked: the device's limit
        slots_.push_back({s, 0, nullptr});
    }
    // Started last: the thread walks slots_, which from here on keeps its size.
    refiller_ = std::thread([this] { refillBetweenFrames(); });
}

void OpenALBackend::refillBetweenFrames() {
    // A fifth of what a stream holds ahead: frames far longer than any that matter are covered.
    constexpr auto period = std::chrono::milliseconds(50);
    std::unique_lock lock(mutex_);
    while (!quit_) {
        // wait_for gives up the lock while it sleeps, so the entry points get in, and holds it
        // again for refillAll(). The predicate ends the sleep early on quit and ignores stray
        // wake-ups.
        wake_.wait_for(lock, period, [this] { return quit_; });
        if (!quit_) refillAll();
    }
}

OpenALBackend::~OpenALBackend() {
    {
        // Set under the lock, so the thread cannot miss it between testing quit_ and going to
        // sleep.
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    // The thread must be done before any source goes. The sources then let go of their buffers
    // before the shared ones are deleted, since OpenAL refuses to delete a buffer in use.
    refiller_.join();
    for (auto& s : slots_) {
        release(s);
        alDeleteSources(1, &s.source);
    }
    for (auto& [sound, buf] : buffers_) alDeleteBuffers(1, &buf);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context_));
    alcCloseDevice(static_cast<ALCdevice*>(device_));
}

OpenALBackend::Slot* OpenALBackend::find(VoiceId v) {
    // 0 marks a free slot, so searching for it would return an idle source as if it were a voice.
    if (v == 0) return nullptr;
    for (auto& s : slots_)
        if (s.voice == v) return &s;
    return nullptr;
}

const OpenALBackend::Slot* OpenALBackend::find(VoiceId v) const {
    if (v == 0) return nullptr;
    for (auto& s : slots_)
        if (s.voice == v) return &s;
    return nullptr;
}

// The order matters: a source must be stopped before its buffers can be taken off, and a stream's
// buffers must be off the queue before they can be deleted.
void OpenALBackend::release(Slot& s) {
    alSourceStop(s.source);
    alSourcei(s.source, AL_BUFFER, 0); // also takes back whatever a stream had queued
    if (s.stream) {
        alDeleteBuffers(kStreamBuffers, s.stream->buffers);
        s.stream.reset();
    }
    s.voice = 0;
}

// Returns the first free slot, taking back on the way those whose sound has ended. Null means
// every source is in use; no voice is cut off to make room for a new one.
OpenALBackend::Slot* OpenALBackend::freeSlot() {
    for (auto& s : slots_) {
        if (s.voice) {
            ALint state = 0;
            alGetSourcei(s.source, AL_SOURCE_STATE, &state);
            // Finished and not yet asked about; a stream that ran dry is only waiting for data.
            if (state == AL_STOPPED && (!s.stream || s.stream->ended)) release(s);
        }
        if (!s.voice) return &s;
    }
    return nullptr;
}

unsigned OpenALBackend::bufferFor(const Sound& s) {
    // Sounds live in the engine's cache as long as the engine, so the address is a stable key.
    auto it = buffers_.find(&s);
    if (it != buffers_.end()) return it->second;
    ALuint buf = 0;
    if (s.whole) {
        const SoundData& d = *s.whole;
        alGenBuffers(1, &buf);
        alBufferData(buf, d.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, d.samples.data(),
                     static_cast<ALsizei>(d.samples.size() * sizeof(int16_t)), d.sampleRate);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &buf);
            buf = 0;
        }
    }
    // A 0 is remembered too, for a sound with no whole samples or one OpenAL refused, so later
    // start() calls return 0 without trying again.
    buffers_.emplace(&s, buf);
    return buf;
}

void OpenALBackend::apply(unsigned source, const VoiceParams& p) {
    alSourcef(source, AL_GAIN, p.gain);
    // OpenAL wants a pitch above 0, so zero and negative values play at a hundredth of the speed.
    alSourcef(source, AL_PITCH, p.pitch > 0.01f ? p.pitch : 0.01f);
    if (p.spatial) {
        alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
        // The game is left-handed (+z forward), OpenAL right-handed: flip z.
        alSource3f(source, AL_POSITION, p.position.x, p.position.y, -p.position.z);
    } else {
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source, AL_POSITION, 0, 0, 0);
    }
}

VoiceId OpenALBackend::start(const Sound& sound, bool loop, const VoiceParams& p) {
    std::lock_guard lock(mutex_);
    Slot* free = freeSlot();
    ALuint buf = bufferFor(sound);
    if (!free || !buf) return 0;
    alSourcei(free->source, AL_BUFFER, static_cast<ALint>(buf));
    alSourcei(free->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    apply(free->source, p);
    alSourcePlay(free->source);
    free->voice = next_++;
    // 0 means no voice, so the counter skips it when it wraps.
    if (next_ == 0) next_ = 1;
    return free->voice;
}

// Decodes the next part into one buffer and queues it; false means nothing was queued. A mono
// sound of 20000 frames that does not loop fills 8192, 8192 and 3616: the short third part is
// still queued but sets ended, and the fourth call returns false at once. A LoadError ends the
// stream too, and its text waits in faults_ because this may run on the refill thread.
bool OpenALBackend::queueNext(Slot& s, unsigned buffer) {
    Stream& st = *s.stream;
    if (st.ended) return false;
    const SoundInfo& info = st.in->info();
    size_t n = 0;
    try {
        n = st.in->fill(st.decoded.data(), kStreamBufferFrames, st.loop);
    } catch (const LoadError& e) {
        faults_.push_back(std::string("sound: ") + e.what() + "; the stream stops");
        n = 0;
    }
    if (n < static_cast<size_t>(kStreamBufferFrames)) st.ended = true;
    if (n == 0) return false;
    alBufferData(buffer, info.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, st.decoded.data(),
                 static_cast<ALsizei>(n * static_cast<size_t>(info.channels) * sizeof(int16_t)), info.sampleRate);
    ALuint b = buffer;
    alSourceQueueBuffers(s.source, 1, &b);
    return true;
}

VoiceId OpenALBackend::startStream(std::unique_ptr<SoundStream> in, bool loop, const VoiceParams& p) {
    std::lock_guard lock(mutex_);
    Slot* free = freeSlot();
    if (!free || !in) return 0;
    auto st = std::make_unique<Stream>();
    st->in = std::move(in);
    st->loop = loop;
    st->decoded.resize(static_cast<size_t>(kStreamBufferFrames) * static_cast<size_t>(st->in->info().channels));
    alGenBuffers(kStreamBuffers, st->buffers);
    if (alGetError() != AL_NO_ERROR) return 0;
    free->stream = std::move(st);
    alSourcei(free->source, AL_BUFFER, 0);
    alSourcei(free->source, AL_LOOPING, AL_FALSE); // the stream loops itself, without a gap
    apply(free->source, p);
    int queued = 0;
    for (ALuint b : free->stream->buffers)
        if (queueNext(*free, b)) ++queued;
    if (queued == 0) {
        release(*free);
        return 0;
    }
    alSourcePlay(free->source);
    free->voice = next_++;
    if (next_ == 0) next_ = 1;
    return free->voice;
}

// Swaps played buffers for newly decoded ones. Once the stream has ended, an unqueued buffer stays
// off the queue, which shrinks to nothing, and the source is then left stopped.
void OpenALBackend::refill(Slot& s) {
    ALint processed = 0;
    alGetSourcei(s.source, AL_BUFFERS_PROCESSED, &processed);
    for (; processed > 0; --processed) {
        ALuint b = 0;
        alSourceUnqueueBuffers(s.source, 1, &b);
        queueNext(s, b);
    }
    ALint state = 0, queued = 0;
    alGetSourcei(s.source, AL_SOURCE_STATE, &state);
    alGetSourcei(s.source, AL_BUFFERS_QUEUED, &queued);
    // It ran dry (a frame longer than the buffers hold): go on where the data goes on.
    if (state == AL_STOPPED && queued > 0) alSourcePlay(s.source);
}

void OpenALBackend::refillAll() {
    for (auto& s : slots_)
        if (s.voice && s.stream) refill(s);
}

void OpenALBackend::advance(float) {
    std::vector<std::string> faults;
    {
        std::lock_guard lock(mutex_);
        refillAll();
        // Swapped out so that the log is written after the lock is released, and by the caller of
        // advance() rather than the refill thread.
        faults.swap(faults_);
    }
    if (log_)
        for (const auto& f : faults) log_->write(f);
}

void OpenALBackend::update(VoiceId v, const VoiceParams& p) {
    std::lock_guard lock(mutex_);
    if (Slot* s = find(v)) apply(s->source, p);
}

void OpenALBackend::setPaused(VoiceId v, bool paused) {
    std::lock_guard lock(mutex_);
    if (Slot* s = find(v)) {
        if (paused) alSourcePause(s->source);
        else alSourcePlay(s->source);
    }
}

void OpenALBackend::stop(VoiceId v) {
    std::lock_guard lock(mutex_);
    if (Slot* s = find(v)) release(*s);
}

// Also cleans up: a finished voice is released here, and the next call no longer finds it. A
// paused source counts as playing. A stream that ran dry gets a refill and one more true; if that
// refill finds only the end, nothing is queued and the next call returns false.
bool OpenALBackend::playing(VoiceId v) {
    std::lock_guard lock(mutex_);
    Slot* s = find(v);
    if (!s) return false;
    ALint state = 0;
    alGetSourcei(s->source, AL_SOURCE_STATE, &state);
    if (state != AL_STOPPED) return true;
    if (s->stream && !s->stream->ended) {
        refill(*s); // ran dry since the last refill
        return true;
    }
    release(*s);
    return false;
}

void OpenALBackend::setListener(Vec3 position, Vec3 forward, Vec3 up) {
    std::lock_guard lock(mutex_);
    alListener3f(AL_POSITION, position.x, position.y, -position.z);
    ALfloat orient[6] = {forward.x, forward.y, -forward.z, up.x, up.y, -up.z};
    alListenerfv(AL_ORIENTATION, orient);
}

void OpenALBackend::render(int16_t* out, int frames) {
    if (!renderSamples_) throw std::logic_error("OpenALBackend::render needs a loopback device");
    std::lock_guard lock(mutex_);
    reinterpret_cast<LPALCRENDERSAMPLESSOFT>(renderSamples_)(static_cast<ALCdevice*>(device_), out, frames);
}

std::optional<OpenALBackend::StreamState> OpenALBackend::streamState(VoiceId v) const {
    std::lock_guard lock(mutex_);
    const Slot* s = find(v);
    if (!s || !s->stream) return std::nullopt;
    const Stream& st = *s->stream;
    // For stereo this is 5 * 16384 samples * 2 bytes = 163840 bytes: the four queue buffers plus
    // decoded.
    return StreamState{st.in->framesDecoded(), st.in->loops(),
                       static_cast<size_t>(kStreamBuffers + 1) * st.decoded.size() * sizeof(int16_t)};
}

} // namespace platform
