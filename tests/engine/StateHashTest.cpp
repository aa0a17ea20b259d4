/*
 * Checks which changes move a world's StateHash and which leave it alone, and that reading a
 * Random's state draws nothing from it. The fixture spawns two objects in a fixed order; the tests
 * then compare hashes taken around one change, or across rebuilt worlds holding the same objects.
 */
#include <gtest/gtest.h>

#include <functional>

#include "TestWorld.h"

namespace {

class StateHashTest : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        a = SpawnJson(R"({"name": "A", "tag": "Enemy"})", {1, 2, 0});
        b = SpawnJson(R"({"name": "B"})", {-3, 4, 0});
    }
    hd::GameObject* a = nullptr;
    hd::GameObject* b = nullptr;
};

TEST_F(StateHashTest, SeesEveryPartOfTheGameplayState) {
    struct Case {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"name", [this] { a->SetName("A2"); }},
        {"tag", [this] { b->SetTag("Enemy"); }},
        {"active", [this] { b->SetActive(false); }},
        {"position",
         [this] {
             a->transform.SetPosition({1.002f, 2, 0});
         }},
        {"gameplay draw", [this] { world->Rng().Next(); }},
        {"frame count", [this] { world->Time().frameCount++; }},
    };
    for (const Case& c : cases) {
        // Runs the fixture again so that the changes of earlier cases don't add up. The lambdas
        // capture this, not the pointers, so they act on the newly spawned a and b.
        SetUp();
        const uint64_t before = world->StateHash();
        EXPECT_EQ(world->StateHash(), before) << "reading the hash changes nothing";
        c.change();
        EXPECT_NE(world->StateHash(), before) << c.what;
    }
}

TEST_F(StateHashTest, IgnoresCosmeticDrawsAndSubMillimetreNoise) {
    const uint64_t before = world->StateHash();
    world->CosmeticRng().Next();
    // Moves x by 0.0001, which the hash must not resolve; the 0.002 step in the test above must
    // show.
    a->transform.SetPosition({1.0001f, 2, 0});
    EXPECT_EQ(world->StateHash(), before);
}

TEST_F(StateHashTest, FollowsCreationOrder) {
    const uint64_t ab = world->StateHash();
    MakeWorld("");
    SpawnJson(R"({"name": "B"})", {-3, 4, 0});
    SpawnJson(R"({"name": "A", "tag": "Enemy"})", {1, 2, 0});
    EXPECT_NE(world->StateHash(), ab);
    MakeWorld("");
    SpawnJson(R"({"name": "A", "tag": "Enemy"})", {1, 2, 0});
    SpawnJson(R"({"name": "B"})", {-3, 4, 0});
    EXPECT_EQ(world->StateHash(), ab) << "the same state in another world";
}

TEST(RandomState, CopiesTheNextDrawWithoutDrawing) {
    hd::Random r(99), twin(99);
    const auto s = r.State();
    EXPECT_EQ(r.State(), s);
    EXPECT_EQ(r.Next(), twin.Next()) << "reading the state drew nothing";
    EXPECT_NE(r.State(), s);
    EXPECT_NE(hd::Random(98).State(), s);
}

}  // namespace
