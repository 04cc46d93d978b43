#include "platform/audio/OpenALBackend.h"

#include "platform/audio/SoundData.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <stdexcept>

namespace platform {

OpenALBackend::OpenALBackend(int maxVoices) {
    ALCdevice* dev = alcOpenDevice(nullptr);
    if (!dev) throw std::runtime_error("OpenAL: no audio device could be opened");
    ALCcontext* ctx = alcCreateContext(dev, nullptr);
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
        slots_.push_back({s, 0});
    }
}

OpenALBackend::~OpenALBackend() {
    for (auto& s : slots_) {
        alSourceStop(s.source);
        alSourcei(s.source, AL_BUFFER, 0);
        alDeleteSources(1, &s.source);
    }
    for (auto& [sound, buf] : buffers_) alDeleteBuffers(1, &buf);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context_));
    alcCloseDevice(static_cast<ALCdevice*>(device_));
}

OpenALBackend::Slot* OpenALBackend::find(VoiceId v) {
    if (v == 0) return nullptr;
    for (auto& s : slots_)
        if (s.voice == v) return &s;
    return nullptr;
}

unsigned OpenALBackend::bufferFor(const SoundData& s) {
    // Sounds live in the engine's cache as long as the engine, so the address is a stable key.
    auto it = buffers_.find(&s);
    if (it != buffers_.end()) return it->second;
    ALuint buf = 0;
    alGenBuffers(1, &buf);
    alBufferData(buf, s.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, s.samples.data(),
                 static_cast<ALsizei>(s.samples.size() * sizeof(int16_t)), s.sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buf);
        buf = 0;
    }
    buffers_.emplace(&s, buf);
    return buf;
}

void OpenALBackend::apply(unsigned source, const VoiceParams& p) {
    alSourcef(source, AL_GAIN, p.gain);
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

VoiceId OpenALBackend::start(const SoundData& sound, bool loop, const VoiceParams& p) {
    Slot* free = nullptr;
    for (auto& s : slots_) {
        if (s.voice) {
            ALint state = 0;
            alGetSourcei(s.source, AL_SOURCE_STATE, &state);
            if (state == AL_STOPPED) s.voice = 0; // finished and not yet asked about
        }
        if (!s.voice) {
            free = &s;
            break;
        }
    }
    ALuint buf = bufferFor(sound);
    if (!free || !buf) return 0;
    alSourceStop(free->source);
    alSourcei(free->source, AL_BUFFER, static_cast<ALint>(buf));
    alSourcei(free->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    apply(free->source, p);
    alSourcePlay(free->source);
    free->voice = next_++;
    if (next_ == 0) next_ = 1;
    return free->voice;
}

void OpenALBackend::update(VoiceId v, const VoiceParams& p) {
    if (Slot* s = find(v)) apply(s->source, p);
}

void OpenALBackend::setPaused(VoiceId v, bool paused) {
    if (Slot* s = find(v)) {
        if (paused) alSourcePause(s->source);
        else alSourcePlay(s->source);
    }
}

void OpenALBackend::stop(VoiceId v) {
    if (Slot* s = find(v)) {
        alSourceStop(s->source);
        s->voice = 0;
    }
}

bool OpenALBackend::playing(VoiceId v) {
    Slot* s = find(v);
    if (!s) return false;
    ALint state = 0;
    alGetSourcei(s->source, AL_SOURCE_STATE, &state);
    if (state == AL_STOPPED) {
        s->voice = 0;
        return false;
    }
    return true;
}

void OpenALBackend::setListener(Vec3 position, Vec3 forward, Vec3 up) {
    alListener3f(AL_POSITION, position.x, position.y, -position.z);
    ALfloat orient[6] = {forward.x, forward.y, -forward.z, up.x, up.y, -up.z};
    alListenerfv(AL_ORIENTATION, orient);
}

} // namespace platform
