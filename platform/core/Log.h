// The engine log: every line keeps the frame it was written in; tests and dumps read it back.
// Lines are formatted straight into storage fixed when the first line comes (a block of text
// and a ring of line records), so a level that logs every frame allocates nothing for it.
#pragma once
#include <charconv>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A line's text: a view into the log's storage, valid until the log drops the line; it turns
// into a std::string wherever one is wanted.
struct LogText : std::string_view {
    LogText() = default;
    LogText(std::string_view s) : std::string_view(s) {}
    operator std::string() const { return std::string(data(), size()); }
};

struct LogLine {
    int64_t frame = 0;
    LogText text;
};

class Log {
    struct Record {
        int64_t frame;
        uint32_t offset, length;
    };

public:
    // Text kept at most (the oldest lines go first once it is full), and the longest line:
    // longer ones are cut there.
    static constexpr size_t kTextBytes = size_t{8} << 20;
    static constexpr size_t kMaxLine = 16384;
    static constexpr size_t kDefaultLines = 100000;
    static constexpr size_t kMaxLines = size_t{1} << 20;

    // The kept lines, oldest first: a view over the log's ring, valid until the next write.
    class Lines {
    public:
        class iterator {
        public:
            using iterator_category = std::forward_iterator_tag;
            using value_type = LogLine;
            using difference_type = std::ptrdiff_t;
            using pointer = const LogLine*;
            using reference = const LogLine&;
            iterator(const Lines* l, size_t i) : lines_(l), i_(i) {}
            const LogLine& operator*() const {
                line_ = (*lines_)[i_];
                return line_;
            }
            const LogLine* operator->() const { return &**this; }
            iterator& operator++() {
                ++i_;
                return *this;
            }
            iterator operator++(int) {
                iterator t = *this;
                ++i_;
                return t;
            }
            bool operator==(const iterator& o) const { return i_ == o.i_; }

        private:
            const Lines* lines_;
            size_t i_;
            mutable LogLine line_;
        };

        explicit Lines(const Log& log) : log_(&log) {}
        size_t size() const { return log_->count_; }
        bool empty() const { return log_->count_ == 0; }
        LogLine operator[](size_t i) const { return log_->line(i); }
        LogLine front() const { return (*this)[0]; }
        LogLine back() const { return (*this)[size() - 1]; }
        iterator begin() const { return {this, 0}; }
        iterator end() const { return {this, size()}; }

    private:
        const Log* log_;
    };

    // One line made of the parts in order: text, characters, whole numbers, or floating-point
    // numbers (written as the shortest text that reads back the same).
    template <class... Parts> void write(const Parts&... parts) {
        char* at = begin();
        size_t room = kMaxLine;
        (append(at, room, parts), ...);
        commit(static_cast<size_t>(at - lineStart_));
    }

    Lines lines() const { return Lines(*this); }
    // Lines containing `needle`, in order.
    std::vector<LogLine> matching(std::string_view needle) const;
    size_t count(std::string_view needle) const;
    void clear() {
        first_ = count_ = 0;
        head_ = 0;
    }

    void setFrame(int64_t frame) { frame_ = frame; }
    // Echo each line to stderr as it is written (the runner turns this on).
    void setEcho(bool echo) { echo_ = echo; }
    // Keep at most this many lines (the oldest go first); 0 = as many as there is room for.
    void setCapacity(size_t n);

private:
    LogLine line(size_t i) const {
        const Record& r = records_[(first_ + i) % recordCap_];
        return {r.frame, LogText(std::string_view(text_.get() + r.offset, r.length))};
    }
    char* begin();
    void commit(size_t length);
    void dropOldest() {
        first_ = (first_ + 1) % recordCap_;
        --count_;
    }
    static constexpr size_t kReadAhead = 8, kTextAhead = 256;
    size_t lineLimit() const { return capacity_ && capacity_ < kMaxLines ? capacity_ : kMaxLines; }

    static void put(char*& at, size_t& room, std::string_view s) {
        const size_t n = s.size() < room ? s.size() : room;
        if (n) std::memcpy(at, s.data(), n);
        at += n;
        room -= n;
    }
    static void append(char*& at, size_t& room, std::string_view s) { put(at, room, s); }
    static void append(char*& at, size_t& room, const std::string& s) { put(at, room, s); }
    static void append(char*& at, size_t& room, const char* s) { put(at, room, s ? std::string_view(s) : "(null)"); }
    static void append(char*& at, size_t& room, char c) { put(at, room, std::string_view(&c, 1)); }
    static void append(char*& at, size_t& room, bool b) { put(at, room, b ? "True" : "False"); }
    template <class N>
        requires(std::integral<N> || std::floating_point<N>)
    static void append(char*& at, size_t& room, N n) {
        char buf[64];
        const auto r = std::to_chars(buf, buf + sizeof buf, n);
        put(at, room, std::string_view(buf, static_cast<size_t>(r.ptr - buf)));
    }

    std::unique_ptr<char[]> text_;      // kTextBytes + kMaxLine: a line is formatted in place
    std::unique_ptr<Record[]> records_; // ring of recordCap_
    size_t recordCap_ = 0;
    size_t first_ = 0, count_ = 0; // the oldest record, and how many are kept
    size_t head_ = 0;              // where the next line's text goes
    char* lineStart_ = nullptr;
    int64_t frame_ = 0;
    bool echo_ = false;
    size_t capacity_ = kDefaultLines;
};

} // namespace platform
