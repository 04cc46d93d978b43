// Every texture, resource picture and sound listed in its folder's README must exist, decode, and match the
// size, channels, rate and length written there; nothing may lie in the folders unlisted.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The build must define SQUAD_CONTENT_DIR. Each test joins a folder name to this root, reads that
// folder's table with readme(), and opens the listed files relative to the same folder.
const fs::path kContent = SQUAD_CONTENT_DIR;

// One table row, kept as text. size is either width x height or the sound form parseSize() reads,
// and the wording of use switches on extra checks: "tiling" at its start for the seam test, "loop"
// anywhere in it for the join test.
struct Listed {
    std::string file, size, use;
};

// Strips spaces only, not tabs. A cell of nothing but spaces finds no first character and gives an
// empty string.
std::string trim(const std::string& s) {
    auto b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
    return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

// Rows of the "| file | size | use |" table, header and rule skipped.
std::vector<Listed> readme(const fs::path& folder) {
    std::ifstream in(folder / "README.md");
    std::vector<Listed> rows;
    std::string line;
    while (std::getline(in, line)) {
        // The header and rule are known by these exact openings; written with other spacing they
        // would be taken for files.
        if (line.size() < 2 || line[0] != '|' || line.starts_with("|---") || line.starts_with("| file ")) continue;
        std::vector<std::string> cells;
        // Dropping the leading bar makes the file name cell 0: "| a.png | 64x64 | grass |" splits
        // into "a.png", "64x64" and "grass". Rows with fewer than three cells are dropped, and
        // cells after the third are ignored.
        std::stringstream ss(line.substr(1));
        std::string cell;
        while (std::getline(ss, cell, '|')) cells.push_back(trim(cell));
        if (cells.size() >= 3) rows.push_back({cells[0], cells[1], cells[2]});
    }
    return rows;
}

// Gives paths relative to the folder with forward slashes, so files in subfolders compare equal to
// their README cells on any platform. A README.md is left out at every depth.
std::set<std::string> filesOnDisk(const fs::path& folder) {
    std::set<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file() && e.path().filename() != "README.md")
            out.insert(fs::relative(e.path(), folder).generic_string());
    return out;
}

// Pixels are held row by row, four bytes each, whatever the file had; channelsInFile keeps the
// file's own count. at() does no range check.
struct Image {
    int w = 0, h = 0, channelsInFile = 0;
    std::vector<uint8_t> rgba;
    uint8_t at(int x, int y, int c) const { return rgba[(size_t(y) * w + x) * 4 + c]; }
};

bool loadPng(const fs::path& p, Image& img) {
    // The final 4 asks for RGBA output, yet channelsInFile still receives what the file holds,
    // which is how the tests can tell a picture saved without alpha.
    uint8_t* data = stbi_load(p.c_str(), &img.w, &img.h, &img.channelsInFile, 4);
    if (!data) return false;
    img.rgba.assign(data, data + size_t(img.w) * img.h * 4);
    stbi_image_free(data);
    return true;
}

// How much neighbouring columns (or rows) differ on average, and how much the last differs
// from the first; on a tiling texture the wrap should look like any other step.
void seam(const Image& img, bool across, double& typical, double& wrap) {
    // n counts the lines stepped over and m the pixels along each line, so the same code serves
    // columns and rows.
    int n = across ? img.w : img.h, m = across ? img.h : img.w;
    auto px = [&](int i, int j, int c) { return across ? img.at(i, j, c) : img.at(j, i, c); };
    auto step = [&](int a, int b) {
        // Averages over red, green and blue; alpha is ignored. The byte values are promoted to int
        // before subtracting, so a darker neighbour gives a negative difference and not a wrapped
        // one.
        double sum = 0;
        for (int j = 0; j < m; ++j)
            for (int c = 0; c < 3; ++c) sum += std::abs(px(a, j, c) - px(b, j, c));
        return sum / (m * 3);
    };
    typical = 0;
    for (int i = 0; i + 1 < n; ++i) typical += step(i, i + 1);
    // n lines have n - 1 steps between them, so the picture must be at least 2 pixels in this
    // direction.
    typical /= n - 1;
    wrap = step(n - 1, 0);
}

TEST(Textures, EveryListedPictureDecodesWithItsSizeAndAlpha) {
    const fs::path folder = kContent / "textures";
    auto rows = readme(folder);
    // A README that cannot be opened yields no rows, and without this the loop below would pass
    // having checked nothing.
    ASSERT_GE(rows.size(), 50u) << "README lists too few textures: " << folder / "README.md";
    for (const auto& r : rows) {
        SCOPED_TRACE(r.file);
        Image img;
        ASSERT_TRUE(loadPng(folder / r.file, img)) << stbi_failure_reason();
        EXPECT_EQ(std::to_string(img.w) + "x" + std::to_string(img.h), r.size);
        EXPECT_EQ(img.channelsInFile, 4) << "PNG must carry an alpha channel";
        uint8_t maxAlpha = 0;
        // Starts at byte 3 and steps by 4, so only alpha is read.
        for (size_t i = 3; i < img.rgba.size(); i += 4) maxAlpha = std::max(maxAlpha, img.rgba[i]);
        EXPECT_GT(maxAlpha, 200) << "picture is blank";
    }
}

// Pictures asked for by name: the score-mode controller's set must all be there, or its
// start-up stops at the first one missing.
TEST(Resources, TheScoreModePicturesDecodeWithTheirListedSizes) {
    const fs::path folder = kContent / "resources";
    // Filled from the README while the loop decodes each row, so a name found in it afterwards is
    // known to have decoded too.
    std::set<std::string> listed;
    for (const auto& r : readme(folder)) {
        SCOPED_TRACE(r.file);
        listed.insert(r.file);
        Image img;
        ASSERT_TRUE(loadPng(folder / r.file, img)) << stbi_failure_reason();
        EXPECT_EQ(std::to_string(img.w) + "x" + std::to_string(img.h), r.size);
        EXPECT_EQ(img.channelsInFile, 4) << "PNG must carry an alpha channel";
    }
    for (const char* name : {"targetPointer", "pause", "texBG", "texPause", "game-over", "clockBG", "clockFG",
                             "texResume", "texRestart", "texMenu"})
        EXPECT_TRUE(listed.count(std::string(name) + ".png")) << name;
}

TEST(Textures, TilingSurfacesWrapWithoutASeam) {
    const fs::path folder = kContent / "textures";
    int tiling = 0;
    for (const auto& r : readme(folder)) {
        if (!r.use.starts_with("tiling")) continue;
        ++tiling;
        SCOPED_TRACE(r.file);
        Image img;
        ASSERT_TRUE(loadPng(folder / r.file, img));
        for (bool across : {true, false}) {
            double typical, wrap;
            seam(img, across, typical, wrap);
            // With a typical step of 4 the wrap must stay below 13. The added 3 keeps a nearly
            // flat texture from failing over a difference of a level or two.
            EXPECT_LT(wrap, typical * 2.5 + 3) << (across ? "left/right" : "top/bottom") << " edges do not meet";
        }
    }
    // Fails also if the README's wording changes so that rows no longer begin with "tiling" and
    // are skipped.
    EXPECT_GE(tiling, 6);
}

struct Wav {
    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    std::vector<int16_t> samples;
};

// Reads a RIFF/WAVE file chunk by chunk; returns a message on failure, empty on success.
std::string readWav(const fs::path& p, Wav& wav) {
    std::ifstream in(p, std::ios::binary);
    // A file that cannot be opened gives an empty buffer, which the header check below reports.
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), {});
    auto u32 = [&](size_t o) { return uint32_t(b[o]) | uint32_t(b[o + 1]) << 8 | uint32_t(b[o + 2]) << 16 | uint32_t(b[o + 3]) << 24; };
    auto u16 = [&](size_t o) { return uint16_t(b[o] | b[o + 1] << 8); };
    // The size test must come first: it stops the two strings from reading past a short buffer.
    if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF" || std::string(b.begin() + 8, b.begin() + 12) != "WAVE")
        return "not a RIFF/WAVE file";
    // The stored size leaves out the first 8 bytes, so a 252-byte file must say 244.
    if (u32(4) + 8 != b.size()) return "RIFF size does not match the file";
    bool fmt = false, data = false;
    for (size_t o = 12; o + 8 <= b.size();) {
        std::string id(b.begin() + long(o), b.begin() + long(o) + 4);
        uint32_t len = u32(o + 4);
        // Guards the reads below, which trust len.
        if (o + 8 + len > b.size()) return "chunk " + id + " runs past the end";
        // The last field read ends 24 bytes from the chunk's start, which is the 8-byte chunk
        // header plus these 16.
        if (id == "fmt " && len >= 16) {
            wav.format = u16(o + 8);
            wav.channels = u16(o + 10);
            wav.rate = u32(o + 12);
            wav.bits = u16(o + 22);
            fmt = true;
        } else if (id == "data") {
            // Data is taken as 16-bit whatever the header says; the caller checks bits and
            // channels before relying on the samples.
            wav.samples.resize(len / 2);
            for (size_t i = 0; i < wav.samples.size(); ++i) wav.samples[i] = int16_t(u16(o + 8 + i * 2));
            data = true;
        }
        // Odd chunks are followed by a pad byte: a length of 5 moves on by 14.
        o += 8 + len + (len & 1);
    }
    if (!fmt || !data) return "fmt or data chunk missing";
    return "";
}

// "wav mono 22050 Hz 0.80 s" -> kind, channels, rate, seconds.
struct SoundSize {
    std::string kind, layout;
    int rate = 0;
    double seconds = 0;
};
// Reads word by word; hz and sec only swallow the units. Text that does not fit leaves the
// remaining numbers at zero, so the comparisons in the sound test fail.
SoundSize parseSize(const std::string& s) {
    SoundSize z;
    std::string hz, sec;
    std::istringstream(s) >> z.kind >> z.layout >> z.rate >> hz >> z.seconds >> sec;
    return z;
}

// The join of a loop (last sample to first) against the loudest 0.1 % of ordinary steps.
double loopJump(const std::vector<float>& x, double& bigStep) {
    // Needs at least two samples, or there is no step to pick.
    std::vector<float> steps;
    for (size_t i = 1; i < x.size(); ++i) steps.push_back(std::abs(x[i] - x[i - 1]));
    // Only the chosen position has to be in sorted order, so a full sort is not needed. 22050
    // samples give 22049 steps and index 22026, leaving 22 steps at or above it.
    std::nth_element(steps.begin(), steps.begin() + long(steps.size() * 999 / 1000), steps.end());
    bigStep = steps[steps.size() * 999 / 1000];
    return std::abs(x.front() - x.back());
}

TEST(Sounds, EveryListedSoundDecodesWithItsFormatAndLength) {
    const fs::path folder = kContent / "sounds";
    auto rows = readme(folder);
    ASSERT_GE(rows.size(), 10u) << "README lists too few sounds: " << folder / "README.md";
    int music = 0;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.file);
        SoundSize want = parseSize(r.size);
        // Both kinds of file end up here as floats, so the loudness and loop checks below serve
        // them alike.
        std::vector<float> mono;
        if (want.kind == "wav") {
            Wav wav;
            std::string err = readWav(folder / r.file, wav);
            ASSERT_EQ(err, "");
            EXPECT_EQ(wav.format, 1) << "not PCM";
            EXPECT_EQ(wav.bits, 16);
            EXPECT_EQ(wav.channels, 1);
            EXPECT_EQ(want.layout, "mono");
            EXPECT_TRUE(wav.rate == 22050 || wav.rate == 44100) << wav.rate;
            EXPECT_EQ(int(wav.rate), want.rate);
            EXPECT_NEAR(double(wav.samples.size()) / wav.rate, want.seconds, 0.01);
            for (int16_t v : wav.samples) mono.push_back(v / 32768.0f);
        } else if (want.kind == "ogg") {
            ++music;
            OggVorbis_File vf;
            ASSERT_EQ(ov_fopen((folder / r.file).c_str(), &vf), 0) << "not an Ogg Vorbis stream";
            vorbis_info* vi = ov_info(&vf, -1);
            EXPECT_EQ(vi->channels, want.layout == "stereo" ? 2 : 1);
            EXPECT_EQ(vi->rate, want.rate);
            ogg_int64_t frames = ov_pcm_total(&vf, -1);
            double seconds = double(frames) / vi->rate;
            EXPECT_NEAR(seconds, want.seconds, 0.01);
            EXPECT_GE(seconds, 20);
            EXPECT_LE(seconds, 40);
            float** pcm;
            int section;
            long n;
            // Returns frames per channel, 0 at the end and a negative number on an error. Both end
            // the loop, and the comparison with the total then shows a stream that broke off. Only
            // the first channel is kept.
            while ((n = ov_read_float(&vf, &pcm, 4096, &section)) > 0)
                for (long i = 0; i < n; ++i) mono.push_back(pcm[0][i]);
            // Comes after the last use of vi, which points into what vf owns.
            ov_clear(&vf);
            EXPECT_EQ(ogg_int64_t(mono.size()), frames) << "stream ends early";
        } else {
            ADD_FAILURE() << "unknown kind in size column: " << r.size;
            // Moves on to the next row, since the empty mono would otherwise end the whole test
            // below.
            continue;
        }
        ASSERT_FALSE(mono.empty());
        float peak = 0;
        for (float v : mono) peak = std::max(peak, std::abs(v));
        EXPECT_GT(peak, 0.3f) << "too quiet";
        EXPECT_LT(peak, 1.0f) << "clipped";
        if (r.use.find("loop") != std::string::npos) {
            double big;
            double jump = loopJump(mono, big);
            // With a large step of 0.02 the join may jump by 0.031. The small constant leaves room
            // when the sound is almost silent.
            EXPECT_LE(jump, big * 1.5 + 1e-3) << "the loop clicks where it joins";
        }
    }
    EXPECT_EQ(music, 3); // the menus, a squad level, a sniper mission
}

TEST(Content, FoldersHoldExactlyWhatTheirReadmesListAndStaySmall) {
    uintmax_t total = 0;
    for (const char* name : {"textures", "sounds", "resources"}) {
        const fs::path folder = kContent / name;
        SCOPED_TRACE(name);
        std::set<std::string> listed;
        // insert reports false for a name already in the set, which is how a duplicate row shows
        // up.
        for (const auto& r : readme(folder)) EXPECT_TRUE(listed.insert(r.file).second) << "listed twice: " << r.file;
        std::set<std::string> disk = filesOnDisk(folder);
        for (const auto& f : disk) EXPECT_TRUE(listed.count(f)) << "not in README: " << f;
        for (const auto& f : listed) EXPECT_TRUE(disk.count(f)) << "missing: " << f;
        // Adds up what is on disk, so unlisted files count too and the READMEs do not.
        for (const auto& f : disk) total += fs::file_size(folder / f);
    }
    EXPECT_LT(total, 6u * 1024 * 1024) << "the pictures and sounds together should stay under about 6 MB";
}

} // namespace
