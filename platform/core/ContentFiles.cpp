/*
 * Gives the game its content as whole byte strings, seekable streams or sorted folder listings.
 * Callers go through contentFiles(), which hands out the installed source or, without one, the
 * plain files on disk. A source that only implements read() still gets streams, served from
 * memory, while plain files stream straight from the open file. Failure comes back as false or
 * null.
 */
#include "platform/core/ContentFiles.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

namespace platform {

bool PlainContentFiles::read(const std::string& path, std::string& out) {
    // In one read of the size the file has: a character at a time is slow for the level files.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    out.resize(static_cast<size_t>(st.st_size));
    size_t got = out.empty() ? 0 : std::fread(out.data(), 1, out.size(), f);
    // A file that shrank after stat gives fewer bytes, so the zeros resize() put at the end are
    // cut off.
    out.resize(got);
    // A file that grew since: the rest too.
    char more[4096];
    while (size_t n = std::fread(more, 1, sizeof more, f))
        out.append(more, n);
    // Asked before fclose, which ends the life of f. After a read error `out` still holds the
    // bytes read so far.
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

size_t MemoryContentStream::read(void* dst, size_t n) {
    // at_ never passes the size, so the subtraction cannot wrap: at 90 of 100 bytes, a request for
    // 16 gives 10, and the next gives 0.
    n = std::min(n, bytes_.size() - at_);
    std::memcpy(dst, bytes_.data() + at_, n);
    at_ += n;
    return n;
}

bool MemoryContentStream::seek(int64_t offset) {
    // The end itself is a valid position, from which read() returns 0.
    if (offset < 0 || offset > size()) return false;
    at_ = static_cast<size_t>(offset);
    return true;
}

std::unique_ptr<ContentStream> ContentFiles::open(const std::string& path) {
    std::string bytes;
    if (!read(path, bytes)) return nullptr;
    return std::make_unique<MemoryContentStream>(std::move(bytes));
}

namespace {
class PlainFileStream final : public ContentStream {
public:
    // Takes over `f` and closes it when destroyed; a copy would close it twice.
    PlainFileStream(std::FILE* f, int64_t size) : f_(f), size_(size) {}
    ~PlainFileStream() override { std::fclose(f_); }
    PlainFileStream(const PlainFileStream&) = delete;
    PlainFileStream& operator=(const PlainFileStream&) = delete;
    size_t read(void* dst, size_t n) override {
        const size_t got = std::fread(dst, 1, n, f_);
        at_ += static_cast<int64_t>(got);
        return got;
    }
    bool seek(int64_t offset) override {
        // Limited to the size found at opening. When the seek is refused, at_ keeps its old value.
        if (offset < 0 || offset > size_ || std::fseek(f_, static_cast<long>(offset), SEEK_SET) != 0) return false;
        at_ = offset;
        return true;
    }
    int64_t tell() const override { return at_; }
    int64_t size() const override { return size_; }

private:
    std::FILE* f_;
    int64_t size_;
    int64_t at_ = 0;
};
} // namespace

std::unique_ptr<ContentStream> PlainContentFiles::open(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return nullptr;
    return std::make_unique<PlainFileStream>(f, static_cast<int64_t>(st.st_size));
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
        // Relative with forward slashes: content/a/b.png listed from "content" becomes "a/b.png".
        if (!ec) files.push_back(rel.generic_string());
    }
    // Directory walks come in no fixed order; sorting makes the result repeatable.
    std::sort(files.begin(), files.end());
    return true;
}

namespace {
PlainContentFiles plainFiles;
ContentFiles* installed = nullptr;
} // namespace

ContentFiles& contentFiles() { return installed ? *installed : plainFiles; }
// Only the pointer is kept, so `files` must outlive its use here; null goes back to the plain
// files.
void setContentFiles(ContentFiles* files) { installed = files; }

} // namespace platform
