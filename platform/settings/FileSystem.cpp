/*
 * Carries out each file operation with POSIX calls and reports failure as the errno value in an
 * error_code; an empty code means success. The object holds no state: create hands out a raw
 * descriptor, which the caller passes to write and sync and must close itself. For a durable
 * replacement, sync the new file before rename, then syncDir its folder.
 */
#include "platform/settings/FileSystem.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {
// Call this before anything else that may set errno, such as the close on an error path.
std::error_code lastError() {
    return {errno, std::generic_category()};
}
} // namespace

std::error_code PosixFileSystem::readFile(const std::string& path, std::string& out) {
    out.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return lastError();
    struct stat st {};
    // Opening a folder read-only succeeds, so it has to be turned away here.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        return std::make_error_code(std::errc::is_a_directory);
    }
    char buf[8192];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            out.append(buf, static_cast<size_t>(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            // Bytes read before the failure stay in out, so callers must go by the code.
            auto ec = lastError();
            ::close(fd);
            return ec;
        }
    }
    ::close(fd);
    return {};
}

bool PosixFileSystem::exists(const std::string& path) {
    struct stat st {};
    // lstat does not follow links, so a dangling symlink counts as existing.
    return ::lstat(path.c_str(), &st) == 0;
}

std::error_code PosixFileSystem::makeDirs(const std::string& path, unsigned mode) {
    if (path.empty()) return std::make_error_code(std::errc::invalid_argument);
    // Walk down from the root, creating what is missing.
    for (size_t pos = path.find('/', 1);; pos = path.find('/', pos + 1)) {
        // "/a/b" yields "/a", then the whole path once find returns npos. EEXIST also covers a
        // plain file in the way, which the final stat catches at the last part.
        std::string part = path.substr(0, pos);
        if (!part.empty() && ::mkdir(part.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST)
            return lastError();
        if (pos == std::string::npos) break;
    }
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return lastError();
    if (!S_ISDIR(st.st_mode)) return std::make_error_code(std::errc::not_a_directory);
    return {};
}

std::error_code PosixFileSystem::create(const std::string& path, Handle& h) {
    h = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (h < 0) return lastError();
    return {};
}

std::error_code PosixFileSystem::write(Handle h, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::write(h, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return lastError();
        }
        // A short write drops just the bytes taken, and the loop sends the rest.
        data.remove_prefix(static_cast<size_t>(n));
    }
    return {};
}

std::error_code PosixFileSystem::sync(Handle h) {
    if (::fsync(h) != 0) return lastError();
    return {};
}

std::error_code PosixFileSystem::close(Handle h) {
    if (::close(h) != 0) return lastError();
    return {};
}

std::error_code PosixFileSystem::rename(const std::string& from, const std::string& to) {
    if (std::rename(from.c_str(), to.c_str()) != 0) return lastError();
    return {};
}

std::error_code PosixFileSystem::remove(const std::string& path) {
    // unlink removes no folders, and a missing file is reported as an error.
    if (::unlink(path.c_str()) != 0) return lastError();
    return {};
}

std::error_code PosixFileSystem::syncDir(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return lastError();
    std::error_code ec;
    if (::fsync(fd) != 0) ec = lastError();
    ::close(fd);
    return ec;
}

} // namespace platform
