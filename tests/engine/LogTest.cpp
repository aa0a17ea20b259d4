#include <gtest/gtest.h>

#include <algorithm>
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

}  // namespace
