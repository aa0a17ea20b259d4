#include <gtest/gtest.h>

#include "TestWorld.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/SpriteRenderer.h"

using namespace hd;

namespace {

// A base the registry never hears of, and a leaf whose Component part does not start the object,
// so a learnt answer must carry the pointer adjustment as well as yes or no.
class IsABase : public Component {
public:
    int baseValue = 1;
};
struct IsAPadding {
    virtual ~IsAPadding() = default;
    double pad[3] = {};
};
class IsALeaf final : public IsAPadding, public IsABase {
public:
    static void Describe(ClassBuilder<IsALeaf>&) {}
};
class IsAOther : public Component {
public:
    static void Describe(ClassBuilder<IsAOther>&) {}
};

template <class T>
void ExpectAgrees(Component* c) {
    SCOPED_TRACE(c->Class().name);
    // The first question teaches the class record, the second reads it.
    EXPECT_EQ(GameObject::As<T>(c), dynamic_cast<T*>(c));
    EXPECT_EQ(GameObject::As<T>(c), dynamic_cast<T*>(c));
}

}  // namespace

class IsATest : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        ClassRegistry::Get().Add<IsALeaf>("IsALeaf");
        ClassRegistry::Get().Add<IsAOther>("IsAOther");
    }
};

TEST_F(IsATest, LookupsOfBasesAndFinalClassesAgreeWithDynamicCast) {
    GameObject* go = SpawnJson(
        R"({"name": "Mixed", "sprite": {}, "components": [{"class": "IsAOther"}, {"class": "IsALeaf"}],
            "collider": {"circle": 1}})");
    ASSERT_NE(go, nullptr);
    ASSERT_GE(go->Components().size(), 4u);
    for (auto& c : go->Components()) {
        ExpectAgrees<Component>(c.get());
        ExpectAgrees<IsABase>(c.get());
        ExpectAgrees<IsALeaf>(c.get());
        ExpectAgrees<IsAOther>(c.get());
        ExpectAgrees<IsAPadding>(c.get());  // a cross-cast, to a class outside Component's tree
        ExpectAgrees<Collider>(c.get());
        ExpectAgrees<SpriteRenderer>(c.get());
    }

    auto* leaf = go->GetComponent<IsALeaf>();
    ASSERT_NE(leaf, nullptr);
    EXPECT_NE(static_cast<void*>(leaf), static_cast<void*>(static_cast<Component*>(leaf)));
    EXPECT_EQ(go->GetComponent<IsABase>(), static_cast<IsABase*>(leaf));
    EXPECT_EQ(go->GetComponent<IsABase>()->baseValue, 1);
    EXPECT_EQ(go->GetComponent<IsAPadding>(), static_cast<IsAPadding*>(leaf));
    EXPECT_EQ(go->GetComponents<IsABase>(), std::vector<IsABase*>{leaf});
    EXPECT_EQ(go->GetComponents<Component>().size(), go->Components().size());

    // A copy is of the same classes and answers the same through the learnt records.
    GameObject* copy = world->Spawn(go, {});
    ASSERT_NE(copy, nullptr);
    auto* copied = copy->GetComponent<IsABase>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied, dynamic_cast<IsABase*>(copy->GetComponentByClass("IsALeaf")));
    EXPECT_EQ(copy->GetComponent<IsAOther>(), dynamic_cast<IsAOther*>(copy->GetComponentByClass("IsAOther")));
}

// The point of the records: once asked, an answer (yes with its offset, or no) is kept, so the
// RTTI walk is not taken again for that class and type.
TEST_F(IsATest, AnswersAreKeptInTheClassRecord) {
    GameObject* go = SpawnJson(R"({"name": "Leaf", "components": [{"class": "IsALeaf"}]})");
    ASSERT_NE(go, nullptr);
    Component* c = go->Components().front().get();
    const ClassInfo& leaf = c->Class();
    EXPECT_EQ(go->GetComponent<IsAOther>(), nullptr);
    EXPECT_NE(go->GetComponent<IsABase>(), nullptr);
    ASSERT_GT(leaf.isA.size(), IsASlot<IsABase>());
    ASSERT_GT(leaf.isA.size(), IsASlot<IsAOther>());
    EXPECT_EQ(leaf.isA[IsASlot<IsAOther>()], ClassInfo::kNotA);
    EXPECT_EQ(leaf.isA[IsASlot<IsABase>()],
              reinterpret_cast<char*>(dynamic_cast<IsABase*>(c)) - reinterpret_cast<char*>(c));
}
