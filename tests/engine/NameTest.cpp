/*
 * Checks that Name keeps one stored copy per text: equal texts must give the same data pointer,
 * and the stored count must grow only when a text is first named, even with four threads naming
 * the same texts at once. The rest goes through component data, where a name field beside a plain
 * text field must accept and refuse the same JSON values in the same words. Counts are compared
 * with one taken just before the names are made, not with fixed numbers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "TestWorld.h"
#include "engine/data/DataError.h"
#include "engine/reflect/Name.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/BlockPool.h"

using namespace hd;

namespace {

// A name and a plain text side by side: a name field must read exactly as a text field does.
struct Named : Component {
    Name name;
    std::string text;
    PooledVector<Name> names;
    static void Describe(ClassBuilder<Named>& b) {
        b.Field("name", &Named::name).Field("text", &Named::text).Field("names", &Named::names);
    }
};

class NameFields : public TestWorld {
protected:
    void SetUp() override {
        ClassRegistry::Get().Add<Named>("Named");
        TestWorld::SetUp();
    }
    // The error's own words, without the file and the path in front.
    static std::string Message(const DataError& e) {
        // Skips the file, two characters, the JSON path and two more. A 10-character file and
        // "/components/0/name" (18) start the message at 10 + 2 + 18 + 2 = 32.
        return std::string(e.what()).substr(e.File().size() + 2 + e.JsonPath().size() + 2);
    }
};

TEST(Name, EqualTextsShareOneStoredCopyAndCompareWithText) {
    const std::string texts[] = {"", "ships/scout", "BtnMethods.LoadLevelInvoke",
                                 "fx/explosions/big_blue_ring", "Кнопка.Нажать"};
    for (const std::string& t : texts) {
        SCOPED_TRACE(t);
        const Name a(t), b(t.c_str());
        Name c;
        c = t;
        EXPECT_EQ(a, b);
        EXPECT_EQ(a.data(), b.data()) << "one stored copy";
        EXPECT_EQ(a.data(), c.data());
        EXPECT_EQ(Name(a).data(), a.data()) << "a copy is the same name";
        EXPECT_EQ(a.str(), t);
        EXPECT_TRUE(a == t && t == a && a == t.c_str() && a == std::string_view(t));
        EXPECT_EQ(a.empty(), t.empty());
        // All ordered pairs of different texts, 20 for these five, so no two of them may share a
        // name.
        for (const std::string& other : texts)
            if (other != t) {
                EXPECT_NE(a, Name(other));
                EXPECT_FALSE(a == other);
            }
    }
    EXPECT_EQ(Name(), Name("")) << "the default name is the empty text";
    EXPECT_EQ(Name().data(), Name(std::string_view()).data());
}

TEST(Name, ANewTextIsStoredOnceHoweverOftenItIsNamed) {
    static int run = 0;  // a text of its own in every repetition of the test
    const std::string fresh = "a text no other test names, run " + std::to_string(++run);
    const size_t before = Name::StoredCount();
    const Name first(fresh);
    EXPECT_EQ(Name::StoredCount(), before + 1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Name(fresh).data(), first.data());
    EXPECT_EQ(Name::StoredCount(), before + 1);
}

// Templates load on worker threads while the frame names things: every thread must get the one
// stored copy, never a second one.
TEST(Name, ThreadsNamingTheSameTextsGetTheSameCopies) {
    constexpr int kTexts = 300, kThreads = 4;
    static int run = 0;
    ++run;
    std::vector<std::string> texts;
    for (int i = 0; i < kTexts; ++i)
        texts.push_back("threads/run" + std::to_string(run) + "/shared/name/" + std::to_string(i));
    const size_t before = Name::StoredCount();
    // Each thread writes only its own row, sized before the threads start, so the writes need no
    // lock.
    std::vector<std::vector<const char*>> seen(kThreads, std::vector<const char*>(kTexts));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // Each thread in its own order, so that first sightings overlap.
            for (int k = 0; k < kTexts; ++k) {
                // Odd threads walk backwards and each start is shifted by 75: the first indices
                // are 0, 74, 150 and 224. The modulo still takes every thread through all 300
                // texts once.
                const int i = ((t % 2 ? kTexts - 1 - k : k) + t * 75) % kTexts;
                seen[static_cast<size_t>(t)][static_cast<size_t>(i)] =
                    Name(texts[static_cast<size_t>(i)]).data();
            }
        });
    for (std::thread& th : threads) th.join();
    // The rows hold pointers, so this compares addresses and not characters; equal texts in two
    // copies would fail.
    for (int t = 1; t < kThreads; ++t) EXPECT_EQ(seen[static_cast<size_t>(t)], seen[0]) << "thread " << t;
    EXPECT_EQ(Name::StoredCount(), before + kTexts);
}

TEST_F(NameFields, FieldsLoadAsTextFieldsDoErrorsIncluded) {
    const char* values[] = {
        R"("ships/scout")", R"("")", R"("a name far longer than fifteen")", "3", "2.5", "null", "true",
        "[\"a\"]",          "{}"};
    for (const char* v : values) {
        SCOPED_TRACE(v);
        // Loading and refusal both come back as text, so one comparison covers the value and the
        // error alike.
        auto load = [&](const char* field) -> std::optional<std::string> {
            // Counts on across all calls, giving each template a name of its own.
            static int n = 0;
            const std::string name = "named/t" + std::to_string(++n);
            try {
                GameObject* tpl = AddTemplate(name, std::string(R"({"components": [{"class": "Named", ")") +
                                                        field + "\": " + v + "}]}");
                const Named* c = tpl->GetComponent<Named>();
                return std::string("loaded: ") + (std::string(field) == "name" ? c->name.str() : c->text);
            } catch (const DataError& e) {
                // The path ends in the field's name and so differs between the two fields; it is
                // checked here and cut off by Message before the comparison.
                EXPECT_EQ(e.JsonPath(), std::string("/components/0/") + field);
                return "refused: " + Message(e);
            }
        };
        EXPECT_EQ(load("name"), load("text"));
    }
}

TEST_F(NameFields, SpawnedCopiesPointAtTheTemplatesNames) {
    GameObject* copy = SpawnJson(R"({"components": [{"class": "Named", "name": "fx/explosions/big_blue_ring",
                                     "names": ["pickups/shield_bonus_large", "", "x"]}]})");
    ASSERT_NE(copy, nullptr);
    const Named* c = copy->GetComponent<Named>();
    EXPECT_EQ(c->name, "fx/explosions/big_blue_ring");
    // Reading the same is not enough: the spawned field must hold the stored copy's own address.
    EXPECT_EQ(c->name.data(), Name("fx/explosions/big_blue_ring").data());
    ASSERT_EQ(c->names.size(), 3u);
    EXPECT_EQ(c->names[0], "pickups/shield_bonus_large");
    EXPECT_TRUE(c->names[1].empty());
    EXPECT_EQ(c->names[2], "x");
}

}  // namespace
