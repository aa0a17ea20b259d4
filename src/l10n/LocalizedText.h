#pragma once
#include <string>

#include "engine/reflect/Name.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace hd {
class Text;
}

namespace game {

// Shows the table text `id` on its object's text label in the saved language, and follows a
// change of the id or of the language on the next frame.
class LocalizedText : public hd::Component {
public:
    hd::Name id;

    // Changes the id at once (code that reuses one label for several texts).
    void SetId(const std::string& newId);
    void Refresh();

    void OnCreate() override;
    void OnFrame() override;

    static void Describe(hd::ClassBuilder<LocalizedText>& b);

private:
    bool warned_ = false;
    hd::Name shownId_;
    std::string shownLang_;
};

}  // namespace game
