#include "platform/core/ContentFiles.h"

#include <algorithm>
#include <filesystem>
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

bool PlainContentFiles::list(const std::string& folder, std::vector<std::string>& files) {
    namespace fs = std::filesystem;
    files.clear();
    const fs::path root(folder);
    std::error_code ec;
    if (!fs::is_directory(root, ec)) return false;
    // Only what lies inside the folder: every name is relative to it.
    for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const fs::path rel = fs::relative(it->path(), root, ec);
        if (!ec) files.push_back(rel.generic_string());
    }
    std::sort(files.begin(), files.end());
    return true;
}

namespace {
PlainContentFiles plainFiles;
ContentFiles* installed = nullptr;
} // namespace

ContentFiles& contentFiles() { return installed ? *installed : plainFiles; }
void setContentFiles(ContentFiles* files) { installed = files; }

} // namespace platform
