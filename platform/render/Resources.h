// Resources: pictures a script asks for by name at run time instead of through a designer field.
// A resource name is a file's path under the content folder's resources/ without its extension
// ("pause", "hud/pause"). Pixel sizes come from the file header, so headless runs know them too.
#pragma once
#include "platform/core/Assets.h"
#include "platform/core/World.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace platform {

class Resources : public Service {
public:
    static constexpr const char* kFolder = "resources";

    // `contentDir`: the content folder (assets are relative to it); "" for the working folder.
    Resources(World& world, std::string contentDir);

    // The texture of that name. A name with no resource, or whose resource is not a picture,
    // gives an empty reference and is logged once (later asks for it stay quiet).
    TextureRef texture(std::string_view name);
    // Width and height in pixels of a texture's file; false when it cannot be read (an empty
    // reference included). Remembered per path.
    bool textureSize(const TextureRef& texture, int& width, int& height);

    // Looks the folder over again (content tools may have added files).
    void rescan();

    static Resources& of(World& w) { return w.service<Resources>(); }

private:
    struct Size {
        int w = 0, h = 0;
        bool ok = false;
    };
    void scan();
    std::string fullPath(const std::string& rel) const;

    World& world_;
    std::string contentDir_;
    bool scanned_ = false;
    // name -> content-relative paths of the files with that name (any extension)
    std::unordered_map<std::string, std::vector<std::string>> byName_;
    std::unordered_map<std::string, TextureRef> textures_;
    std::unordered_set<std::string> reported_;
    std::unordered_map<std::string, Size> sizes_;
};

} // namespace platform
