/*
 * Checks a store that hands out memory blocks by size: alignment to 64 bytes, reuse of a block
 * given back, neighbouring placement and use from two threads. Each block goes back with the size
 * it was taken with. Where blocks::kKept is false, the checks on reuse and placement are left out.
 */
#include "platform/core/BlockStore.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

using namespace platform;

namespace {
uintptr_t at(const void* p) { return reinterpret_cast<uintptr_t>(p); }
} // namespace

TEST(BlockStoreTest, BlocksAreAlignedAndAGivenBackOneIsTheNextOfItsSize) {
    // The sizes include the largest one kept and the first one past it; for those past it only
    // alignment and writing are checked.
    for (size_t bytes : {size_t{1}, size_t{72}, size_t{240}, size_t{20480}, blocks::kLargestBlock, blocks::kLargestBlock + 1,
                         size_t{100000}}) {
        SCOPED_TRACE(bytes);
        void* a = blocks::take(bytes);
        EXPECT_EQ(at(a) % 64, 0u);
        std::memset(a, 0xab, bytes); // all of it is ours
        blocks::give(a, bytes);
        void* b = blocks::take(bytes);
        if (blocks::kKept && bytes <= blocks::kLargestBlock) {
            EXPECT_EQ(b, a);
        }
        blocks::give(b, bytes);
    }
    // Sizes are kept in steps of 64 bytes: 100 and 120 share one, 200 is another.
    void* a = blocks::take(100);
    blocks::give(a, 100);
    // Taken before the 120 so that it could use up the wrong block: 100 and 120 both round up to
    // 128, 200 to 256.
    void* other = blocks::take(200);
    void* same = blocks::take(120);
    if (blocks::kKept) {
        EXPECT_EQ(same, a);
        EXPECT_NE(other, a);
    }
    blocks::give(other, 200);
    blocks::give(same, 120);
}

TEST(BlockStoreTest, BlocksTakenOneAfterAnotherLieSideBySide) {
    if (!blocks::kKept) GTEST_SKIP() << "under the address checker every block comes from the heap";
    // A size nothing else here takes, so none is waiting: three in a row, and at most one
    // chunk's end between them.
    const size_t bytes = blocks::kLargestBlock - 5000; // 27,768: 27,776 kept
    void* p[3];
    for (auto& b : p) b = blocks::take(bytes);
    // One chunk's end can part only one of the two pairs, so one pair of neighbours is enough.
    const bool follows = at(p[1]) == at(p[0]) + 27776 || at(p[2]) == at(p[1]) + 27776;
    EXPECT_TRUE(follows);
    for (auto& b : p) blocks::give(b, bytes);
}

TEST(BlockStoreTest, TwoThreadsTakeAndGiveWithoutSharingABlock) {
    // Holds 500 marked blocks at once before checking them, so a block handed to both threads
    // would show the other's mark. Later rounds also take blocks already given back.
    auto work = [](unsigned char mark, bool& ok) {
        std::vector<unsigned char*> held;
        for (int round = 0; round < 20; ++round) {
            for (int i = 0; i < 500; ++i) {
                auto* b = static_cast<unsigned char*>(blocks::take(64));
                std::memset(b, mark, 64);
                held.push_back(b);
            }
            for (unsigned char* b : held) {
                for (int i = 0; i < 64; ++i) ok = ok && b[i] == mark;
                blocks::give(b, 64);
            }
            held.clear();
        }
    };
    bool okA = true, okB = true;
    std::thread a(work, 0x11, std::ref(okA)), b(work, 0x22, std::ref(okB));
    // The flags may be read only after both joins, since the threads write to them.
    a.join();
    b.join();
    EXPECT_TRUE(okA);
    EXPECT_TRUE(okB);
}
