// ContentFiles: how the game's content is read. On a desktop the content folder is a folder of
// plain files; on Android it is packed into the app's assets, which only the platform's asset
// layer can open. Every loader of content reads through here, so none assumes a real folder.
// One reader serves the whole process: a platform that packs its content installs its own
// before the engine starts (Android: SdlContentFiles), and everything else uses plain files.
#pragma once
#include <string>
#include <vector>

namespace platform {

class ContentFiles {
public:
    virtual ~ContentFiles() = default;
    // The whole file into `out`; false when it is not there or cannot be read.
    virtual bool read(const std::string& path, std::string& out) = 0;
    virtual bool exists(const std::string& path) = 0;
    // Every file under `folder` (sub-folders included) into `files`, as paths relative to it
    // with '/' between parts, sorted; false when there is no such folder.
    virtual bool list(const std::string& folder, std::vector<std::string>& files) = 0;
};

// Plain files on disk.
class PlainContentFiles final : public ContentFiles {
public:
    bool read(const std::string& path, std::string& out) override;
    bool exists(const std::string& path) override;
    bool list(const std::string& folder, std::vector<std::string>& files) override;
};

// The reader in use: plain files unless another was installed.
ContentFiles& contentFiles();
// Installs `files` for the whole process (nullptr: plain files again). The caller keeps it
// alive for as long as it is installed; install it before the engine starts.
void setContentFiles(ContentFiles* files);

inline bool readContentFile(const std::string& path, std::string& out) { return contentFiles().read(path, out); }
inline bool contentFileExists(const std::string& path) { return contentFiles().exists(path); }

} // namespace platform
