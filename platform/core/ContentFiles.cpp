#include "platform/core/ContentFiles.h"

#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace platform {

bool PlainContentFiles::read(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool PlainContentFiles::exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

namespace {
PlainContentFiles plainFiles;
ContentFiles* installed = nullptr;
} // namespace

ContentFiles& contentFiles() { return installed ? *installed : plainFiles; }
void setContentFiles(ContentFiles* files) { installed = files; }

} // namespace platform
