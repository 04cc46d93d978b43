// Content through SDL's file layer, the one the Android build reads its packed assets with.
#include "platform/window/SdlContentFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace platform;
namespace fs = std::filesystem;

TEST(SdlContentFiles, ReadsWholeFilesByteForByteAndTellsFilesFromFolders) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("sdl-content-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // Past one read buffer, with the bytes a text read would mangle.
    std::string big(40000, '\0');
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>((i * 7 + 13) & 0xFF);
    big[100] = '\r', big[101] = '\n', big[102] = '\x1a';
    std::ofstream(dir / "big.bin", std::ios::binary) << big;
    std::ofstream(dir / "empty.json", std::ios::binary);

    SdlContentFiles files;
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
