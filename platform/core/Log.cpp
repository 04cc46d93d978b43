#include "platform/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace platform {

void Log::write(std::string_view text) {
    if (capacity_ && lines_.size() >= capacity_) {
        LogLine& l = lines_[oldest_];
        l.frame = frame_;
        l.text.assign(text);
        if (++oldest_ == lines_.size()) oldest_ = 0;
    } else {
        lines_.push_back({frame_, std::string(text)});
    }
    if (echo_) std::fprintf(stderr, "[%lld] %.*s\n", static_cast<long long>(frame_), static_cast<int>(text.size()),
                            text.data());
}

void Log::setCapacity(size_t n) {
    // Oldest first again, then drop what no longer fits.
    std::rotate(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(oldest_), lines_.end());
    oldest_ = 0;
    if (n && lines_.size() > n) lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(lines_.size() - n));
    capacity_ = n;
}

std::vector<const LogLine*> Log::matching(std::string_view needle) const {
    std::vector<const LogLine*> out;
    for (const auto& l : lines())
        if (l.text.find(needle) != std::string::npos) out.push_back(&l);
    return out;
}

size_t Log::count(std::string_view needle) const {
    size_t n = 0;
    for (const auto& l : lines_)
        if (l.text.find(needle) != std::string::npos) ++n; // order does not matter here
    return n;
}

} // namespace platform
