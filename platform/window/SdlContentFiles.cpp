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
