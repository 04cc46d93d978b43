#include "platform/core/Log.h"

#include <cstdio>

namespace platform {

void Log::write(std::string_view text) {
    if (capacity_ && lines_.size() >= capacity_) lines_.erase(lines_.begin(), lines_.begin() + capacity_ / 10 + 1);
    lines_.push_back({frame_, std::string(text)});
    if (echo_) std::fprintf(stderr, "[%lld] %.*s\n", static_cast<long long>(frame_), static_cast<int>(text.size()),
                            text.data());
}

std::vector<const LogLine*> Log::matching(std::string_view needle) const {
    std::vector<const LogLine*> out;
    for (const auto& l : lines_)
        if (l.text.find(needle) != std::string::npos) out.push_back(&l);
    return out;
}

size_t Log::count(std::string_view needle) const {
    size_t n = 0;
    for (const auto& l : lines_)
        if (l.text.find(needle) != std::string::npos) ++n;
    return n;
}

} // namespace platform
