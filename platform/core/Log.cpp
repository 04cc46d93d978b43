#include "platform/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace platform {

char* Log::begin() {
    if (!text_) {
        // Left unwritten until used: the pages come only as the log fills.
        text_.reset(new char[kTextBytes + kMaxLine]);
        recordCap_ = lineLimit();
        records_.reset(new Record[recordCap_]);
    }
    lineStart_ = text_.get() + head_;
    return lineStart_;
}

void Log::commit(size_t length) {
    // Every line takes at least a byte, so lines of this lap always lie before head_ and those
    // of the last lap from head_ on: the oldest line is the next one in the way.
    const size_t taken = std::max<size_t>(length, 1);
    auto oldest = [this]() -> const Record& { return records_[first_]; };
    if (head_ + taken > kTextBytes) {
        // No room before the end: what is left of the last lap goes, and the line moves to the start.
        while (count_ && oldest().offset >= head_) dropOldest();
        std::memmove(text_.get(), lineStart_, length);
        head_ = 0;
    }
    while (count_ && oldest().offset >= head_ && oldest().offset < head_ + taken) dropOldest();
    if (count_ == lineLimit()) dropOldest();
    records_[(first_ + count_) % recordCap_] = {frame_, static_cast<uint32_t>(head_), static_cast<uint32_t>(length)};
    ++count_;
    const char* text = text_.get() + head_;
    head_ += taken;
    // A busy frame writes thousands of lines: the records and text a few lines on (the oldest
    // record, read when it goes, and the room the next lines are written into) are asked of
    // the memory now, while this one is still being made.
    __builtin_prefetch(&records_[(first_ + kReadAhead) % recordCap_]);
    __builtin_prefetch(&records_[(first_ + count_ + kReadAhead) % recordCap_], 1);
    if (head_ + kTextAhead < kTextBytes) __builtin_prefetch(text_.get() + head_ + kTextAhead, 1);
    if (echo_) std::fprintf(stderr, "[%lld] %.*s\n", static_cast<long long>(frame_), static_cast<int>(length), text);
}

void Log::setCapacity(size_t n) {
    capacity_ = n;
    if (!text_) return;
    while (count_ > lineLimit()) dropOldest();
    if (recordCap_ == lineLimit()) return;
    // Oldest first into a ring of the new size.
    std::unique_ptr<Record[]> ring(new Record[lineLimit()]);
    for (size_t i = 0; i < count_; ++i) ring[i] = records_[(first_ + i) % recordCap_];
    records_ = std::move(ring);
    recordCap_ = lineLimit();
    first_ = 0;
}

std::vector<LogLine> Log::matching(std::string_view needle) const {
    std::vector<LogLine> out;
    for (const LogLine l : lines())
        if (l.text.find(needle) != std::string_view::npos) out.push_back(l);
    return out;
}

size_t Log::count(std::string_view needle) const {
    size_t n = 0;
    for (const LogLine l : lines())
        if (l.text.find(needle) != std::string_view::npos) ++n;
    return n;
}

} // namespace platform
