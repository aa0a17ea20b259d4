#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/scene/Log.h"

namespace {

// Dropped lines lend their room to later ones: a long line's to a short one and the other way
// round. What is kept must still be the newest lines exactly as written.
TEST(MemoryLog, KeepsTheNewestLinesAsWrittenWhileReusingTheirRoom) {
    hd::Logger log;
    log.SetCapacity(4);
    std::vector<std::string> written;
    for (int i = 0; i < 13; ++i) {
        const std::string n = std::to_string(i);
        written.push_back(i % 3 == 0 ? "a line long enough to need the heap, number " + n : "l" + n);
        log.Write(written.back());
        const std::vector<std::string>& kept = log.Lines();
        ASSERT_FALSE(kept.empty());
        ASSERT_LE(kept.size(), 4u);
        EXPECT_TRUE(std::equal(kept.rbegin(), kept.rend(), written.rbegin())) << "after line " << i;
    }
    log.Clear();
    EXPECT_TRUE(log.Lines().empty());
    const std::vector<std::string> after = {"short",
                                            "a second line after the clear, long enough for the heap", "x"};
    for (const std::string& l : after) log.Write(l);
    EXPECT_EQ(log.Lines(), after);
    EXPECT_EQ(log.Count("l1"), 0);
}

// A fault that logs every frame ("Error(FirePG)" from a hand-edited level) must not fill the disk:
// the file gets a line's first repeats and then only its 2^n-th, with the count; other lines,
// and the lines kept in memory, are untouched.
TEST(FileLog, ALineRepeatedWithoutEndIsWrittenBoundedAndOtherLinesStillGoThrough) {
    namespace fs = std::filesystem;
    const fs::path path = fs::temp_directory_path() / ("hd-log-flood-" + std::to_string(::getpid()) + ".txt");
    {
        hd::Logger log;
        log.SetCapacity(1000);
        ASSERT_TRUE(log.OpenFile(path.string()));
        for (int i = 0; i < 100000; ++i) {
            log.Write("Error(FirePG)");
            if (i % 1000 == 0) log.Write("level " + std::to_string(i));
        }
        EXPECT_EQ(log.Lines().back(), "Error(FirePG)");
    }
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    fs::remove(path);
    const auto has = [&](const std::string& part) {
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& l) { return l.find(part) != std::string::npos; });
    };
    EXPECT_EQ(has("level "), 100) << "distinct lines are all written";
    // 20 in full, then the 32nd, 64th ... 65536th: 12 more.
    EXPECT_EQ(has("Error(FirePG)"), 20 + 12);
    EXPECT_EQ(has("Error(FirePG) (said 65536 times)"), 1);
    EXPECT_EQ(has("Error(FirePG) (said 20 times: from here on only its 2^n-th repeat is written)"), 1);
}

}  // namespace
