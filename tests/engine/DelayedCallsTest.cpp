#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "engine/reflect/Reflect.h"
#include "engine/scene/DelayedCalls.h"

namespace {

using hd::DelayedCalls;

hd::Handle Id(uint32_t i) {
    return hd::Handle{1, i, 1};
}

// Against a plain sorted list: every call comes out once, when due, by due time and then in the
// order made, whatever mix of lanes (more delays than lanes, lanes falling idle and taken by
// another delay, rings growing while wrapped) and heap holds it.
TEST(DelayedCallsTest, ComeDueInTheOrderOfASortedListOverManyDelays) {
    struct Case {
        const char* what;
        int delays;          // distinct delays in use
        int burst;           // calls made in a row with one delay
        bool timeBack;       // game time restarts once (a new run): calls of one delay then out of order
        int reserveAt = -1;  // room made for 64 a lane before this round (idle lanes made ahead)
    } cases[] = {
        {"fewer delays than lanes", 5, 1, false},     {"more delays than lanes", 13, 1, false},
        {"bursts that grow the rings", 3, 40, false}, {"time going back", 6, 3, true},
        {"room made ahead", 13, 2, false, 0},         {"room made while rings are wrapped", 3, 7, false, 120},
    };
    const hd::MethodDesc method;
    for (const Case& c : cases) {
        DelayedCalls calls;
        std::mt19937 gen(7);
        struct Want {
            double due;
            uint32_t id;
        };
        std::vector<Want> pending;  // in the order made
        std::vector<uint32_t> got, want;
        double now = 0;
        uint32_t next = 1;
        std::vector<DelayedCalls::Call> out;
        for (int round = 0; round < 300; ++round) {
            if (c.timeBack && round == 150) now = 0.25;
            if (round == c.reserveAt) calls.Reserve(64);
            const float delay = 0.1f * static_cast<float>(gen() % static_cast<unsigned>(c.delays));
            for (int k = 0; k < c.burst; ++k) {
                if (gen() % 4 == 0)
                    calls.ScheduleDestroy(now, delay, Id(next));
                else
                    calls.ScheduleCall(now, delay, Id(next), &method, "Ping");
                pending.push_back({now + delay, next++});
            }
            now += 0.05 * static_cast<double>(gen() % 3);
            out.clear();
            calls.TakeDue(now, out);
            for (const auto& d : out) got.push_back(d.target.index);
            std::stable_sort(pending.begin(), pending.end(),
                             [](const Want& a, const Want& b) { return a.due < b.due; });
            auto split = std::find_if(pending.begin(), pending.end(),
                                      [&](const Want& w) { return w.due > now + 1e-9; });
            for (auto it = pending.begin(); it != split; ++it) want.push_back(it->id);
            pending.erase(pending.begin(), split);
            ASSERT_EQ(got, want) << c.what << ", round " << round;
            ASSERT_EQ(calls.Count(), pending.size()) << c.what;
        }
    }
}

TEST(DelayedCallsTest, NegativeDelaysAreDueAtOnceAndNothingEarly) {
    DelayedCalls calls;
    const hd::MethodDesc method;
    calls.ScheduleCall(10, 0.5f, Id(1), &method, "Ping");
    calls.ScheduleCall(10, -3, Id(2), &method, "Ping");
    std::vector<DelayedCalls::Call> out;
    calls.TakeDue(10, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].target.index, 2u);
    calls.TakeDue(10.4999, out);
    EXPECT_EQ(out.size(), 1u);
    calls.TakeDue(10.5, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1].target.index, 1u);
    EXPECT_FALSE(out[1].isDestroy);
}

// The place of a taken call's name is reused by a later one; a call still waiting keeps its own.
TEST(DelayedCallsTest, MissingMethodNamesStayWithTheirCalls) {
    DelayedCalls calls;
    const hd::MethodDesc method;
    calls.ScheduleCall(0, 2, Id(2), nullptr, "Beta");
    calls.ScheduleCall(0, 1, Id(1), nullptr, "Alpha");
    calls.ScheduleCall(0, 2, Id(3), &method, "Found");
    std::vector<DelayedCalls::Call> out;
    calls.TakeDue(1, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(calls.TakeMissingName(out[0]), "Alpha");
    calls.ScheduleCall(1, 0.5f, Id(4), nullptr, "Gamma");
    out.clear();
    calls.TakeDue(2, out);
    std::vector<std::tuple<uint32_t, std::string>> got;
    for (const auto& d : out) got.emplace_back(d.target.index, calls.TakeMissingName(d));
    EXPECT_EQ(got, (std::vector<std::tuple<uint32_t, std::string>>{{4, "Gamma"}, {2, "Beta"}, {3, ""}}));
}

}  // namespace
