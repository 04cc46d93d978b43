/*
 * Guards text against malformed UTF-8 and turns JSON values and errors into strings. Checking and
 * repairing share one decoder, so whatever toValidUtf8 returns passes validUtf8.
 */
#include "platform/core/Text.h"

namespace platform {

namespace {
// Length of the well-formed sequence at s[i], or 0 when there is none.
size_t sequenceAt(std::string_view s, size_t i) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) return 1;
    size_t n = 0;
    uint32_t cp = 0;
    if ((c & 0xE0) == 0xC0)
        n = 1, cp = c & 0x1F;
    else if ((c & 0xF0) == 0xE0)
        n = 2, cp = c & 0x0F;
    else if ((c & 0xF8) == 0xF0)
        n = 3, cp = c & 0x07;
    else
        return 0;
    // The last continuation byte is at i + n, so a sequence cut off by the end of the text is
    // refused before it is read.
    if (i + n >= s.size()) return 0;
    for (size_t k = 1; k <= n; ++k) {
        auto d = static_cast<unsigned char>(s[i + k]);
        if ((d & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (d & 0x3F);
    }
    // Smallest code point for each count of continuation bytes. C0 80 decodes to 0, below 0x80,
    // and is refused as overlong; surrogates and values past 0x10FFFF go too.
    static constexpr uint32_t minFor[] = {0, 0x80, 0x800, 0x10000};
    if (cp < minFor[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n + 1;
}
} // namespace

bool validUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        size_t n = sequenceAt(s, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string toValidUtf8(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        size_t n = sequenceAt(s, i);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            // Skips one byte only, so a good character right after a broken lead byte survives.
            ++i;
        } else {
            out.append(s.substr(i, n));
            i += n;
        }
    }
    return out;
}

std::string jsonText(const nlohmann::json& j, int indent) {
    // With the default handler dump would throw on malformed UTF-8.
    return j.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string jsonError(const std::exception& e) {
    std::string what = e.what();
    if (!what.empty() && what[0] == '[') {
        // Cuts the library's "[json.exception...] " prefix; other messages pass unchanged.
        auto end = what.find("] ");
        if (end != std::string::npos) what.erase(0, end + 2);
    }
    return what;
}

} // namespace platform
