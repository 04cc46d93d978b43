// The engine log: every line keeps the frame it was written in; tests and dumps read it back.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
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
            reference operator*() const { return (*lines_)[i_]; }
            pointer operator->() const { return &(*lines_)[i_]; }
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
        };

        Lines(const std::vector<LogLine>& ring, size_t oldest) : ring_(&ring), oldest_(oldest) {}
        size_t size() const { return ring_->size(); }
        bool empty() const { return ring_->empty(); }
        const LogLine& operator[](size_t i) const {
            size_t k = oldest_ + i;
            if (k >= ring_->size()) k -= ring_->size();
            return (*ring_)[k];
        }
        const LogLine& front() const { return (*this)[0]; }
        const LogLine& back() const { return (*this)[size() - 1]; }
        iterator begin() const { return {this, 0}; }
        iterator end() const { return {this, size()}; }

    private:
        const std::vector<LogLine>* ring_;
        size_t oldest_;
    };

    void write(std::string_view text);
    Lines lines() const { return {lines_, oldest_}; }
    // Lines containing `needle`, in order.
    std::vector<const LogLine*> matching(std::string_view needle) const;
    size_t count(std::string_view needle) const;
    void clear() {
        lines_.clear();
        oldest_ = 0;
    }

    void setFrame(int64_t frame) { frame_ = frame; }
    // Echo each line to stderr as it is written (the runner turns this on).
    void setEcho(bool echo) { echo_ = echo; }
    // Keep at most this many lines (the oldest go first); 0 = unlimited.
    void setCapacity(size_t n);

private:
    // Once full, a new line takes the place of the oldest and reuses its text's storage: a
    // long-running level that logs every frame neither allocates nor moves the kept lines.
    std::vector<LogLine> lines_;
    size_t oldest_ = 0; // index in lines_ of the oldest line
    int64_t frame_ = 0;
    bool echo_ = false;
    size_t capacity_ = 100000;
};

} // namespace platform
