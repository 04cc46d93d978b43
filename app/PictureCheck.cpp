/*
 * Loads two pictures and decides from the share of differing pixels whether they count as the
 * same. The cheap checks come first: both must load and their sizes must agree before the pixels
 * are compared. Once the actual picture has loaded, each way to fail first looks at the rewrite
 * switch, which copies that picture over the reference and reports a match.
 */
#include "app/PictureCheck.h"

#include "platform/render/Image.h"

#include <cstdlib>
#include <filesystem>

namespace squad {

std::string comparePictures(const std::string& actual, const std::string& reference, const PictureCheck& check) {
    using platform::Image;
    const char* update = std::getenv("SQUAD_UPDATE_PICTURES");
    // Just the exact text "1" turns rewriting on; "true" or an empty value leaves the reference as
    // it is.
    const bool rewrite = update && std::string(update) == "1";
    Image a, r;
    std::string err;
    if (!Image::load(actual, a, &err)) return "cannot read the picture " + actual + ": " + err;
    if (!Image::load(reference, r, &err)) {
        if (rewrite) {
            std::filesystem::copy_file(actual, reference, std::filesystem::copy_options::overwrite_existing);
            return {};
        }
        return "cannot read the reference " + reference + ": " + err;
    }
    if (a.width != r.width || a.height != r.height) {
        if (rewrite) {
            std::filesystem::copy_file(actual, reference, std::filesystem::copy_options::overwrite_existing);
            return {};
        }
        return "the picture is " + std::to_string(a.width) + "x" + std::to_string(a.height) + ", the reference " +
               std::to_string(r.width) + "x" + std::to_string(r.height);
    }
    Image diff = a;
    size_t off = 0;
    int worst = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4) {
        int d = 0;
        // The largest of the three colour differences decides and alpha is left out: (10, 20, 30)
        // against (12, 50, 30) gives 30, beyond a tolerance of 24.
        for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(int(a.rgba[i + c]) - int(r.rgba[i + c])));
        worst = std::max(worst, d);
        const bool bad = d > check.tolerance;
        off += bad;
        // The difference picture: red where beyond the tolerance, grey for the rest.
        const uint8_t g = static_cast<uint8_t>(std::min(255, d * 4));
        diff.rgba[i] = bad ? 255 : g;
        diff.rgba[i + 1] = bad ? 0 : g;
        diff.rgba[i + 2] = bad ? 0 : g;
        diff.rgba[i + 3] = 255;
    }
    // The product is taken in double. With a limit of 0.002, a 1920x1080 picture passes with 4147
    // pixels off and fails with 4148.
    const double share = static_cast<double>(off) / (static_cast<double>(a.width) * a.height);
    if (share <= check.maxDiffering) return {};
    if (rewrite) {
        std::filesystem::copy_file(actual, reference, std::filesystem::copy_options::overwrite_existing);
        return {};
    }
    const std::string diffPath = actual + ".diff.png";
    diff.writePng(diffPath);
    return std::to_string(off) + " pixels (" + std::to_string(share * 100) + "%) differ by more than " +
           std::to_string(check.tolerance) + " (worst " + std::to_string(worst) + "); see " + actual + " and " + diffPath;
}

} // namespace squad
