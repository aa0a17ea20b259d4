// Every behaviour the game registers is met in play: some shipped template or scene carries it.
// The few that content never carries are listed with the reason.
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "TestWorld.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace {

// Not carried by content, and why (none today; developer-only behaviours sit on the developer panel).
const std::map<std::string, std::string> kNotInContent = {};

std::set<std::string> RegisteredByTheGame() {
    std::ifstream in(std::string(HD_SOURCE_DIR) + "/src/RegisterComponents.cpp");
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    std::set<std::string> names;
    const std::regex add(R"re(Add<[^>]+>\("([A-Za-z0-9_]+)"\))re");
    for (auto it = std::sregex_iterator(s.begin(), s.end(), add); it != std::sregex_iterator(); ++it)
        names.insert((*it)[1]);
    return names;
}

class CoverageTest : public TestWorld {
protected:
    void Collect(std::set<std::string>& used) {
        for (auto& o : world->Objects())
            for (auto& c : o->Components()) {
                const hd::Component& comp = *c;
                if (const hd::ClassInfo* info = hd::ClassRegistry::Get().FindType(typeid(comp)))
                    used.insert(info->name);
            }
    }
};

TEST_F(CoverageTest, EveryRegisteredBehaviourIsCarriedByShippedContent) {
    const std::set<std::string> registered = RegisteredByTheGame();
    ASSERT_GT(registered.size(), 50u);
    UseContent();
    std::set<std::string> used;
    for (int i = 0; i < static_cast<int>(world->GetProject().scenes.size()); ++i) {
        world->LoadSceneNow(i);  // before a frame: some objects leave at their first step
        Collect(used);
    }
    for (const std::string& name : world->Templates().Names()) {
        hd::GameObject* go = world->Spawn(name, {0, 0, 0});
        ASSERT_NE(go, nullptr) << name;
    }
    Collect(used);

    for (const std::string& name : registered) {
        const bool listed = kNotInContent.count(name) > 0;
        if (listed)
            EXPECT_EQ(used.count(name), 0u) << name << " is carried by content now: take it off the list";
        else
            EXPECT_EQ(used.count(name), 1u) << name << " is registered but no template or scene carries it";
    }
    for (const auto& [name, why] : kNotInContent) EXPECT_EQ(registered.count(name), 1u) << name << " is gone";
}

}  // namespace
