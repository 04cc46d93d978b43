// The engine log keeps its newest lines, oldest first, however often it has wrapped.
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::Log;

std::vector<std::string> texts(const Log& log) {
    std::vector<std::string> out;
    for (const auto& l : log.lines()) out.push_back(l.text);
    return out;
}

TEST(Log, KeepsTheNewestLinesInOrderAcrossWraps) {
    Log log;
    log.setCapacity(3);
    for (int i = 1; i <= 8; ++i) {
        log.setFrame(i);
        log.write("line " + std::to_string(i));
    }
    EXPECT_EQ(texts(log), (std::vector<std::string>{"line 6", "line 7", "line 8"}));
    const auto lines = log.lines();
    EXPECT_EQ(lines.front().frame, 6);
    EXPECT_EQ(lines.back().text, "line 8");
    EXPECT_EQ(lines[1].frame, 7);
    EXPECT_EQ(log.count("line"), 3u);
    ASSERT_EQ(log.matching("line").size(), 3u);
    EXPECT_EQ(log.matching("line")[0]->text, "line 6");

    // Shrinking keeps the newest; growing and unlimited keep everything from then on.
    log.setCapacity(2);
    EXPECT_EQ(texts(log), (std::vector<std::string>{"line 7", "line 8"}));
    log.setCapacity(0);
    for (int i = 9; i <= 12; ++i) log.write("line " + std::to_string(i));
    EXPECT_EQ(log.lines().size(), 6u);
    EXPECT_EQ(log.lines().front().text, "line 7");
    log.clear();
    EXPECT_TRUE(log.lines().empty());
    log.write("again");
    EXPECT_EQ(texts(log), (std::vector<std::string>{"again"}));
}

} // namespace
