/*
 * Validates a label's alignment once on creation and turns it into a horizontal anchor, with
 * unknown words falling back to the centre.
 */
#include "engine/ui/Text.h"

namespace hd {

void Text::Describe(ClassBuilder<Text>& b) {
    b.Field("text", &Text::text)
        .Field("size", &Text::size)
        .Field("color", &Text::color)
        .Field("alignment", &Text::alignment);
    b.Method("SetText", &Text::SetText);
}

void Text::OnCreate() {
    if (alignment != "left" && alignment != "center" && alignment != "right")
        Log("Text on " + Owner().Path() + ": unknown alignment \"" + alignment + "\", centred");
}

float Text::AlignmentX() const {
    if (alignment == "left") return 0.0f;
    if (alignment == "right") return 1.0f;
    return 0.5f;
}

size_t Text::CharacterCount() const {
    size_t n = 0;
    // UTF-8 continuation bytes look like 10xxxxxx and are skipped, so the four bytes D0 94 D0 B0
    // count as two characters.
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;  // count every byte that starts a code point
    return n;
}

}  // namespace hd
