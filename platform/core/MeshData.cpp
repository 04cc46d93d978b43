#include "platform/core/MeshData.h"

#include "platform/core/ContentFiles.h"
#include "platform/core/Errors.h"

#include <charconv>
#include <cmath>
#include <map>
#include <sstream>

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
        n = l > 0 ? n / l : Vec3(0, 1, 0);
    }
}

namespace {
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
        size_t probe = m.indices.size() / 2 / 3 * 3;
        Vec3 a = m.positions[m.indices[probe]], b = m.positions[m.indices[probe + 1]],
             c = m.positions[m.indices[probe + 2]];
        Vec3 n = glm::cross(b - a, c - a);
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
        prof.push_back({std::max(1e-4f, radius * std::cos(t)), radius * std::sin(t)});
    }
    return revolve(prof, segments);
}

MeshData MeshData::capsule(float radius, float height, int segments, int rings) {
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
// One whole token as a finite float, or as an int: nothing before or after, nothing out of range.
bool finiteNumber(std::string_view t, float& out) {
    const auto r = std::from_chars(t.data(), t.data() + t.size(), out);
    return r.ec == std::errc() && r.ptr == t.data() + t.size() && std::isfinite(out);
}
bool wholeNumber(std::string_view t, int& out) {
    const auto r = std::from_chars(t.data(), t.data() + t.size(), out);
    return r.ec == std::errc() && r.ptr == t.data() + t.size();
}
} // namespace

MeshData MeshData::loadObj(const std::string& path) {
    std::string text;
    if (!readContentFile(path, text)) throw LoadError(path + ": cannot open mesh file");
    return parseObj(text, path);
}

MeshData MeshData::parseObj(const std::string& text, const std::string& path) {
    std::istringstream in(text);
    std::vector<Vec3> v, vn;
    std::vector<Vec2> vt;
    MeshData m;
    std::map<std::tuple<int, int, int>, uint32_t> seen;
    std::string line;
    int lineNo = 0;
    bool anyNormals = false;
    auto fail = [&](const std::string& what) { throw LoadError(path + ":" + std::to_string(lineNo) + ": " + what); };
    // `n` numbers, then at most `optional` more (a vertex's w, a texture coordinate's depth).
    auto numbers = [&](std::istringstream& ss, float* out, int n, int optional, const char* what) {
        std::string tok;
        int i = 0;
        float extra = 0;
        while (ss >> tok) {
            if (!finiteNumber(tok, i < n ? out[i] : extra) || i >= n + optional) fail(what);
            ++i;
        }
        if (i < n) fail(what);
    };
    while (std::getline(in, line)) {
        ++lineNo;
        std::istringstream ss(line);
        std::string kind;
        if (!(ss >> kind) || kind[0] == '#') continue;
        if (kind == "v") {
            Vec3 p;
            numbers(ss, &p.x, 3, 1, "bad vertex");
            v.push_back(p);
        } else if (kind == "vt") {
            Vec2 t;
            numbers(ss, &t.x, 2, 1, "bad texture coordinate");
            vt.push_back(t);
        } else if (kind == "vn") {
            Vec3 n;
            numbers(ss, &n.x, 3, 0, "bad normal");
            vn.push_back(n);
        } else if (kind == "f") {
            std::vector<uint32_t> poly;
            std::string tok;
            while (ss >> tok) {
                int idx[3] = {0, 0, 0};
                size_t pos = 0;
                for (int k = 0; k < 3 && pos <= tok.size(); ++k) {
                    size_t slash = tok.find('/', pos);
                    std::string_view part = std::string_view(tok).substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
                    if (!part.empty() && !wholeNumber(part, idx[k])) fail("bad face index '" + tok + "'");
                    if (slash == std::string::npos) break;
                    pos = slash + 1;
                }
                auto fix = [&](int i, size_t n) -> int {
                    if (i < 0) i = static_cast<int>(n) + i + 1;
                    if (i < 1 || i > static_cast<int>(n)) return -1;
                    return i - 1;
                };
                int pi = fix(idx[0], v.size());
                int ti = idx[1] ? fix(idx[1], vt.size()) : -2;
                int ni = idx[2] ? fix(idx[2], vn.size()) : -2;
                if (pi < 0 || ti == -1 || ni == -1) fail("face index out of range '" + tok + "'");
                auto key = std::make_tuple(pi, ti, ni);
                auto it = seen.find(key);
                if (it == seen.end()) {
                    uint32_t id = static_cast<uint32_t>(m.positions.size());
                    m.positions.push_back(v[pi]);
                    m.uvs.push_back(ti >= 0 ? vt[ti] : Vec2(0));
                    m.normals.push_back(ni >= 0 ? vn[ni] : Vec3(0));
                    anyNormals |= ni >= 0;
                    it = seen.emplace(key, id).first;
                }
                poly.push_back(it->second);
            }
            if (poly.size() < 3) fail("face with fewer than three corners");
            for (size_t i = 1; i + 1 < poly.size(); ++i)
                m.indices.insert(m.indices.end(), {poly[0], poly[i], poly[i + 1]});
        }
    }
    if (!anyNormals) m.computeNormals();
    m.computeBounds();
    return m;
}

} // namespace platform
