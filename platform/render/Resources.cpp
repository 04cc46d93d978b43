/*
 * Turns a resource name into a texture reference and answers pixel sizes from image files. The
 * first lookup lists the folder, groups its files by path without extension, and takes the first
 * picture whose size can be read. That answer and the size are kept in maps for later calls, and a
 * rescan empties them and lists again. No GL call is made here.
 */
#include "platform/render/Resources.h"

#include "platform/core/ContentFiles.h"
#include "platform/render/Image.h"

#include <algorithm>
#include <filesystem>

namespace platform {

namespace fs = std::filesystem;

namespace {
bool pictureExtension(std::string ext) {
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".png" || ext == ".jpg" || ext == ".jpeg";
}
} // namespace

Resources::Resources(World& world, std::string contentDir) : world_(world), contentDir_(std::move(contentDir)) {}

std::string Resources::fullPath(const std::string& rel) const {
    return contentDir_.empty() ? rel : contentDir_ + "/" + rel;
}

// reported_ is kept, so a name that already failed is looked up afresh but not logged a second
// time.
void Resources::rescan() {
    scanned_ = false;
    byName_.clear();
    textures_.clear();
    sizes_.clear();
    scan();
}

void Resources::scan() {
    if (scanned_) return;
    // Set before listing, so a folder that cannot be listed is not tried again until rescan().
    scanned_ = true;
    // Only files inside the folder are listed, so no name can reach outside it.
    std::vector<std::string> files;
    if (!contentFiles().list(fullPath(kFolder), files)) return;
    for (const std::string& rel : files) {
        // "hud/pause.png" gets the key "hud/pause" and the stored path "resources/hud/pause.png";
        // "hud/pause.jpg" joins the same entry.
        fs::path stem(rel);
        stem.replace_extension();
        byName_[stem.generic_string()].push_back(std::string(kFolder) + "/" + rel);
    }
    // Makes the pick independent of listing order: pause.jpg is tried before pause.png.
    for (auto& [name, files] : byName_) std::sort(files.begin(), files.end());
}

TextureRef Resources::texture(std::string_view name) {
    const std::string key(name);
    if (auto it = textures_.find(key); it != textures_.end()) return it->second;
    scan();
    std::string problem;
    TextureRef found;
    auto files = byName_.find(key);
    if (files == byName_.end()) {
        problem = "no resource \"" + key + "\"";
    } else {
        for (const std::string& f : files->second) {
            int w = 0, h = 0;
            if (pictureExtension(fs::path(f).extension().string()) && Image::readSize(fullPath(f), w, h)) {
                found.path = f;
                sizes_[f] = {w, h, true};
                break;
            }
        }
        if (found.empty()) problem = "resource \"" + key + "\" is not a texture (" + files->second.front() + ")";
    }
    if (!problem.empty()) {
        if (reported_.insert(key).second) world_.log().write("Resources: " + problem);
        return {};
    }
    textures_.emplace(key, found);
    return found;
}

bool Resources::textureSize(const TextureRef& texture, int& width, int& height) {
    if (texture.empty()) return false;
    auto it = sizes_.find(texture.path);
    if (it == sizes_.end()) {
        Size s;
        // A failed read is stored too, with ok false, so the file is not opened on each call.
        s.ok = Image::readSize(fullPath(texture.path), s.w, s.h);
        it = sizes_.emplace(texture.path, s).first;
    }
    if (!it->second.ok) return false;
    width = it->second.w;
    height = it->second.h;
    return true;
}

} // namespace platform
