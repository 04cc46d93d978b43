// Content through SDL's file layer, the one the Android build reads its packed assets with.
#include "platform/window/SdlContentFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace platform;
namespace fs = std::filesystem;

// The process id in the folder's name keeps test runs side by side out of each other's files.
TEST(SdlContentFiles, ReadsWholeFilesByteForByteAndTellsFilesFromFolders) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("sdl-content-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // Past one read buffer, with the bytes a text read would mangle.
    std::string big(40000, '\0');
    // 7 is odd, so the low byte runs through all 256 values in every 256 bytes, zero among them:
    // 13, 20, 27 and on.
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>((i * 7 + 13) & 0xFF);
    big[100] = '\r', big[101] = '\n', big[102] = '\x1a';
    // The unnamed stream closes at the end of the statement, so the bytes are written out before
    // the read below.
    std::ofstream(dir / "big.bin", std::ios::binary) << big;
    std::ofstream(dir / "empty.json", std::ios::binary);

    SdlContentFiles files;
    // Old text in the string shows that a read replaces it and does not append. The empty file
    // must then succeed and clear the 40,000 bytes.
    std::string out = "left over";
    ASSERT_TRUE(files.read((dir / "big.bin").string(), out));
    EXPECT_TRUE(out == big) << "read " << out.size() << " bytes of " << big.size();
    ASSERT_TRUE(files.read((dir / "empty.json").string(), out));
    EXPECT_EQ(out, "");
    EXPECT_FALSE(files.read((dir / "missing.json").string(), out));

    EXPECT_TRUE(files.exists((dir / "big.bin").string()));
    EXPECT_FALSE(files.exists((dir / "missing.json").string()));
    EXPECT_FALSE(files.exists(dir.string()));
    fs::remove_all(dir);
}

TEST(SdlContentFiles, PackedFoldersAreListedFromTheIndex) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("sdl-index-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // As the packing step writes it: every file as the game asks for it, in any order.
    std::ofstream(dir / "content.index", std::ios::binary)
        << "content/resources/pause.png\r\ncontent/scenes/Test.json\n\ncontent/resources/hud/clock.png\n"
           "content/resources2/other.png\ncontent/resources/a.png";
    // The index mixes line ends, has a blank line and leaves its last line open, and all of that
    // must be coped with. content/resources2 must not count as content/resources, though the text
    // begins alike.
    SdlContentFiles files((dir / "content.index").string());
    std::vector<std::string> got;
    // Names come back sorted and relative to the folder asked for, those in subfolders included.
    ASSERT_TRUE(files.list("content/resources", got));
    EXPECT_EQ(got, (std::vector<std::string>{"a.png", "hud/clock.png", "pause.png"}));
    // The list still holds three names from before, so a count of 3 also shows that it is
    // replaced.
    ASSERT_TRUE(files.list("content/resources/", got));
    EXPECT_EQ(got.size(), 3u);
    EXPECT_FALSE(files.list("content/textures", got));
    EXPECT_TRUE(got.empty());

    // Without an index the folder on disk is listed.
    fs::create_directories(dir / "pack/sub");
    std::ofstream(dir / "pack/sub/b.txt") << "b";
    std::ofstream(dir / "pack/a.txt") << "a";
    SdlContentFiles disk;
    ASSERT_TRUE(disk.list((dir / "pack").string(), got));
    EXPECT_EQ(got, (std::vector<std::string>{"a.txt", "sub/b.txt"}));
    EXPECT_FALSE(disk.list((dir / "nothing").string(), got));
    fs::remove_all(dir);
}

TEST(SdlContentFiles, OpenFilesReadInPiecesAndSeekLikeTheWholeRead) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("sdl-stream-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // 70001 is 17 pieces of 4099 and 318 bytes over, so the last piece read below is a short one.
    std::string big(70001, '\0');
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>((i * 31 + 7) & 0xFF);
    std::ofstream(dir / "music.ogg", std::ios::binary) << big;

    SdlContentFiles sdl;
    PlainContentFiles plain;
    // Both implementations face the same checks through the base class, so a caller can swap one
    // for the other.
    for (ContentFiles* files : {static_cast<ContentFiles*>(&sdl), static_cast<ContentFiles*>(&plain)}) {
        EXPECT_EQ(files->open((dir / "missing.ogg").string()), nullptr);
        EXPECT_EQ(files->open(dir.string()), nullptr) << "a folder is not a file";
        auto in = files->open((dir / "music.ogg").string());
        ASSERT_NE(in, nullptr);
        EXPECT_EQ(in->size(), static_cast<int64_t>(big.size()));
        std::string got, part(4099, '\0');
        while (size_t n = in->read(part.data(), part.size()))
            got.append(part.data(), n);
        EXPECT_TRUE(got == big);
        EXPECT_EQ(in->tell(), in->size());
        // This seek goes back from the end of the file, after a read has already returned 0.
        ASSERT_TRUE(in->seek(60000));
        EXPECT_EQ(in->read(part.data(), 2), 2u);
        EXPECT_EQ(part.substr(0, 2), big.substr(60000, 2));
        EXPECT_EQ(in->tell(), 60002);
        EXPECT_FALSE(in->seek(-1));
        EXPECT_FALSE(in->seek(in->size() + 1));
        EXPECT_EQ(in->tell(), 60002) << "a seek that fails goes nowhere";
    }
    fs::remove_all(dir);
}
