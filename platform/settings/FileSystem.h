// FileSystem: the few file operations a crash-safe save needs. Stored settings go through it so
// tests can make any single step fail or lose power; PosixFileSystem is the real one.
#pragma once
#include <string>
#include <string_view>
#include <system_error>

namespace platform {

class FileSystem {
public:
    using Handle = int;
    virtual ~FileSystem() = default;

    // The whole file into `out`; std::errc::no_such_file_or_directory when it is not there.
    virtual std::error_code readFile(const std::string& path, std::string& out) = 0;
    virtual bool exists(const std::string& path) = 0;
    // Creates the folder and any missing parents with `mode`; an existing folder is success.
    virtual std::error_code makeDirs(const std::string& path, unsigned mode) = 0;
    // Creates or truncates a file for writing (mode 0600).
    virtual std::error_code create(const std::string& path, Handle& h) = 0;
    // Writes all of `data` (short writes are retried).
    virtual std::error_code write(Handle h, std::string_view data) = 0;
    virtual std::error_code sync(Handle h) = 0;
    virtual std::error_code close(Handle h) = 0;
    // Atomically replaces `to`.
    virtual std::error_code rename(const std::string& from, const std::string& to) = 0;
    virtual std::error_code remove(const std::string& path) = 0;
    // Makes the folder's entries (creates, renames) durable.
    virtual std::error_code syncDir(const std::string& path) = 0;
};

class PosixFileSystem final : public FileSystem {
public:
    std::error_code readFile(const std::string& path, std::string& out) override;
    bool exists(const std::string& path) override;
    std::error_code makeDirs(const std::string& path, unsigned mode) override;
    std::error_code create(const std::string& path, Handle& h) override;
    std::error_code write(Handle h, std::string_view data) override;
    std::error_code sync(Handle h) override;
    std::error_code close(Handle h) override;
    std::error_code rename(const std::string& from, const std::string& to) override;
    std::error_code remove(const std::string& path) override;
    std::error_code syncDir(const std::string& path) override;
};

} // namespace platform
