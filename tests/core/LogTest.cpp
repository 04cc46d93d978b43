// The engine log keeps its newest lines, oldest first, however often it has wrapped.
#include "platform/core/Log.h"
#include "platform/core/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::Log;

std::vector<std::string> texts(const Log& log) {
    std::vector<std::string> out;
    for (const auto& l : log.lines()) out.push_back(std::string(l.text));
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
    EXPECT_EQ(log.matching("line")[0].text, "line 6");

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

TEST(Log, FormatsItsPartsIntoOneLine) {
    Log log;
    const std::string tag = "PlayerSoldier";
    log.write("hit.collider.tag : ", tag, " at ", 12, ' ', -3LL, " d=", 0.25f, " ", true);
    EXPECT_EQ(log.lines().back().text, "hit.collider.tag : PlayerSoldier at 12 -3 d=0.25 True");
    log.write(std::string(Log::kMaxLine + 100, 'x'));
    EXPECT_EQ(log.lines().back().text.size(), Log::kMaxLine) << "a line too long is cut";
    log.write("");
    log.write("after an empty line");
    EXPECT_EQ(texts(log).back(), "after an empty line");
    EXPECT_EQ(log.lines()[2].text, "");
}

TEST(Log, LinesStayWholeWhenTheirTextWrapsAround) {
    // Lines of different lengths, so that the text comes round at odd places many times.
    Log log;
    log.setCapacity(0);
    auto textOf = [](int i) { return std::to_string(i) + ":" + std::string(1000 + (i * 7919) % 9000, char('a' + i % 26)); };
    const int n = 5000; // some 30 MB of text through an 8 MB store
    for (int i = 0; i < n; ++i) {
        log.setFrame(i);
        log.write(textOf(i));
    }
    const auto lines = log.lines();
    ASSERT_GT(lines.size(), 100u);
    ASSERT_LT(lines.size(), size_t(n));
    const int first = n - static_cast<int>(lines.size());
    for (size_t k = 0; k < lines.size(); ++k) {
        const int i = first + static_cast<int>(k);
        ASSERT_EQ(lines[k].frame, i);
        ASSERT_EQ(lines[k].text, textOf(i)) << "line " << i;
    }
    EXPECT_EQ(log.count("4999:"), 1u);
}

// Log lines may hold any bytes (a script logs a stored or cut string); their JSON never throws.
TEST(Text, BadUtf8BecomesReplacementCharactersInJson) {
    using platform::jsonText;
    using platform::toValidUtf8;
    using platform::validUtf8;
    const std::string r = "\xEF\xBF\xBD";
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "plain"},
        {"任务失败", "任务失败"},
        {"a\xff" "b", "a" + r + "b"},
        {"\xc0\x80", r + r},                  // overlong NUL
        {"\xed\xa0\x80", r + r + r},          // a surrogate
        {"\xf4\x90\x80\x80", r + r + r + r},  // past U+10FFFF
        {"cut \xe4\xbb", "cut " + r + r},     // a character cut in half at the end
    };
    for (const auto& [in, out] : cases) {
        SCOPED_TRACE(in);
        EXPECT_EQ(validUtf8(in), in == out);
        EXPECT_EQ(toValidUtf8(in), out);
        const std::string text = jsonText(nlohmann::json::array({in}));
        EXPECT_TRUE(validUtf8(text));
        // The JSON writer may merge a cut sequence into one replacement; what it writes is UTF-8.
        EXPECT_TRUE(validUtf8(nlohmann::json::parse(text)[0].get<std::string>()));
    }
}

} // namespace
