#pragma once
#include <string>

#include "core/Math.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace hd {

// One line (or several, split at '\n') of UTF-8 text in its element's rectangle, vertically
// centred. Latin and Cyrillic are both drawn. Text too wide for the rectangle is drawn broken into
// lines or smaller (the renderer's text cache fits it).
class Text : public Component {
public:
    std::string text;
    float size = 48;  // font size in reference units
    Rgba color{1, 1, 1, 1};
    std::string alignment = "center";  // "left", "center", "right"

    // Horizontal anchor of the text inside the rectangle: 0 left, 0.5 centre, 1 right.
    float AlignmentX() const;
    // Number of characters (code points) in 'text', not bytes.
    size_t CharacterCount() const;

    void SetText(const std::string& t) { text = t; }

    void OnCreate() override;
    static void Describe(ClassBuilder<Text>& b);
};

}  // namespace hd
