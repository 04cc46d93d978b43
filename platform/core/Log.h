// The engine log: every line keeps the frame it was written in; tests and dumps read it back.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct LogLine {
    int64_t frame = 0;
    std::string text;
};

class Log {
public:
    void write(std::string_view text);
    const std::vector<LogLine>& lines() const { return lines_; }
    // Lines containing `needle`, in order.
    std::vector<const LogLine*> matching(std::string_view needle) const;
    size_t count(std::string_view needle) const;
    void clear() { lines_.clear(); }

    void setFrame(int64_t frame) { frame_ = frame; }
    // Echo each line to stderr as it is written (the runner turns this on).
    void setEcho(bool echo) { echo_ = echo; }
    // Keep at most this many lines (oldest dropped); 0 = unlimited.
    void setCapacity(size_t n) { capacity_ = n; }

private:
    std::vector<LogLine> lines_;
    int64_t frame_ = 0;
    bool echo_ = false;
    size_t capacity_ = 100000;
};

} // namespace platform
