#include "platform/window/SdlContentFiles.h"

#include <SDL.h>

#include <algorithm>
#include <sys/stat.h>

namespace platform {

bool SdlContentFiles::read(const std::string& path, std::string& out) {
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) return false;
    out.clear();
    const Sint64 size = SDL_RWsize(rw);
    if (size > 0) out.reserve(static_cast<size_t>(size));
    char buf[16384];
    size_t n = 0;
    while ((n = SDL_RWread(rw, buf, 1, sizeof buf)) > 0)
        out.append(buf, n);
    SDL_RWclose(rw);
    // A short read is an error only when the size was known.
    return size < 0 || out.size() == static_cast<size_t>(size);
}

namespace {
// An asset (or a plain file) open through SDL.
class SdlStream final : public ContentStream {
public:
    SdlStream(SDL_RWops* rw, int64_t size) : rw_(rw), size_(size) {}
    ~SdlStream() override { SDL_RWclose(rw_); }
    SdlStream(const SdlStream&) = delete;
    SdlStream& operator=(const SdlStream&) = delete;
    size_t read(void* dst, size_t n) override {
        const size_t got = SDL_RWread(rw_, dst, 1, n);
        at_ += static_cast<int64_t>(got);
        return got;
    }
    bool seek(int64_t offset) override {
        if (offset < 0 || offset > size_ || SDL_RWseek(rw_, offset, RW_SEEK_SET) < 0) return false;
        at_ = offset;
        return true;
    }
    int64_t tell() const override { return at_; }
    int64_t size() const override { return size_; }

private:
    SDL_RWops* rw_;
    int64_t size_;
    int64_t at_ = 0;
};
} // namespace

std::unique_ptr<ContentStream> SdlContentFiles::open(const std::string& path) {
#ifndef __ANDROID__
    if (!exists(path)) return nullptr; // fopen would open a folder too
#endif
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) return nullptr;
    const Sint64 size = SDL_RWsize(rw);
    if (size < 0) { // no size to seek against: read it whole
        SDL_RWclose(rw);
        return ContentFiles::open(path);
    }
    return std::make_unique<SdlStream>(rw, size);
}

bool SdlContentFiles::exists(const std::string& path) {
#ifdef __ANDROID__
    // Assets have no stat: a file is there when it opens. (Asset folders do not open.)
    if (SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb")) {
        SDL_RWclose(rw);
        return true;
    }
    return false;
#else
    // fopen would open a folder too.
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
#endif
}

bool SdlContentFiles::list(const std::string& folder, std::vector<std::string>& files) {
    files.clear();
    if (indexFile_.empty()) return PlainContentFiles().list(folder, files);
    if (!indexRead_) {
        indexRead_ = true;
        std::string text;
        if (read(indexFile_, text)) {
            size_t at = 0;
            while (at < text.size()) {
                size_t end = text.find('\n', at);
                if (end == std::string::npos) end = text.size();
                std::string line = text.substr(at, end - at);
                if (!line.empty() && line.back() == '\r') line.pop_back();
                if (!line.empty()) index_.push_back(std::move(line));
                at = end + 1;
            }
            std::sort(index_.begin(), index_.end());
        }
    }
    std::string prefix = folder;
    while (!prefix.empty() && prefix.back() == '/')
        prefix.pop_back();
    prefix += '/';
    for (auto it = std::lower_bound(index_.begin(), index_.end(), prefix);
         it != index_.end() && it->compare(0, prefix.size(), prefix) == 0; ++it)
        files.push_back(it->substr(prefix.size()));
    // Packages hold no empty folders: a folder is there when something is in it.
    return !files.empty();
}

} // namespace platform
