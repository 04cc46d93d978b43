// SdlContentFiles: content read through SDL's file layer. On Android SDL opens a relative path
// from the app's packed assets, so the content folder packed into the APK reads like a folder;
// elsewhere it reads plain files. Installed with setContentFiles before the engine starts.
#pragma once
#include "platform/core/ContentFiles.h"

#include <string>
#include <vector>

namespace platform {

class SdlContentFiles final : public ContentFiles {
public:
    // `index`: a file that lists every packed file, one path a line, as the game asks for it
    // (packed assets cannot be listed; the Android build writes it when it packs the content).
    // Without one, folders are listed on disk.
    explicit SdlContentFiles(std::string index = {}) : indexFile_(std::move(index)) {}

    bool read(const std::string& path, std::string& out) override;
    std::unique_ptr<ContentStream> open(const std::string& path) override;
    bool exists(const std::string& path) override;
    bool list(const std::string& folder, std::vector<std::string>& files) override;

private:
    std::string indexFile_;
    bool indexRead_ = false;
    std::vector<std::string> index_;
};

} // namespace platform
