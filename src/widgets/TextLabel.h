#pragma once
#include <string>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace hd {
class Text;
}

namespace game {

// A label with one message per language, optionally followed by a saved int ("Level 5").
// With `textId` both messages come from the localisation table when the label is created.
class TextLabel : public hd::Component {
public:
    bool isPP = false;
    std::string keyPP;
    std::string rusMessage;
    std::string enMessage;
    std::string textId;
    bool plusOne = false;
    std::string message;

    void OnCreate() override;
    void OnFrame() override;

    static void Describe(hd::ClassBuilder<TextLabel>& b);

private:
    void UpdateText();
};

}  // namespace game
