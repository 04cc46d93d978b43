#include "platform/window/SdlContentFiles.h"

#include <SDL.h>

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

} // namespace platform
