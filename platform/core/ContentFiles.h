// ContentFiles: how the game's content is read. On a desktop the content folder is a folder of
// plain files; on Android it is packed into the app's assets, which only the platform's asset
// layer can open. Every loader of content reads through here, so none assumes a real folder.
// One reader serves the whole process: a platform that packs its content installs its own
// before the engine starts (Android: SdlContentFiles), and everything else uses plain files.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// One content file open for reading piece by piece (music is read while it plays).
class ContentStream {
public:
    virtual ~ContentStream() = default;
    // Up to `n` bytes into `dst`: the count read, 0 at the end or when reading fails.
    virtual size_t read(void* dst, size_t n) = 0;
    // To `offset` bytes from the start; false (and nowhere new) when that is outside the file.
    virtual bool seek(int64_t offset) = 0;
    virtual int64_t tell() const = 0;
    virtual int64_t size() const = 0;
};

// A stream over bytes already in memory.
class MemoryContentStream final : public ContentStream {
public:
    explicit MemoryContentStream(std::string bytes) : bytes_(std::move(bytes)) {}
    size_t read(void* dst, size_t n) override;
    bool seek(int64_t offset) override;
    int64_t tell() const override { return static_cast<int64_t>(at_); }
    int64_t size() const override { return static_cast<int64_t>(bytes_.size()); }

private:
    std::string bytes_;
    size_t at_ = 0;
};

class ContentFiles {
public:
    virtual ~ContentFiles() = default;
    // The whole file into `out`; false when it is not there or cannot be read.
    virtual bool read(const std::string& path, std::string& out) = 0;
    // The file open for reading piece by piece; null when it is not there. A reader that cannot
    // do better gives the whole file read into memory.
    virtual std::unique_ptr<ContentStream> open(const std::string& path);
    virtual bool exists(const std::string& path) = 0;
    // Every file under `folder` (sub-folders included) into `files`, as paths relative to it
    // with '/' between parts, sorted; false when there is no such folder.
    virtual bool list(const std::string& folder, std::vector<std::string>& files) = 0;
};

// Plain files on disk.
class PlainContentFiles final : public ContentFiles {
public:
    bool read(const std::string& path, std::string& out) override;
    std::unique_ptr<ContentStream> open(const std::string& path) override;
    bool exists(const std::string& path) override;
    bool list(const std::string& folder, std::vector<std::string>& files) override;
};

// The reader in use: plain files unless another was installed.
ContentFiles& contentFiles();
// Installs `files` for the whole process (nullptr: plain files again). The caller keeps it
// alive for as long as it is installed; install it before the engine starts.
void setContentFiles(ContentFiles* files);

inline bool readContentFile(const std::string& path, std::string& out) { return contentFiles().read(path, out); }
inline std::unique_ptr<ContentStream> openContentFile(const std::string& path) { return contentFiles().open(path); }
inline bool contentFileExists(const std::string& path) { return contentFiles().exists(path); }

} // namespace platform
