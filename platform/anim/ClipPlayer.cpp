#include "platform/anim/ClipPlayer.h"

#include "platform/anim/Animation.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

#include <algorithm>
#include <array>

namespace platform {

namespace {
uint32_t nameHash(std::string_view name) {
    uint32_t h = 2166136261u; // FNV-1a
    for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}
} // namespace

// ---------------------------------------------------------------- field codecs

namespace {
// Writes a clip back as the document it was read from.
Json clipToJson(const KeyframeClip& c) {
    Json tracks = Json::array();
    for (const auto& t : c.tracks) {
        Json jt = {{"path", t.path}};
        auto vec = [](Vec3 v) { return Json::array({v.x, v.y, v.z}); };
        auto keys = [&](const auto& ks, auto conv) {
            Json a = Json::array();
            for (const auto& k : ks) a.push_back(Json::array({k.time, vec(conv(k.value))}));
            return a;
        };
        if (!t.position.empty()) jt["position"] = keys(t.position, [](Vec3 v) { return v; });
        if (!t.rotation.empty()) jt["rotation"] = keys(t.rotation, [](Quat q) { return quatToEuler(q); });
        if (!t.scale.empty()) jt["scale"] = keys(t.scale, [](Vec3 v) { return v; });
        tracks.push_back(std::move(jt));
    }
    return {{"name", c.name}, {"length", c.length}, {"wrapMode", wrapModeName(c.wrapMode)}, {"tracks", tracks}};
}

bool isClipPath(const std::string& s) { return s.size() > 5 && s.compare(s.size() - 5, 5, ".json") == 0; }
} // namespace

void FieldCodec<ClipEntry>::read(const Json& j, ClipEntry& v, LoadContext& c) {
    v = {};
    if (j.is_string()) {
        v.path = c.assetPath(j.get<std::string>());
    } else if (j.is_object()) {
        v.inlineClip = std::make_shared<const KeyframeClip>(KeyframeClip::fromJson(j, c.where()));
    } else {
        c.fail("expected a clip file path or an inline clip object");
    }
}

Json FieldCodec<ClipEntry>::write(const ClipEntry& v) {
    if (v.inlineClip) return clipToJson(*v.inlineClip);
    return v.path;
}

void FieldCodec<ClipRef>::read(const Json& j, ClipRef& v, LoadContext& c) {
    v = {};
    if (j.is_null()) return;
    if (!j.is_string()) c.fail("expected a clip name, a clip file path or null");
    std::string s = j.get<std::string>();
    if (isClipPath(s)) {
        v.path = c.assetPath(s);
    } else {
        v.name = std::move(s);
    }
}

Json FieldCodec<ClipRef>::write(const ClipRef& v) {
    if (!v.path.empty()) return v.path;
    if (!v.name.empty()) return v.name;
    return nullptr;
}

// ---------------------------------------------------------------- set-up

void ClipPlayer::describe(ScriptType<ClipPlayer>& t) {
    t.field("clips", &ClipPlayer::clips)
        .field("clip", &ClipPlayer::clip)
        .field("playAutomatically", &ClipPlayer::playAutomatically)
        .field("playing", &ClipPlayer::playing)
        .field("current", &ClipPlayer::current)
        .method("Stop", &ClipPlayer::stopAll);
}

void ClipPlayer::awake() {
    if (loaded_) return;
    loaded_ = true;
    Animation* anim = world().findService<Animation>();
    for (const ClipEntry& e : clips) {
        if (e.inlineClip) {
            addClip(e.inlineClip);
        } else if (!e.path.empty()) {
            if (!anim) {
                world().log().write("ClipPlayer on \"" + object().name() + "\": no Animation service to read \"" +
                                    e.path + "\"");
                continue;
            }
            if (auto c = anim->clipFile(e.path)) addClip(std::move(c));
        }
    }
}

void ClipPlayer::onEnable() {
    if (playAutomatically && !clip.empty() && !isPlaying()) play(clip);
}

ClipState& ClipPlayer::addClip(std::shared_ptr<const KeyframeClip> c, std::string name) {
    if (name.empty()) name = c->name;
    ClipState* s = find(name);
    if (!s) {
        states_.emplace_back();
        s = &states_.back();
        s->index_ = static_cast<uint32_t>(states_.size() - 1);
        byIndex_.push_back(s);
        s->name = std::move(name);
        names_.push_back({nameHash(s->name), static_cast<uint32_t>(namePool_.size()), static_cast<uint32_t>(s->name.size())});
        namePool_ += s->name;
    } else {
        stopState(*s);
    }
    s->clip = std::move(c);
    s->wrapMode = s->clip->wrapMode;
    s->bound_ = false;
    noteSteady();
    return *s;
}

bool ClipPlayer::hasClip(std::string_view name) const { return find(name) != nullptr; }

ClipState* ClipPlayer::find(std::string_view name) {
    return const_cast<ClipState*>(static_cast<const ClipPlayer*>(this)->find(name));
}

int ClipPlayer::indexOf(std::string_view name) const {
    const uint32_t h = nameHash(name);
    for (size_t i = 0; i < names_.size(); ++i)
        if (names_[i].hash == h && std::string_view(namePool_).substr(names_[i].at, names_[i].size) == name)
            return static_cast<int>(i);
    return -1;
}

const ClipState* ClipPlayer::find(std::string_view name) const {
    const int i = indexOf(name);
    return i < 0 ? nullptr : byIndex_[static_cast<size_t>(i)];
}

bool ClipPlayer::playingAt(int index) const {
    if (index < 0) return false;
    const uint32_t i = static_cast<uint32_t>(index);
    auto it = std::lower_bound(on_.begin(), on_.end(), i, [](const On& o, uint32_t k) { return o.index < k; });
    return it != on_.end() && it->index == i;
}

void ClipPlayer::reportMissing(std::string_view name) {
    for (const auto& n : missingLogged_)
        if (n == name) return;
    missingLogged_.emplace_back(name);
    world().log().write("ClipPlayer on \"" + object().name() + "\" has no clip \"" + std::string(name) + "\"");
}

ClipState* ClipPlayer::state(std::string_view name) {
    ClipState* s = find(name);
    if (!s) reportMissing(name);
    return s;
}

std::string ClipPlayer::resolveRef(const ClipRef& ref) {
    if (ref.path.empty()) return ref.name;
    Animation* anim = world().findService<Animation>();
    std::shared_ptr<const KeyframeClip> c = anim ? anim->clipFile(ref.path) : nullptr;
    if (!c) {
        reportMissing(ref.path);
        return {};
    }
    ClipState* s = find(c->name);
    if (!s || s->clip != c) addClip(c);
    return c->name;
}

// ---------------------------------------------------------------- playing

void ClipPlayer::startState(ClipState& s, float weight) {
    if (!s.enabled_) {
        s.enabled_ = true;
        auto it = std::lower_bound(on_.begin(), on_.end(), s.index_, [](const On& o, uint32_t k) { return o.index < k; });
        on_.insert(it, On{&s, s.index_});
        if (s.index_ < 64) onMask_ |= uint64_t{1} << s.index_;
        sole_ = on_.size() == 1 ? &s : nullptr;
        s.time = s.speed < 0 ? s.clip->length : 0;
        s.fresh_ = true;
        s.weight_ = weight;
        if (!s.bound_) bind(s);
    }
    s.endAfterSample_ = false;
    s.stopWhenFaded_ = false;
}

void ClipPlayer::stopState(ClipState& s) {
    if (s.enabled_) {
        on_.erase(std::lower_bound(on_.begin(), on_.end(), s.index_, [](const On& o, uint32_t k) { return o.index < k; }));
        if (s.index_ < 64) onMask_ &= ~(uint64_t{1} << s.index_);
        sole_ = on_.size() == 1 ? on_[0].state : nullptr;
    }
    s.enabled_ = false;
    s.time = 0;
    s.weight_ = 0;
    s.fadeRate_ = 0;
    s.fresh_ = false;
    s.stopWhenFaded_ = false;
    s.endAfterSample_ = false;
}

bool ClipPlayer::play(std::string_view name, PlayMode mode) {
    ClipState* s = state(name);
    return s && play(ClipId{static_cast<int>(s->index_)}, mode);
}

bool ClipPlayer::play(ClipId id, PlayMode mode) {
    // Played again while it already plays alone at full weight (a rifleman asks every frame):
    // nothing would change, so nothing is written, and nothing but this line is read.
    if (steady_ == id.index && id.index >= 0 && shownMain_ == id.index && shownPlaying_.size() == 1) return true;
    ClipState* s = at(id);
    if (!s) return false;
    for (size_t k = on_.size(); k-- > 0;) { // stopping one takes it off the list
        ClipState& o = *on_[k].state;
        if (&o != s && (mode == PlayMode::StopAll || o.layer == s->layer)) stopState(o);
    }
    startState(*s, 1);
    s->weight_ = 1;
    s->targetWeight_ = 1;
    s->fadeRate_ = 0;
    refreshReadouts();
    noteSteady();
    return true;
}

bool ClipPlayer::play(const ClipRef& ref, PlayMode mode) {
    std::string n = resolveRef(ref);
    return !n.empty() && play(n, mode);
}

bool ClipPlayer::play() {
    if (clip.empty()) return false;
    return play(clip);
}

bool ClipPlayer::crossFade(std::string_view name, float seconds, PlayMode mode) {
    if (!(seconds > 0)) return play(name, mode);
    ClipState* s = state(name);
    return s && crossFade(ClipId{static_cast<int>(s->index_)}, seconds, mode);
}

bool ClipPlayer::crossFade(ClipId id, float seconds, PlayMode mode) {
    if (!(seconds > 0)) return play(id, mode);
    ClipState* s = at(id);
    if (!s) return false;
    const float rate = 1.0f / seconds;
    for (const On& k : on_) {
        ClipState& o = *k.state;
        if (&o == s || !(mode == PlayMode::StopAll || o.layer == s->layer)) continue;
        o.targetWeight_ = 0;
        o.fadeRate_ = rate;
        o.stopWhenFaded_ = true;
    }
    startState(*s, 0);
    s->targetWeight_ = 1;
    s->fadeRate_ = s->weight_ < 1 ? rate : 0;
    refreshReadouts();
    noteSteady();
    return true;
}

bool ClipPlayer::crossFade(const ClipRef& ref, float seconds, PlayMode mode) {
    std::string n = resolveRef(ref);
    return !n.empty() && crossFade(n, seconds, mode);
}

void ClipPlayer::stop(std::string_view name) {
    if (ClipState* s = state(name)) {
        stopState(*s);
        refreshReadouts();
        noteSteady();
    }
}

void ClipPlayer::stop(ClipId id) {
    if (ClipState* s = at(id)) {
        stopState(*s);
        refreshReadouts();
        noteSteady();
    }
}

void ClipPlayer::stopAll() {
    for (auto& s : states_) stopState(s);
    refreshReadouts();
    noteSteady();
}

bool ClipPlayer::isPlaying(std::string_view name) const { return playingAt(indexOf(name)); }

bool ClipPlayer::isPlaying(const ClipRef& ref) const {
    if (ref.path.empty()) return isPlaying(ref.name);
    // A clip file plays under the clip's own name.
    Animation* anim = world().findService<Animation>();
    auto c = anim ? anim->clipFile(ref.path) : nullptr;
    return c && isPlaying(c->name);
}

bool ClipPlayer::isPlaying() const { return !on_.empty(); }

void ClipPlayer::setLayer(std::string_view name, int layer) {
    if (ClipState* s = state(name)) s->layer = layer;
}
void ClipPlayer::setSpeed(std::string_view name, float speed) {
    if (ClipState* s = state(name)) s->speed = speed;
}
void ClipPlayer::setWrapMode(std::string_view name, WrapMode mode) {
    if (ClipState* s = state(name)) s->wrapMode = mode;
}
void ClipPlayer::setTime(std::string_view name, float seconds) {
    if (ClipState* s = state(name)) {
        s->time = seconds;
        s->fresh_ = true;
    }
}
void ClipPlayer::setNormalizedTime(std::string_view name, float t) {
    if (ClipState* s = state(name)) {
        s->time = t * s->clip->length;
        s->fresh_ = true;
    }
}
float ClipPlayer::time(std::string_view name) const {
    const ClipState* s = find(name);
    return s ? s->time : 0;
}
float ClipPlayer::normalizedTime(std::string_view name) const {
    const ClipState* s = find(name);
    return s && s->clip->length > 0 ? s->time / s->clip->length : 0;
}
float ClipPlayer::weight(std::string_view name) const {
    const ClipState* s = find(name);
    return s && s->enabled_ ? s->weight_ : 0;
}

void ClipPlayer::noteSteady() {
    const ClipState* o = sole_;
    const int steady = o && o->weight_ == 1 && o->targetWeight_ == 1 && o->fadeRate_ == 0 && !o->endAfterSample_ &&
                               !o->stopWhenFaded_
                           ? static_cast<int>(o->index_)
                           : -1;
    if (steady != steady_) steady_ = steady; // most frames: unchanged, and the line stays clean
}

void ClipPlayer::refreshReadouts() {
    // Compared by state, rewritten only when something changed: steady playback neither
    // allocates nor compares names. One clip or none (most frames of most players) is told
    // from the lists alone, without reading the states.
    if (sole_) {
        if (shownMain_ == static_cast<int>(sole_->index_) && shownPlaying_.size() == 1) return;
    } else if (on_.empty() && shownMain_ == -1 && shownPlaying_.empty()) {
        return;
    }
    size_t n = 0;
    bool same = true;
    int main = -1;
    const ClipState* best = nullptr;
    for (const On& k : on_) {
        const ClipState& s = *k.state;
        const int at = static_cast<int>(k.index);
        if (n >= shownPlaying_.size() || shownPlaying_[n] != at) same = false;
        ++n;
        if (!best || s.layer > best->layer || (s.layer == best->layer && s.weight_ > best->weight_)) best = &s, main = at;
    }
    if (!same || n != shownPlaying_.size()) {
        // Written over in place: a name as long as one shown before reuses its string.
        auto& names = playing.value;
        names.resize(on_.size());
        shownPlaying_.resize(on_.size());
        for (size_t i = 0; i < on_.size(); ++i) {
            names[i] = on_[i].state->name;
            shownPlaying_[i] = static_cast<int>(on_[i].index);
        }
    }
    if (main != shownMain_) {
        shownMain_ = main;
        current.value = best ? best->name : std::string();
    }
}

// ---------------------------------------------------------------- sampling

namespace {
// A link names its bone and track in 16 bits, and a clip counts its links in 16 bits: a clip
// plays at most this many tracks, and a player poses at most this many bones.
constexpr size_t kMaxLinks = UINT16_MAX;
} // namespace

void ClipPlayer::reserveForClips() {
    // A clip binds when it first plays, often in the middle of a fight (a guard's first
    // shot): room for the links and bones of every clip the model has, made once, lets that
    // frame allocate nothing. (Bones no earlier clip posed still extend the rest poses.)
    size_t links = 0;
    for (const ClipState& c : states_)
        if (c.clip) links += std::min(c.clip->tracks.size(), kMaxLinks);
    links_.reserve(links);
    // A bone is an object of the model: no more of them than it has.
    size_t objects = 0;
    auto count = [&](auto& self, const SceneObject& o) -> void {
        ++objects;
        for (const SceneObject* c : o.children()) self(self, *c);
    };
    count(count, object());
    const size_t bones = std::min({links, objects, kMaxLinks});
    bones_.reserve(bones);
    lives_.reserve(bones);
    mix_.reserve(bones);
    on_.reserve(states_.size());
    active_.reserve(states_.size());
    shownPlaying_.reserve(states_.size());
    playing.value.reserve(states_.size());
}

void ClipPlayer::bind(ClipState& s) {
    reserveForClips();
    s.bound_ = true;
    s.linkAt_ = static_cast<uint32_t>(links_.size());
    std::vector<RestPose> rest; // the list with the bones added here, when there are any
    const size_t tracks = std::min(s.clip->tracks.size(), kMaxLinks);
    if (tracks < s.clip->tracks.size())
        world().log().write("ClipPlayer on \"" + object().name() + "\": clip \"" + s.name + "\" has " +
                            std::to_string(s.clip->tracks.size()) + " tracks; only the first " +
                            std::to_string(kMaxLinks) + " are played");
    for (size_t i = 0; i < tracks; ++i) {
        const std::string& path = s.clip->tracks[i].path;
        SceneObject* target = path.empty() ? &object() : object().findChild(path);
        if (!target) {
            world().log().write("ClipPlayer on \"" + object().name() + "\": clip \"" + s.name + "\" animates \"" +
                                path + "\", which the model does not have");
            continue;
        }
        Transform* t = &target->transform();
        int index = -1;
        for (size_t b = 0; b < bones_.size(); ++b)
            if (bones_[b].transform == t && lives_[b]->alive) index = static_cast<int>(b);
        if (index < 0 && bones_.size() >= kMaxLinks) {
            world().log().write("ClipPlayer on \"" + object().name() + "\": clip \"" + s.name + "\" animates \"" +
                                path + "\", past the most bones a player poses");
            continue;
        }
        if (index < 0) {
            const Bone bone(t, target);
            if (rest.empty() && rest_) rest = *rest_;
            rest.push_back({t->localPosition(), t->localRotation(), t->localScale()});
            bones_.push_back(bone);
            lives_.push_back(target->liveness());
            mix_.emplace_back();
            index = static_cast<int>(bones_.size()) - 1;
        }
        links_.push_back({static_cast<uint16_t>(index), static_cast<uint16_t>(i)});
    }
    s.linkCount_ = static_cast<uint16_t>(links_.size() - s.linkAt_);
    if (rest.size() == bones_.size() && !rest.empty()) { // bones were added
        findBelow();
        Animation* anim = world().findService<Animation>();
        rest_ = anim ? anim->sharedPoses(std::move(rest)) : std::make_shared<const std::vector<RestPose>>(std::move(rest));
    }
    // Tracks of distinct bones blend the same in any order; in bone order, a clip playing alone
    // poses the bones in the order a blend of several does. Tracks sharing a bone keep the
    // clip's order (that of their tracks) for the blend. Sorted where they lie: no scratch.
    auto first = links_.begin() + s.linkAt_, last = links_.end();
    std::sort(first, last, [](const Link& a, const Link& b) { return a.bone < b.bone; });
    s.distinct_ = std::adjacent_find(first, last, [](const Link& a, const Link& b) { return a.bone == b.bone; }) == last;
    if (!s.distinct_) std::sort(first, last, [](const Link& a, const Link& b) { return a.track < b.track; });
}

void ClipPlayer::findBelow() {
    // A crowd's model is a few dozen objects; past that the rest go without.
    constexpr size_t kMost = 48;
    below_.clear();
    auto bone = [&](const SceneObject* o) {
        for (const Bone& b : bones_)
            if (b.object() == o) return true;
        return false;
    };
    // Down from each bone that lives, up to the next bone: what lies below that one is listed
    // from it, so each object comes once.
    std::array<const SceneObject*, kMost> todo;
    for (size_t b = 0; b < bones_.size() && below_.size() < kMost; ++b) {
        if (!lives_[b]->alive) continue;
        size_t n = 0;
        todo[n++] = static_cast<const SceneObject*>(bones_[b].object());
        while (n > 0) {
            const SceneObject* o = todo[--n];
            for (const SceneObject* c : o->children()) {
                if (bone(c) || below_.size() == kMost) continue;
                below_.push_back(c);
                todo[n++] = c;
            }
        }
    }
}

void ClipPlayer::advance(float dt) {
    if (sole_)
        advance(*sole_, dt);
    else
        for (const On& k : on_) advance(*k.state, dt);
    noteSteady(); // a fade may have ended, or a Once clip reached its end
}

void ClipPlayer::advance(ClipState& s, float dt) {
    if (s.fresh_) {
        s.fresh_ = false;
    } else {
        s.time += dt * s.speed;
    }
    bool fadedOut = false;
    if (s.fadeRate_ > 0) {
        s.weight_ = moveTowards(s.weight_, s.targetWeight_, s.fadeRate_ * dt);
        // Steps of dt / seconds rarely sum to exactly 1 in floats; a fade due this frame ends.
        if (std::abs(s.weight_ - s.targetWeight_) < 1e-4f) s.weight_ = s.targetWeight_;
        if (s.weight_ == s.targetWeight_) {
            s.fadeRate_ = 0;
            fadedOut = s.stopWhenFaded_ && s.weight_ <= 0;
        }
    }
    bool finished = false;
    wrapClipTime(s.time, s.clip->length, s.wrapMode, finished, s.speed < 0);
    // Sampled once more at weight 0 (its bones settle), then stopped.
    s.endAfterSample_ = finished || fadedOut;
}

void ClipPlayer::apply(World& world) {
    // The bones' objects are asked for all at once, ahead of the work below: posing walks
    // down the model, object by object, and in a crowd each would otherwise come from memory
    // one after another. A bone's first line holds its links and flags, the second the local
    // values a pose writes; the objects below are marked moved (first line), then placed
    // again at the run's end (their local values, then their matrix, on the third).
    for (const Bone& b : bones_) {
        __builtin_prefetch(b.object());
        __builtin_prefetch(static_cast<const char*>(b.object()) + SceneObject::kLocalValuesAt, 1);
    }
    for (const SceneObject* o : below_) {
        const char* at = reinterpret_cast<const char*>(o);
        __builtin_prefetch(at, 1);
        __builtin_prefetch(at + SceneObject::kLocalValuesAt);
        __builtin_prefetch(at + SceneObject::kWorldMatrixAt, 1);
    }
    size_t withClip = 0;
    ClipState* only = nullptr;
    if (sole_) {
        if (sole_->clip) withClip = 1, only = sole_;
    } else {
        for (const On& k : on_)
            if (k.state->clip) ++withClip, only = k.state;
    }
    if (withClip > 0) {
        // The bones' moves as one run: what was read of the model is placed again at its end.
        struct Run {
            World& world;
            explicit Run(World& w) : world(w) { world.beginPlacementRun(); }
            ~Run() { world.placeRun(); }
        } run(world);
        const uint64_t deaths = Object::deaths();
        if (deaths != bonesCheckedAt_) {
            bonesCheckedAt_ = deaths;
            for (size_t i = 0; i < bones_.size(); ++i) bones_[i].setDead(!lives_[i]->alive);
            findBelow(); // objects may have gone from below the bones
        }
        if (withClip == 1 && only->distinct_)
            applyOne(*only);
        else
            applyBlend();
    }
    // A Once clip that ran past its end has shown its last frame and stops now.
    bool stopped = false;
    if (!sole_ || sole_->endAfterSample_) {
        for (size_t k = on_.size(); k-- > 0;) {
            ClipState& s = *on_[k].state;
            if (s.endAfterSample_) {
                stopState(s);
                stopped = true;
            }
        }
    }
    if (stopped || withClip > 0) refreshReadouts();
    if (stopped) noteSteady();
}

// One clip alone, no two of its tracks on the same bone: each bone is worked out from its one
// track, in registers, with the very operations of a blend (the same floats come out), and
// only the bones the clip animates are read.
void ClipPlayer::applyOne(ClipState& s) {
    bool finished = false;
    const float ct = wrapClipTime(s.time, s.clip->length, s.wrapMode, finished, s.speed < 0);
    const float w = s.weight_;
    const Link* links = links_.data() + s.linkAt_;
    const RestPose* rests = restPoses();
    for (size_t l = 0; l < s.linkCount_; ++l) {
        const ClipTrack& tr = s.clip->tracks[links[l].track];
        const Bone& b = bones_[links[l].bone];
        if (b.dead()) continue;
        const RestPose& r = rests[links[l].bone];
        const bool touched[3] = {!tr.position.empty(), !tr.rotation.empty(), !tr.scale.empty()};
        float layerSum[3] = {0, 0, 0};
        for (int c = 0; c < 3; ++c)
            if (touched[c]) layerSum[c] += w;
        float remain[3] = {1, 1, 1};
        auto share = [&](int c) { return remain[c] * w / std::max(layerSum[c], 1.0f); };
        Vec3 pos(0), scale(0);
        Quat rot(0, 0, 0, 0);
        if (touched[0]) pos += share(0) * KeyframeClip::sample(tr.position, ct);
        if (touched[2]) scale += share(2) * KeyframeClip::sample(tr.scale, ct);
        if (touched[1]) {
            Quat q = KeyframeClip::sample(tr.rotation, ct);
            if (glm::dot(q, r.rot) < 0) q = -q;
            rot += share(1) * q;
        }
        for (int c = 0; c < 3; ++c) remain[c] *= 1 - std::min(layerSum[c], 1.0f);
        if (touched[0]) b.transform->setLocalPosition(pos + remain[0] * r.pos);
        if (touched[2]) b.transform->setLocalScale(scale + remain[2] * r.scale);
        if (touched[1]) b.transform->setLocalRotation(glm::normalize(rot + remain[1] * r.rot));
    }
}

void ClipPlayer::applyBlend() {
    active_.clear();
    for (const On& k : on_)
        if (k.state->clip) active_.push_back(k.state);
    // Higher layers first, clip-list order within a layer; an insertion sort keeps it stable
    // without the scratch buffer a library stable sort allocates.
    for (size_t i = 1; i < active_.size(); ++i) {
        ClipState* key = active_[i];
        size_t j = i;
        for (; j > 0 && active_[j - 1]->layer < key->layer; --j) active_[j] = active_[j - 1];
        active_[j] = key;
    }
    for (auto& m : mix_) {
        m.pos = Vec3(0);
        m.scale = Vec3(0);
        m.rot = Quat(0, 0, 0, 0);
        for (int c = 0; c < 3; ++c) m.remain[c] = 1, m.touched[c] = false;
    }
    // Layer by layer from the top: a layer takes what its clips ask of the weight still
    // free on each bone, and what is left goes to the layers below (then the rest pose).
    for (size_t first = 0; first < active_.size();) {
        size_t end = first;
        while (end < active_.size() && active_[end]->layer == active_[first]->layer) ++end;
        for (auto& m : mix_)
            for (int c = 0; c < 3; ++c) m.layerSum[c] = 0;
        for (size_t i = first; i < end; ++i) {
            const ClipState& s = *active_[i];
            const Link* links = links_.data() + s.linkAt_;
            for (size_t l = 0; l < s.linkCount_; ++l) {
                const ClipTrack& tr = s.clip->tracks[links[l].track];
                Mix& m = mix_[links[l].bone];
                if (!tr.position.empty()) m.layerSum[0] += s.weight_, m.touched[0] = true;
                if (!tr.rotation.empty()) m.layerSum[1] += s.weight_, m.touched[1] = true;
                if (!tr.scale.empty()) m.layerSum[2] += s.weight_, m.touched[2] = true;
            }
        }
        for (size_t i = first; i < end; ++i) {
            const ClipState& s = *active_[i];
            bool finished = false;
            const float ct = wrapClipTime(s.time, s.clip->length, s.wrapMode, finished, s.speed < 0);
            const Link* links = links_.data() + s.linkAt_;
            for (size_t l = 0; l < s.linkCount_; ++l) {
                const ClipTrack& tr = s.clip->tracks[links[l].track];
                Mix& m = mix_[links[l].bone];
                const RestPose& r = restPoses()[links[l].bone];
                auto share = [&](int c) { return m.remain[c] * s.weight_ / std::max(m.layerSum[c], 1.0f); };
                if (!tr.position.empty()) m.pos += share(0) * KeyframeClip::sample(tr.position, ct);
                if (!tr.scale.empty()) m.scale += share(2) * KeyframeClip::sample(tr.scale, ct);
                if (!tr.rotation.empty()) {
                    Quat q = KeyframeClip::sample(tr.rotation, ct);
                    if (glm::dot(q, r.rot) < 0) q = -q; // one hemisphere, so sums blend
                    m.rot += share(1) * q;
                }
            }
        }
        for (auto& m : mix_)
            for (int c = 0; c < 3; ++c) m.remain[c] *= 1 - std::min(m.layerSum[c], 1.0f);
        first = end;
    }
    const RestPose* rests = restPoses();
    for (size_t i = 0; i < bones_.size(); ++i) {
        const Bone& b = bones_[i];
        const Mix& m = mix_[i];
        const RestPose& r = rests[i];
        if (b.dead()) continue;
        if (m.touched[0]) b.transform->setLocalPosition(m.pos + m.remain[0] * r.pos);
        if (m.touched[2]) b.transform->setLocalScale(m.scale + m.remain[2] * r.scale);
        if (m.touched[1]) b.transform->setLocalRotation(glm::normalize(m.rot + m.remain[1] * r.rot));
    }
}

} // namespace platform
