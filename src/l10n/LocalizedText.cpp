#include "l10n/LocalizedText.h"

#include "engine/scene/World.h"
#include "engine/ui/Text.h"
#include "l10n/Texts.h"

namespace game {

void LocalizedText::Describe(hd::ClassBuilder<LocalizedText>& b) {
    b.Field("id", &LocalizedText::id).Method("SetId", &LocalizedText::SetId);
}

void LocalizedText::OnCreate() { Refresh(); }

void LocalizedText::SetId(const std::string& newId) {
    id = newId;
    Refresh();
}

void LocalizedText::Refresh() {
    auto* label = Owner().GetComponent<hd::Text>();
    if (!label) {
        if (!warned_) Log("LocalizedText on " + Owner().Name() + " has no text label");
        warned_ = true;
        return;
    }
    shownLang_ = Language(GetWorld());
    shownId_ = id;
    label->text = Text(GetWorld(), id, shownLang_);
}

void LocalizedText::OnFrame() {
    if (shownId_ != id || Language(GetWorld()) != shownLang_) Refresh();
}

}  // namespace game
