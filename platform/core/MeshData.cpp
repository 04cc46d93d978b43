/*
 * Builds triangle meshes in code and reads Wavefront OBJ text into the same arrays. The box and
 * quad append flat faces through one helper, while the sphere, capsule and cylinder wall sweep a
 * profile around y. Positions, normals and uvs are kept the same length so that one index serves
 * all three, and bounds are taken once the positions are in place. Named primitives are built on
 * first use and shared from then on.
 */
#include "platform/core/MeshData.h"

#include "platform/core/ContentFiles.h"
#include "platform/core/Errors.h"

#include <charconv>
#include <map>
#include <cmath>
#include <string_view>
#include <unordered_map>

namespace platform {

void MeshData::computeBounds() {
    if (positions.empty()) {
        boundsMin = boundsMax = Vec3(0);
        return;
    }
    boundsMin = boundsMax = positions[0];
    for (auto& p : positions) {
        boundsMin = glm::min(boundsMin, p);
        boundsMax = glm::max(boundsMax, p);
    }
}

// Adds each triangle's unnormalised cross product to its three vertices. Its length is twice the
// triangle's area, so large faces weigh more in the smoothed result. Existing normals are
// discarded, and vertices that share a position but not an index are not blended. Each index must
// be below positions.size().
void MeshData::computeNormals() {
    normals.assign(positions.size(), Vec3(0));
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        Vec3 a = positions[indices[i]], b = positions[indices[i + 1]], c = positions[indices[i + 2]];
        // Clockwise front faces in a left-handed frame: cross(b - a, c - a) points out.
        Vec3 n = glm::cross(b - a, c - a);
        for (int k = 0; k < 3; ++k) normals[indices[i + k]] += n;
    }
    for (auto& n : normals) {
        float l = glm::length(n);
        // Vertices used by no triangle, or whose contributions cancel out, get straight up instead
        // of a division by zero.
        n = l > 0 ? n / l : Vec3(0, 1, 0);
    }
}

namespace {
// u and v are half extents, so the face measures 2|u| by 2|v|; normal is stored as given and must
// be unit length. Each quad brings its own four vertices, which keeps the edges between faces
// hard.
void addQuad(MeshData& m, Vec3 center, Vec3 u, Vec3 v, Vec3 normal) {
    // Corners c - u - v, c - u + v, c + u + v, c + u - v; wound clockwise seen from `normal`.
    uint32_t base = static_cast<uint32_t>(m.positions.size());
    Vec3 corners[4] = {center - u - v, center - u + v, center + u + v, center + u - v};
    Vec2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (int i = 0; i < 4; ++i) {
        m.positions.push_back(corners[i]);
        m.normals.push_back(normal);
        m.uvs.push_back(uv[i]);
    }
    // Make the winding agree with the normal.
    Vec3 n = glm::cross(corners[1] - corners[0], corners[2] - corners[0]);
    // The corner order faces along v x u, so whether it agrees with the normal depends on the axes
    // passed in. For the +x face of a unit box, n is (1, 0, 0), the dot product is 1 and this
    // order is used.
    if (glm::dot(n, normal) >= 0) {
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    } else {
        m.indices.insert(m.indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    }
}
} // namespace

MeshData MeshData::box(Vec3 s) {
    MeshData m;
    Vec3 h = s * 0.5f;
    addQuad(m, {h.x, 0, 0}, {0, 0, h.z}, {0, h.y, 0}, {1, 0, 0});
    addQuad(m, {-h.x, 0, 0}, {0, 0, -h.z}, {0, h.y, 0}, {-1, 0, 0});
    addQuad(m, {0, h.y, 0}, {h.x, 0, 0}, {0, 0, h.z}, {0, 1, 0});
    addQuad(m, {0, -h.y, 0}, {h.x, 0, 0}, {0, 0, -h.z}, {0, -1, 0});
    addQuad(m, {0, 0, h.z}, {-h.x, 0, 0}, {0, h.y, 0}, {0, 0, 1});
    addQuad(m, {0, 0, -h.z}, {h.x, 0, 0}, {0, h.y, 0}, {0, 0, -1});
    m.computeBounds();
    return m;
}

namespace {
// A surface of revolution around y from a profile of (radius, y) points, bottom to top.
MeshData revolve(const std::vector<Vec2>& profile, int segments) {
    MeshData m;
    int rings = static_cast<int>(profile.size());
    for (int r = 0; r < rings; ++r) {
        // The last column repeats the first one's positions with u = 1; without it the final
        // segment would run the texture backwards to u = 0.
        for (int s = 0; s <= segments; ++s) {
            float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
            Vec3 p{profile[r].x * std::cos(a), profile[r].y, profile[r].x * std::sin(a)};
            m.positions.push_back(p);
            m.uvs.push_back({static_cast<float>(s) / segments, static_cast<float>(r) / (rings - 1)});
        }
    }
    uint32_t row = static_cast<uint32_t>(segments + 1);
    for (int r = 0; r + 1 < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            uint32_t a = r * row + s, b = a + 1, c = a + row, d = c + 1;
            m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
        }
    m.computeNormals();
    m.computeBounds();
    // Outward normals: fix the winding if the first face points in.
    if (!m.indices.empty()) {
        Vec3 centre = (m.boundsMin + m.boundsMax) * 0.5f;
        // Takes a triangle from the middle of the list, away from any tiny ones at the poles,
        // rounded down to where a triangle starts: 144 indices give 72.
        size_t probe = m.indices.size() / 2 / 3 * 3;
        Vec3 a = m.positions[m.indices[probe]], b = m.positions[m.indices[probe + 1]],
             c = m.positions[m.indices[probe + 2]];
        Vec3 n = glm::cross(b - a, c - a);
        // All triangles are wound alike, so one probe decides for the whole mesh. Swapping two
        // indices reverses a triangle, and the normals must then be rebuilt because they came from
        // the old winding.
        if (glm::dot(n, a - centre) < 0) {
            for (size_t i = 0; i + 2 < m.indices.size(); i += 3) std::swap(m.indices[i + 1], m.indices[i + 2]);
            m.computeNormals();
        }
    }
    return m;
}
} // namespace

MeshData MeshData::sphere(float radius, int segments, int rings) {
    std::vector<Vec2> prof;
    for (int r = 0; r <= rings; ++r) {
        float t = kPi * static_cast<float>(r) / rings - kPi / 2;
        // At the poles the cosine rounds to about zero; the small floor keeps that ring from
        // collapsing into a point, which would leave triangles without area.
        prof.push_back({std::max(1e-4f, radius * std::cos(t)), radius * std::sin(t)});
    }
    return revolve(prof, segments);
}

MeshData MeshData::capsule(float radius, float height, int segments, int rings) {
    // height includes both round ends, so this is half the straight part: radius 0.5 and height 2
    // give 0.5, with the tips at y -1 and 1. A height below twice the radius leaves a plain
    // sphere.
    float half = std::max(0.0f, height * 0.5f - radius);
    std::vector<Vec2> prof;
    for (int r = 0; r <= rings; ++r) {
        float t = (kPi / 2) * static_cast<float>(r) / rings - kPi / 2;
        prof.push_back({std::max(1e-4f, radius * std::cos(t)), -half + radius * std::sin(t)});
    }
    for (int r = 0; r <= rings; ++r) {
        float t = (kPi / 2) * static_cast<float>(r) / rings;
        prof.push_back({std::max(1e-4f, radius * std::cos(t)), half + radius * std::sin(t)});
    }
    return revolve(prof, segments);
}

MeshData MeshData::cylinder(float radius, float height, int segments) {
    float h = height * 0.5f;
    // The wall brings its own smooth, horizontal normals; the caps below add separate rim
    // vertices, so the edge stays sharp.
    MeshData m = revolve({{radius, -h}, {radius, h}}, segments);
    // Caps.
    for (int cap = 0; cap < 2; ++cap) {
        float y = cap ? h : -h;
        uint32_t centre = static_cast<uint32_t>(m.positions.size());
        m.positions.push_back({0, y, 0});
        m.normals.push_back({0, cap ? 1.f : -1.f, 0});
        m.uvs.push_back({0.5f, 0.5f});
        for (int s = 0; s <= segments; ++s) {
            float a = 2.0f * kPi * static_cast<float>(s) / segments;
            m.positions.push_back({radius * std::cos(a), y, radius * std::sin(a)});
            m.normals.push_back({0, cap ? 1.f : -1.f, 0});
            m.uvs.push_back({0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
        }
        for (int s = 0; s < segments; ++s) {
            uint32_t a = centre + 1 + s, b = a + 1;
            Vec3 n = glm::cross(m.positions[a] - m.positions[centre], m.positions[b] - m.positions[centre]);
            // Keeps the winding whose cross product points out of this cap. Going from angle 0
            // towards +z gives a negative n.y, so the bottom takes centre, a, b and the top takes
            // centre, b, a.
            if ((n.y > 0) == (cap == 1))
                m.indices.insert(m.indices.end(), {centre, a, b});
            else
                m.indices.insert(m.indices.end(), {centre, b, a});
        }
    }
    m.computeBounds();
    return m;
}

MeshData MeshData::plane(float size, int cells) {
    MeshData m;
    // At least one cell, as the cell count is a divisor below. The default 10 cells give 121
    // vertices and 200 triangles.
    cells = std::max(1, cells);
    float h = size * 0.5f;
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x) {
            float fx = static_cast<float>(x) / cells, fz = static_cast<float>(z) / cells;
            m.positions.push_back({-h + size * fx, 0, -h + size * fz});
            m.normals.push_back({0, 1, 0});
            m.uvs.push_back({fx, fz});
        }
    uint32_t row = static_cast<uint32_t>(cells + 1);
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x) {
            uint32_t a = z * row + x, b = a + 1, c = a + row, d = c + 1;
            // Clockwise seen from above (+y) in a left-handed frame.
            m.indices.insert(m.indices.end(), {a, c, d, a, d, b});
        }
    m.computeBounds();
    return m;
}

MeshData MeshData::quad(float size) {
    MeshData m;
    float h = size * 0.5f;
    addQuad(m, {0, 0, 0}, {h, 0, 0}, {0, h, 0}, {0, 0, -1});
    m.computeBounds();
    return m;
}

// The first call builds all six shapes, whichever name it asks for, and the language runs that
// initialisation once even if threads race to it. Callers share the same mesh, hence the const.
std::shared_ptr<const MeshData> MeshData::primitive(const std::string& name) {
    // Built once per process: primitives never change.
    static const std::map<std::string, std::shared_ptr<const MeshData>> prims = {
        {"box", std::make_shared<MeshData>(box())},
        {"sphere", std::make_shared<MeshData>(sphere())},
        {"capsule", std::make_shared<MeshData>(capsule())},
        {"cylinder", std::make_shared<MeshData>(cylinder())},
        {"plane", std::make_shared<MeshData>(plane())},
        {"quad", std::make_shared<MeshData>(quad())},
    };
    auto it = prims.find(name);
    return it == prims.end() ? nullptr : it->second;
}

namespace {

// One line of an OBJ file, read token by token without copying.
class ObjLine {
public:
    // Holds a view, so the text behind the line must outlive this object and the tokens it
    // returns.
    explicit ObjLine(std::string_view line) : rest_(line) {}
    // The next whitespace-separated token; empty at the end of the line.
    std::string_view token() {
        size_t b = 0;
        while (b < rest_.size() && isSpace(rest_[b]))
            ++b;
        size_t e = b;
        while (e < rest_.size() && !isSpace(rest_[e]))
            ++e;
        std::string_view t = rest_.substr(b, e - b);
        rest_.remove_prefix(e);
        return t;
    }
    // The next token as a finite number; false when there is none or it is not wholly one.
    bool number(float& out) {
        std::string_view t = token();
        if (!t.empty() && t[0] == '+') t.remove_prefix(1);
        if (t.empty()) return false;
        const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
        // The whole token must be used up, so 1.5x fails, and the finite test refuses inf and nan,
        // which from_chars accepts.
        return ec == std::errc() && end == t.data() + t.size() && std::isfinite(out);
    }

private:
    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }
    std::string_view rest_;
};

// A face corner's indices, as written (0 = not given).
bool cornerIndices(std::string_view tok, int (&idx)[3]) {
    size_t pos = 0;
    // Empty parts keep their zero: 3//7 yields 3, 0, 7. The <= lets a token ending in a slash
    // reach a last, empty part.
    for (int k = 0; k < 3 && pos <= tok.size(); ++k) {
        const size_t slash = tok.find('/', pos);
        std::string_view part = tok.substr(pos, slash == std::string_view::npos ? std::string_view::npos : slash - pos);
        if (!part.empty()) {
            if (part[0] == '+') part.remove_prefix(1);
            // Like stoi: the leading digits count, and there must be some.
            const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), idx[k]);
            if (ec != std::errc() || end == part.data()) return false;
        }
        if (slash == std::string_view::npos) break;
        pos = slash + 1;
    }
    return true;
}

// A mesh vertex is one combination of position, texture and normal indices, counted from zero,
// with -2 for a texture or normal not given. A cube corner with three face normals therefore
// becomes three vertices.
struct CornerKey {
    int p, t, n;
    bool operator==(const CornerKey&) const = default;
};
struct CornerHash {
    size_t operator()(const CornerKey& k) const {
        uint64_t h = static_cast<uint32_t>(k.p);
        h = h * 0x9E3779B97F4A7C15ull ^ static_cast<uint32_t>(k.t);
        h = h * 0x9E3779B97F4A7C15ull ^ static_cast<uint32_t>(k.n);
        return static_cast<size_t>(h ^ (h >> 29));
    }
};

} // namespace

MeshData MeshData::loadObj(const std::string& path) {
    std::string text;
    if (!readContentFile(path, text)) throw LoadError(path + ": cannot open mesh file");
    std::vector<Vec3> v, vn;
    std::vector<Vec2> vt;
    MeshData m;
    std::unordered_map<CornerKey, uint32_t, CornerHash> seen;
    seen.reserve(text.size() / 64);
    std::vector<uint32_t> poly;
    int lineNo = 0;
    bool anyNormals = false;
    // Throws, so code after a failed check does not run; lineNo is captured by reference and names
    // the current line.
    auto fail = [&](const std::string& what) { throw LoadError(path + ":" + std::to_string(lineNo) + ": " + what); };
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        ObjLine ln(std::string_view(text).substr(at, end - at));
        at = end + 1;
        ++lineNo;
        const std::string_view kind = ln.token();
        if (kind.empty() || kind[0] == '#') continue;
        if (kind == "v") {
            Vec3 p;
            if (!ln.number(p.x) || !ln.number(p.y) || !ln.number(p.z)) fail("bad vertex");
            v.push_back(p);
        } else if (kind == "vt") {
            Vec2 t;
            if (!ln.number(t.x) || !ln.number(t.y)) fail("bad texture coordinate");
            vt.push_back(t);
        } else if (kind == "vn") {
            Vec3 n;
            if (!ln.number(n.x) || !ln.number(n.y) || !ln.number(n.z)) fail("bad normal");
            vn.push_back(n);
        } else if (kind == "f") {
            poly.clear();
            for (std::string_view tok = ln.token(); !tok.empty(); tok = ln.token()) {
                int idx[3] = {0, 0, 0};
                if (!cornerIndices(tok, idx)) fail("bad face index '" + std::string(tok) + "'");
                // Turns a file index, counted from 1 or backwards with negatives, into one from 0.
                // With 8 entries, 3 gives 2, -1 gives 7, and 0, 9 or -9 gives -1. n is the size so
                // far, so a face can use only entries above it.
                auto fix = [&](int i, size_t n) -> int {
                    if (i < 0) i = static_cast<int>(n) + i + 1;
                    if (i < 1 || i > static_cast<int>(n)) return -1;
                    return i - 1;
                };
                const int pi = fix(idx[0], v.size());
                const int ti = idx[1] ? fix(idx[1], vt.size()) : -2;
                const int ni = idx[2] ? fix(idx[2], vn.size()) : -2;
                if (pi < 0 || ti == -1 || ni == -1) fail("face index out of range '" + std::string(tok) + "'");
                auto [it, fresh] = seen.try_emplace(CornerKey{pi, ti, ni}, static_cast<uint32_t>(m.positions.size()));
                if (fresh) {
                    m.positions.push_back(v[static_cast<size_t>(pi)]);
                    m.uvs.push_back(ti >= 0 ? vt[static_cast<size_t>(ti)] : Vec2(0));
                    m.normals.push_back(ni >= 0 ? vn[static_cast<size_t>(ni)] : Vec3(0));
                    anyNormals |= ni >= 0;
                }
                poly.push_back(it->second);
            }
            if (poly.size() < 3) fail("face with fewer than three corners");
            // Fans out from the first corner, keeping the file's winding: five corners give 0 1 2,
            // 0 2 3 and 0 3 4.
            for (size_t i = 1; i + 1 < poly.size(); ++i)
                m.indices.insert(m.indices.end(), {poly[0], poly[i], poly[i + 1]});
        }
    }
    // Computing would overwrite normals from the file, so it runs only when no corner named one.
    if (!anyNormals) m.computeNormals();
    m.computeBounds();
    return m;
}

} // namespace platform
