// SdlContentFiles: content read through SDL's file layer. On Android SDL opens a relative path
// from the app's packed assets, so the content folder packed into the APK reads like a folder;
// elsewhere it reads plain files. Installed with setContentFiles before the engine starts.
#pragma once
#include "platform/core/ContentFiles.h"

namespace platform {

class SdlContentFiles final : public ContentFiles {
public:
    bool read(const std::string& path, std::string& out) override;
    bool exists(const std::string& path) override;
};

} // namespace platform
