#include <string>
#include <vector>

#include "TestWorld.h"
#include "construction/Constructor.h"
#include "construction/ConstructorManager.h"
#include "core/Records.h"
#include "engine/render/SpriteRenderer.h"
#include "level/SceneManager.h"
#include "state/VarsManager.h"

namespace {

// A catalogue whose entries are named after their list and index ("RW2", "M16"); wings, cabins,
// tails and super weapons have six entries so that every boss-key field can point past four.
class ConstructorTest : public TestWorld {
protected:
    // A fresh world with the catalogue; templates added before keep their place in it.
    void BuildCatalogue() {
        std::string json = R"({"name": "Parts", "components": [{"class": "ConstructorManager")";
        auto list = [&](const char* field, const char* prefix, int n) {
            json += std::string(", \"") + field + "\": [";
            for (int i = 0; i < n; ++i) {
                const std::string name = prefix + std::to_string(i);
                if (!world->Templates().Has("part/" + name)) AddTemplate("part/" + name, Named(name));
                json += (i ? ", \"@part/" : "\"@part/") + name + "\"";
            }
            json += "]";
        };
        list("rightWings", "RW", 6);
        list("leftWings", "LW", 6);
        list("cabines", "C", 6);
        list("tails", "T", 6);
        list("superWeapons", "SW", 6);
        list("A1superWeapons", "ASW", 6);
        list("minies", "M", 17);
        list("underMinies", "U", 14);
        SpawnJson(json + "}]}");
    }
    static std::string Named(const std::string& n) { return R"({"name": ")" + n + R"("})"; }
    bool LoggedPart(const std::string& part) const {
        for (const std::string& l : world->Log().Lines())
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    // A director with the given code lists (its level key is absent, so it plays a plain level).
    game::SceneManager* Director(const std::string& minis, const std::string& underMinis) {
        game::SceneManager* sm =
            SpawnJson(R"({"name": "EnemyManager", "components": [{"class": "SceneManager"}]})")
                ->GetComponent<game::SceneManager>();
        sm->miniCodes = hd::SplitRecord(minis);
        sm->underMiniCodes = hd::SplitRecord(underMinis);
        return sm;
    }

    // An object with one clamp point per type, points spaced along x.
    static std::string WithPoints(const std::string& name, const std::vector<int>& types, bool mainBody) {
        std::string points, refs, kinds;
        for (size_t i = 0; i < types.size(); ++i) {
            const std::string p = "P" + std::to_string(i);
            points += (i ? ", " : "") + std::string(R"({"name": ")") + p + R"(", "position": [)" +
                      std::to_string(i + 1) + ", -1], \"rotation\": 45}";
            refs += (i ? ", \"#" : "\"#") + p + "\"";
            kinds += (i ? ", " : "") + std::to_string(types[i]);
        }
        return R"({"name": ")" + name + R"(", "components": [{"class": "Constructor", "mainBody": )" +
               (mainBody ? "true" : "false") + R"(, "clampPoints": [)" + refs + R"(], "typesForPoints": [)" +
               kinds + R"(]}], "children": [)" + points + "]}";
    }

    // Names of the parts bolted onto 'obj', in clamp-point order (clamp points themselves skipped).
    static std::vector<std::string> Parts(const hd::GameObject* obj) {
        std::vector<std::string> out;
        for (const hd::GameObject* c : obj->transform.Children())
            if (c->Name().find("(Clone)") != std::string::npos) out.push_back(c->Name());
        return out;
    }
};

TEST_F(ConstructorTest, BossKeyAndLevelChooseTheLargeParts) {
    struct Case {
        int level;
        const char* superWeapon;
    } cases[] = {{54, "SW4(Clone)"}, {55, "ASW4(Clone)"}};
    BuildCatalogue();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        store->SetString("KeyBoss", "3-2-5-1-4");
        store->SetInt("LevelIndex", c.level);
        hd::GameObject* body = SpawnJson(WithPoints("Body", {1, 2, 3, 4, 5}, true), {10, 20, 0});
        StepFrames(1);
        EXPECT_EQ(Parts(body), std::vector<std::string>(
                                   {"RW2(Clone)", "LW2(Clone)", "C5(Clone)", "T1(Clone)", c.superWeapon}));
        for (size_t i = 0; i < 5; ++i) {
            const hd::GameObject* part = body->transform.Children()[i + 5];
            EXPECT_EQ(part->transform.Position(), hd::Vec3(10.0f + static_cast<float>(i + 1), 19, 0));
            EXPECT_FLOAT_EQ(part->transform.Rotation(), 0) << "parts ignore the clamp point's turn";
        }
        world->Destroy(body);
        StepFrames(1);
    }
}

TEST_F(ConstructorTest, MiniCodesAreTakenFromTheBackAcrossLayers) {
    // M3 carries its own constructor with a wing point and a mini point: it gets wing 0 (only
    // the main body reads the boss key) and the next code in turn.
    AddTemplate("part/M3", WithPoints("M3", {1, 6}, false));
    BuildCatalogue();
    store->SetString("KeyBoss", "0-3-3-3-3");
    game::SceneManager* sm = Director("1-5-7-3", "2-9");
    hd::GameObject* body = SpawnJson(WithPoints("Body", {6, 6, 7}, true));
    StepFrames(2);
    EXPECT_EQ(Parts(body), std::vector<std::string>({"M3(Clone)", "M7(Clone)", "U9(Clone)"}));
    EXPECT_EQ(sm->underMiniCodes, std::vector<std::string>({"2"}));
    hd::GameObject* layered = body->FindChild("M3(Clone)");
    ASSERT_NE(layered, nullptr);
    EXPECT_EQ(Parts(layered), std::vector<std::string>({"RW0(Clone)", "M5(Clone)"}));
    EXPECT_EQ(sm->miniCodes, std::vector<std::string>({"1"}));
}

// Fifteen codes fill fifteen points in all layers; a sixteenth point, an empty list, an index
// past the catalogue or a point kind outside 1..7 leaves its point empty and says why.
// With tintParts a part takes its carrier's sprite colour, and passes it on to its own parts.
TEST_F(ConstructorTest, TintedPartsTakeTheBodysColourThroughTheLayers) {
    auto tinted = [](std::string json, bool tint) {
        json.insert(1, R"("sprite": {"shape": "x", "color": [1, 1, 1, 1]}, )");
        if (tint) json.replace(json.find(R"("mainBody")"), 0, R"("tintParts": true, )");
        return json;
    };
    AddTemplate("part/M3", tinted(WithPoints("M3", {1}, false), true));
    AddTemplate("part/M4", tinted(WithPoints("M4", {1}, false), false));
    AddTemplate("part/RW0", tinted(R"({"name": "RW0"})", false));
    BuildCatalogue();
    Director("4-3", "");
    std::string body = tinted(WithPoints("Body", {6, 6}, false), true);
    body.replace(body.find("[1, 1, 1, 1]"), 12, "[1, 0.5, 0.3, 1]");
    hd::GameObject* b = SpawnJson(body);
    StepFrames(2);
    auto colour = [](const hd::GameObject* o) { return o->GetComponent<hd::SpriteRenderer>()->color; };
    hd::GameObject* m3 = b->FindChild("M3(Clone)");
    hd::GameObject* m4 = b->FindChild("M4(Clone)");
    ASSERT_TRUE(m3 && m4);
    EXPECT_EQ(colour(m3), (hd::Rgba{1, 0.5f, 0.3f, 1}));
    EXPECT_EQ(colour(m4), (hd::Rgba{1, 0.5f, 0.3f, 1}));
    ASSERT_TRUE(m3->FindChild("RW0(Clone)") && m4->FindChild("RW0(Clone)"));
    EXPECT_EQ(colour(m3->FindChild("RW0(Clone)")), (hd::Rgba{1, 0.5f, 0.3f, 1})) << "passed on by M3";
    EXPECT_EQ(colour(m4->FindChild("RW0(Clone)")), (hd::Rgba{1, 1, 1, 1})) << "M4 does not tint";
}

TEST_F(ConstructorTest, PointsWithoutAPartStayEmpty) {
    const std::string fifteen = "0-1-2-3-4-5-6-7-8-9-10-11-12-13-14";
    struct Case {
        std::vector<int> types;
        std::string minis, underMinis;
        size_t parts;
        const char* logged;
    } cases[] = {
        {std::vector<int>(15, 6), fifteen, "", 15, nullptr},
        {std::vector<int>(16, 6), fifteen, "", 15, "no code left for minies"},
        {std::vector<int>(16, 7), "", "0-1-2-3-4-5-6-7-8-9-10-11-12-13-0", 15,
         "no code left for underMinies"},
        {{6, 7}, "", "", 0, "no code left for minies"},
        {{6, 7}, "17", "14", 0, "no minies[17] in the catalogue"},
        {{0, 8, -1}, fifteen, fifteen, 0, "Error constructor"},
    };
    BuildCatalogue();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minis + " / " + c.underMinis + ", points: " + std::to_string(c.types.size()));
        game::SceneManager::instance = nullptr;
        Director(c.minis, c.underMinis);
        hd::GameObject* body = SpawnJson(WithPoints("Body", c.types, false));
        StepFrames(2);
        EXPECT_EQ(Parts(body).size(), c.parts);
        if (c.logged) {
            EXPECT_TRUE(LoggedPart(c.logged));
        }
    }
}

TEST_F(ConstructorTest, BrokenBossKeyIsRegenerated) {
    const char* broken[] = {"",         "1-2-3",      "0-4-0-0-0", "0-0-0-0-0-0", "a-b-c-d-e",
                            "0-0--0-0", "-1-0-0-0-0", "4-0-0-0-0", "0-0-0-0-0-",  "0-0-0-0-"};
    for (const char* key : broken) {
        SCOPED_TRACE(key);
        MakeWorld("");
        BuildCatalogue();
        world->CreateObject("GameVars")->AddComponent<game::VarsManager>();
        store->SetString("KeyBoss", key);
        game::Constructor* c = SpawnJson(WithPoints("Body", {1, 3}, true))->GetComponent<game::Constructor>();
        StepFrames(1);
        EXPECT_TRUE(LoggedPart(std::string("KeyBoss \"") + key + "\" is not a boss key: regenerated"));
        const std::string fresh = store->GetString("KeyBoss");
        ASSERT_EQ(hd::SplitRecord(fresh).size(), 5u) << fresh;
        EXPECT_EQ(hd::SplitRecord(fresh)[1], std::to_string(c->idWings));
        EXPECT_EQ(hd::SplitRecord(fresh)[2], std::to_string(c->idCabine));
        EXPECT_LT(c->idWings, 4);
        EXPECT_EQ(Parts(&c->Owner()).size(), 2u);
    }
}

}  // namespace

namespace {

using ConstructorContent = TestWorld;

// The menu's catalogue survives into the level, where the level's own copy (there for runs that
// start in the level) stays idle; its sizes are the ranges the key generators draw from.
TEST_F(ConstructorContent, MenuCatalogueSurvivesIntoTheLevelWithTheKeySizes) {
    UseContent();
    world->LoadSceneNow(0);
    StepFrames(1);
    game::ConstructorManager* menu = game::ConstructorManager::instance.Get();
    ASSERT_NE(menu, nullptr);
    store->SetInt("Meeting", 1);
    world->LoadSceneNow(1);
    StepFrames(2);
    ASSERT_EQ(game::ConstructorManager::instance.Get(), menu);
    const game::VarsManager* vm = game::VarsManager::instance.Get();
    ASSERT_NE(vm, nullptr);
    const int minies = 17, underMinies = 14;  // the generator's limits from level 55 on
    EXPECT_EQ(menu->rightWings.size(), static_cast<size_t>(vm->maxBossWings));
    EXPECT_EQ(menu->leftWings.size(), static_cast<size_t>(vm->maxBossWings));
    EXPECT_EQ(menu->cabines.size(), static_cast<size_t>(vm->maxBossCabines));
    EXPECT_EQ(menu->tails.size(), static_cast<size_t>(vm->maxBossTails));
    EXPECT_EQ(menu->superWeapons.size(), static_cast<size_t>(vm->maxBossSuperWeapons));
    EXPECT_EQ(menu->A1superWeapons.size(), menu->superWeapons.size());
    EXPECT_EQ(menu->minies.size(), static_cast<size_t>(minies));
    EXPECT_EQ(menu->underMinies.size(), static_cast<size_t>(underMinies));
    for (const auto* list : {&menu->rightWings, &menu->leftWings, &menu->cabines, &menu->tails,
                             &menu->superWeapons, &menu->A1superWeapons, &menu->minies, &menu->underMinies})
        for (const auto& t : *list) EXPECT_TRUE(t);
}

}  // namespace
