/*
 * Answers where a label's text is anchored horizontally and how many characters it holds. An
 * unknown alignment falls back to the centre, and OnCreate logs it.
 */
#include "engine/ui/TextLabel.h"

namespace hd {

void TextLabel::Describe(ClassBuilder<TextLabel>& b) {
    b.Field("text", &TextLabel::text)
        .Field("size", &TextLabel::size)
        .Field("color", &TextLabel::color)
        .Field("alignment", &TextLabel::alignment);
    b.Method("SetText", &TextLabel::SetText);
}

void TextLabel::OnCreate() {
    if (alignment != "left" && alignment != "center" && alignment != "right")
        Log("TextLabel on " + Owner().Path() + ": unknown alignment \"" + alignment + "\", centred");
}

float TextLabel::AlignmentX() const {
    if (alignment == "left") return 0.0f;
    if (alignment == "right") return 1.0f;
    return 0.5f;
}

size_t TextLabel::CharacterCount() const {
    size_t n = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped: a Latin letter followed by
    // a Cyrillic one takes three bytes and counts as 2.
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;  // count every byte that starts a code point
    return n;
}

}  // namespace hd
