// ClipPlayer: plays named keyframe clips on a model (the object it sits on and its children).
// The game's rule: to play a clip stops the model's other clips, and a cross-fade blends to a
// clip over some seconds while the others fade out. Clips have a layer, a speed and a wrap
// mode; higher layers override lower ones on the bones they animate. The Animation service
// advances and samples every ClipPlayer after lateUpdate, in game time.
#pragma once
#include "platform/anim/KeyframeClip.h"
#include "platform/core/Component.h"
#include "platform/core/Readout.h"
#include "platform/core/Registry.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Transform;

// A clip as listed on a ClipPlayer: a content path ("clips/soldier/run.json") or inline.
struct ClipEntry {
    std::string path;
    std::shared_ptr<const KeyframeClip> inlineClip;
};
template <> struct FieldCodec<ClipEntry> {
    static void read(const Json& j, ClipEntry& v, LoadContext& c);
    static Json write(const ClipEntry& v);
};

// A script's reference to a clip: a clip name ("Run"), or a clip file ("clips/run.json"),
// which is added to the model's clips when first played.
struct ClipRef {
    std::string name;
    std::string path;
    bool empty() const { return name.empty() && path.empty(); }
};
template <> struct FieldCodec<ClipRef> {
    static void read(const Json& j, ClipRef& v, LoadContext& c);
    static Json write(const ClipRef& v);
};

// Which clips a play or cross-fade stops.
enum class PlayMode { StopAll, StopSameLayer };

// One clip of a ClipPlayer and how it plays. What the frame reads of a playing clip comes
// first, in one cache line; the name, read only by lookups and readouts, after it.
struct alignas(64) ClipState {
    std::shared_ptr<const KeyframeClip> clip;
    int layer = 0;
    float speed = 1;
    WrapMode wrapMode = WrapMode::Once;
    float time = 0; // seconds since it started (not wrapped)

    bool playing() const { return enabled_; }
    float length() const { return clip->length; }
    float weight() const { return weight_; } // blend weight, 0..1: the player's to set

private:
    friend class ClipPlayer;
    float weight_ = 0;
    bool enabled_ = false;
    bool fresh_ = false;         // started or set this frame: shown at its time, not advanced
    bool endAfterSample_ = false;
    bool stopWhenFaded_ = false;
    float targetWeight_ = 1;
    float fadeRate_ = 0;         // weight per second; 0 = no fade
    uint32_t index_ = 0;         // place in the player's clip list
    // Its tracks' bones, a run of the player's links (see ClipPlayer::Link).
    uint32_t linkAt_ = 0;
    uint16_t linkCount_ = 0;
    bool bound_ = false;
    bool distinct_ = false; // no two tracks animate the same bone: the links are in bone order

public:
    std::string name; // fixed once the clip is added
};

// A clip of one ClipPlayer by its place in the player's clip list: asked for once by name, it
// lets the calls a script makes every frame skip hashing and comparing the name. It stays valid
// as long as the player (clips are never taken off a model). Empty: no such clip.
struct ClipId {
    int index = -1;
    explicit operator bool() const { return index >= 0; }
};

class alignas(64) ClipPlayer : public Component {
    // What a frame reads of every player, right after the component's own part (the player
    // is aligned to a cache line). The line after the component's first holds what the
    // scripts' questions and plays read: which clips play, as bits for the first 64 clips and,
    // when one plays alone (most frames of most players), that one; what the readouts show
    // (indices into states_; -1: none); the index of the clip playing alone when it is fully
    // in with nothing due (no fade, no end: playing it again changes nothing, and a rifleman
    // plays his every frame), else -1; when the bones were last asked whether they live
    // (Object::deaths() then: a crowd's thousands of bones are not each looked at every frame
    // while nothing dies).
    uint64_t onMask_ = 0;
    ClipState* sole_ = nullptr;
    int shownMain_ = -1;
    int steady_ = -1;
    uint64_t bonesCheckedAt_ = UINT64_MAX;
    std::vector<int> shownPlaying_;
    // Then, in the next line, what the sampling of a lone clip reads: the clips' track links,
    // the bones it poses and their rest poses.
    struct Link { // 4 bytes: a clip's links in a line or two
        uint16_t bone;
        uint16_t track;
    };
    std::vector<Link> links_;
    class Bone {
    public:
        Bone(Transform* t, const SceneObject* o) : transform(t), object_(reinterpret_cast<uintptr_t>(o)) {}
        Transform* transform;
        // Its owner, whose lines are asked for ahead of a pose, before anyone knows
        // whether the bone still lives (so it is kept, not worked out from a freed transform).
        const void* object() const { return reinterpret_cast<const void*>(object_ & ~uintptr_t{1}); }
        bool dead() const { return object_ & 1; } // its object is gone (known since the last check)
        void setDead(bool d) { object_ = (object_ & ~uintptr_t{1}) | uintptr_t{d}; }

    private:
        uintptr_t object_; // the owner's address; the lowest bit (never set in it): dead
    };
    std::vector<Bone> bones_; // 16 bytes each: a model's bones in a few lines
    // The bones' rest poses, in the same order: one list shared by every copy of a model
    // (see Animation::sharedPoses), so a crowd reads it from the cache.
    std::shared_ptr<const std::vector<RestPose>> rest_;
    // The playing clips as a list in clip-list order (what the play calls and the frame's
    // passes walk while more than one plays, rather than every clip a model has).
    struct On {
        ClipState* state;
        uint32_t index;
    };
    std::vector<On> on_;

public:
    // Designer fields.
    std::vector<ClipEntry> clips;
    std::string clip;              // default clip, played when the player is enabled
    bool playAutomatically = true;
    // Query fields: names of the clips playing (in the order of the clip list, including
    // clips still fading out) and the main one (highest layer, then heaviest; "" for none).
    Readout<std::vector<std::string>> playing;
    Readout<std::string> current;

    static void describe(ScriptType<ClipPlayer>& t);

    void awake() override;
    void onEnable() override;

    // Adds (or replaces) a clip under its own name or `name`. Returns its state, which stays
    // valid as long as the player.
    ClipState& addClip(std::shared_ptr<const KeyframeClip> c, std::string name = {});
    bool hasClip(std::string_view name) const;
    // The state of a clip; null (and one log line per name) when the model has no such clip.
    ClipState* state(std::string_view name);
    const std::deque<ClipState>& states() const { return states_; }

    // Plays at once with full weight. A clip already playing keeps its time. Returns false
    // (logged once per name) when the clip is unknown.
    bool play(std::string_view name, PlayMode mode = PlayMode::StopAll);
    bool play(const ClipRef& ref, PlayMode mode = PlayMode::StopAll);
    bool play(ClipId id, PlayMode mode = PlayMode::StopAll);
    bool play(); // the default clip
    // Blends to the clip over `seconds`, fading the clips that `mode` stops out over the same
    // time; they stop when their weight reaches 0.
    bool crossFade(std::string_view name, float seconds, PlayMode mode = PlayMode::StopAll);
    bool crossFade(const ClipRef& ref, float seconds, PlayMode mode = PlayMode::StopAll);
    bool crossFade(ClipId id, float seconds, PlayMode mode = PlayMode::StopAll);
    void stop(std::string_view name);
    void stop(ClipId id);
    void stopAll();
    bool isPlaying(std::string_view name) const;
    bool isPlaying(const ClipRef& ref) const;
    bool isPlaying(ClipId id) const {
        const uint32_t i = static_cast<uint32_t>(id.index);
        if (i < 64) return (onMask_ >> i) & 1;
        return playingAt(id.index);
    }
    bool isPlaying() const; // any clip
    // The handle of a clip by name; empty (and nothing logged) when the model has no such clip.
    // A handle is for the player that gave it; the calls taking one do nothing for an empty
    // handle (play and crossFade return false) and log nothing.
    ClipId id(std::string_view name) const { return {indexOf(name)}; }

    // Per-clip settings and time; unknown names are logged once and ignored.
    void setLayer(std::string_view name, int layer);
    void setSpeed(std::string_view name, float speed);
    void setWrapMode(std::string_view name, WrapMode mode);
    void setTime(std::string_view name, float seconds);
    void setNormalizedTime(std::string_view name, float t); // 0..1 of the clip's length
    float time(std::string_view name) const;
    float normalizedTime(std::string_view name) const;
    float weight(std::string_view name) const;

    // The Animation service's part of the frame: advance times and fades by `dt` seconds of
    // game time, then pose the bones.
    void advance(float dt);
    // `world` is this player's own: the service that calls it has it at hand, where the
    // player's would be read from its object, a line the frame otherwise leaves alone.
    void apply(World& world);
    void apply() { apply(world()); }
    // Asks the cache for the lists advance() and apply() read first.
    void prefetch() const {
        if (sole_)
            __builtin_prefetch(sole_);
        else
            __builtin_prefetch(on_.data());
        __builtin_prefetch(bones_.data());
        __builtin_prefetch(links_.data());
    }

private:
    // What several clips blend into a bone before it is posed: scratch of the frames in which
    // more than one clip plays.
    struct Mix {
        Vec3 pos{0}, scale{0};
        Quat rot{0, 0, 0, 0};
        float remain[3] = {1, 1, 1};   // weight still free, per channel (position, rotation, scale)
        float layerSum[3] = {0, 0, 0}; // weight asked by the current layer
        bool touched[3] = {false, false, false}; // some playing clip animates the channel
    };

    ClipState* find(std::string_view name);
    bool playingAt(int index) const;
    ClipState* at(ClipId id) { return id.index >= 0 && static_cast<size_t>(id.index) < byIndex_.size() ? byIndex_[static_cast<size_t>(id.index)] : nullptr; }
    const ClipState* find(std::string_view name) const;
    void reportMissing(std::string_view name);
    std::string resolveRef(const ClipRef& ref);
    void startState(ClipState& s, float weight);
    void stopState(ClipState& s);
    void bind(ClipState& s);
    void reserveForClips();
    void refreshReadouts();
    void noteSteady(); // after anything that may change the lone clip or its fade or end
    void advance(ClipState& s, float dt);
    void applyOne(ClipState& s);
    void applyBlend();

    const RestPose* restPoses() const { return rest_ ? rest_->data() : nullptr; }

    std::vector<ClipState*> byIndex_; // states_ by index, one look-up away

    std::deque<ClipState> states_;
    // Each state's name, in the same order, as a hash and a place in one string of all the
    // names: a lookup by name (scripts ask several times a frame whether a clip plays) reads
    // these two and the playing list, not the states.
    struct Name {
        uint32_t hash, at, size;
    };
    std::vector<Name> names_;
    std::string namePool_;
    int indexOf(std::string_view name) const; // -1: none
    std::vector<std::shared_ptr<Liveness>> lives_; // per bone
    std::vector<Mix> mix_;                         // per bone, scratch
    // The objects below the bones, which a pose's walk marks moved and whose placements its
    // run works out again: asked of the memory with the bones. Made again when bones are
    // bound and when they are checked after a death; a model changed otherwise keeps an old
    // list until then, which only ever costs the cache a line or two.
    std::vector<const SceneObject*> below_;
    void findBelow();
    std::vector<ClipState*> active_;               // scratch, reused every frame
    std::vector<std::string> missingLogged_;
    bool loaded_ = false;
};

} // namespace platform
