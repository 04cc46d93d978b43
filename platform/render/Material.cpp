/*
 * Gives materials an order for sorting and converts them to and from JSON. The reader and the
 * writer use the same eight keys, so a written material can be read back. A new field needs an
 * entry in the ordering, the reader and the writer.
 */
#include "platform/render/Material.h"

#include <tuple>

namespace platform {

bool Material::less(const Material& a, const Material& b) {
    // The tuple compares from left to right: opaque before transparent, then lit before unlit,
    // then by texture path. std::tie holds references into m, so m must stay a reference
    // parameter; a copy would be gone by the time the tuples are compared.
    auto key = [](const Material& m) {
        return std::tie(m.transparent, m.unlit, m.texture.path, m.color.r, m.color.g, m.color.b, m.color.a,
                        m.textureOffset.x, m.textureOffset.y, m.textureScale.x, m.textureScale.y, m.emission.r,
                        m.emission.g, m.emission.b, m.specular);
    };
    return key(a) < key(b);
}

void FieldCodec<Material>::read(const Json& j, Material& m, LoadContext& c) {
    if (!j.is_object()) c.fail("expected a material { \"color\": [r, g, b, a], \"texture\": ... }");
    // Starts from the defaults and not from m, so a key left out resets its field. m is assigned
    // only after the loop and keeps its old value if an error is thrown on the way.
    Material out;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        const Json& v = it.value();
        // The value codecs report the place of the whole field; name the key so the message is exact.
        bool known = true;
        try {
            if (k == "color") FieldCodec<Color>::read(v, out.color, c);
            else if (k == "texture") FieldCodec<TextureRef>::read(v, out.texture, c);
            else if (k == "textureOffset") FieldCodec<Vec2>::read(v, out.textureOffset, c);
            else if (k == "textureScale") FieldCodec<Vec2>::read(v, out.textureScale, c);
            else if (k == "transparent") FieldCodec<bool>::read(v, out.transparent, c);
            else if (k == "unlit") FieldCodec<bool>::read(v, out.unlit, c);
            else if (k == "emission") FieldCodec<Color>::read(v, out.emission, c);
            else if (k == "specular") FieldCodec<float>::read(v, out.specular, c);
            else known = false;
        } catch (const LoadError& e) {
            throw LoadError(std::string(e.what()) + " (material key \"" + k + "\")");
        }
        // Stays outside the try, so that the catch cannot append the key name to a message that
        // already has it.
        if (!known) c.fail("unknown material key \"" + k + "\"");
    }
    m = out;
}

Json FieldCodec<Material>::write(const Material& m) {
    Json j = Json::object();
    j["color"] = FieldCodec<Color>::write(m.color);
    j["texture"] = FieldCodec<TextureRef>::write(m.texture);
    j["textureOffset"] = FieldCodec<Vec2>::write(m.textureOffset);
    j["textureScale"] = FieldCodec<Vec2>::write(m.textureScale);
    j["transparent"] = m.transparent;
    j["unlit"] = m.unlit;
    j["emission"] = FieldCodec<Color>::write(m.emission);
    j["specular"] = m.specular;
    return j;
}

} // namespace platform
