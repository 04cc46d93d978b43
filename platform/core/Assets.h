// Asset references in designer fields: a path relative to the content folder. Each backend
// (renderer, audio, clips) loads and caches what a path names; a missing file is logged once
// and shows or plays a placeholder.
#pragma once
#include "platform/core/FieldCodec.h"

#include <string>

namespace platform {

// A picture: "textures/hud/crosshair.png".
struct TextureRef {
    std::string path;
    bool empty() const { return path.empty(); }
    friend bool operator==(const TextureRef&, const TextureRef&) = default;
};

// A sound: "sounds/rifle_shot.wav" (WAV or Ogg Vorbis).
struct AudioClipRef {
    std::string path;
    bool empty() const { return path.empty(); }
    friend bool operator==(const AudioClipRef&, const AudioClipRef&) = default;
};

// A mesh: a primitive name ("box", "sphere", "capsule", "cylinder", "plane", "quad") or an OBJ path.
struct MeshRef {
    std::string path;
    bool empty() const { return path.empty(); }
    friend bool operator==(const MeshRef&, const MeshRef&) = default;
};

// A template file under content/templates: "template:dying_rifleman".
struct TemplateRef {
    std::string name;
    bool empty() const { return name.empty(); }
    friend bool operator==(const TemplateRef&, const TemplateRef&) = default;
};

namespace detail {
template <class R> struct PathCodec {
    static void read(const Json& j, R& v, LoadContext& c) {
        if (j.is_null()) {
            v.path.clear();
            return;
        }
        if (!j.is_string()) c.fail("expected an asset path or null");
        v.path = c.assetPath(j.get<std::string>());
    }
    static Json write(const R& v) { return v.path.empty() ? Json(nullptr) : Json(v.path); }
};
} // namespace detail

template <> struct FieldCodec<TextureRef> : detail::PathCodec<TextureRef> {};
template <> struct FieldCodec<AudioClipRef> : detail::PathCodec<AudioClipRef> {};
template <> struct FieldCodec<MeshRef> {
    static void read(const Json& j, MeshRef& v, LoadContext& c) {
        if (j.is_null()) {
            v.path.clear();
            return;
        }
        if (!j.is_string()) c.fail("expected a primitive name or a mesh path");
        std::string s = j.get<std::string>();
        static const char* prims[] = {"box", "sphere", "capsule", "cylinder", "plane", "quad"};
        for (const char* p : prims)
            if (s == p) {
                v.path = s;
                return;
            }
        v.path = c.assetPath(s);
    }
    static Json write(const MeshRef& v) { return v.path.empty() ? Json(nullptr) : Json(v.path); }
};
template <> struct FieldCodec<TemplateRef> {
    static void read(const Json& j, TemplateRef& v, LoadContext& c) {
        if (j.is_null()) {
            v.name.clear();
            return;
        }
        if (!j.is_string()) c.fail("expected \"template:NAME\"");
        std::string s = j.get<std::string>();
        const std::string prefix = "template:";
        if (s.rfind(prefix, 0) != 0 || s.size() == prefix.size()) c.fail("expected \"template:NAME\"");
        v.name = s.substr(prefix.size());
        for (char ch : v.name)
            if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '-' || ch == '/'))
                c.fail("bad template name \"" + v.name + "\"");
        if (v.name.find("..") != std::string::npos) c.fail("bad template name \"" + v.name + "\"");
        c.checkTemplate(v.name);
    }
    static Json write(const TemplateRef& v) { return v.name.empty() ? Json(nullptr) : Json("template:" + v.name); }
};

} // namespace platform
