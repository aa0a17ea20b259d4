/*
 * Shows and hides two notices by asking the settings store about its state on every frame. One is
 * up for as long as saving fails; the other names a damaged save that was set aside, and goes away
 * after keptSeconds.
 */
#include "ui/SaveNotice.h"

#include <filesystem>

#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Text.h"
#include "l10n/Texts.h"

namespace game {

void SaveNotice::Describe(hd::ClassBuilder<SaveNotice>& b) {
    b.Field("box", &SaveNotice::box);
    b.Field("kept", &SaveNotice::kept);
    b.Field("keptSeconds", &SaveNotice::keptSeconds);
}

void SaveNotice::OnStart() {
    if (!box) box = Owner().FindChild("Box");  // a scene takes the notice with a bare "extends"
    if (!kept) kept = Owner().FindChild("Kept");
    // Runs one update at once, so both notices match the store from the start.
    OnFrame();
}

void SaveNotice::OnFrame() {
    if (box) {
        const bool failing = !Store().SaveError().empty();
        // Acting on a change alone logs a run of failures once, not on every frame.
        if (box->ActiveSelf() != failing) {
            box->SetActive(failing);
            if (failing) Log("notice: saving fails (" + Store().SaveError() + ")");
        }
    }
    if (!kept) return;
    const std::string& file = Store().KeptAside();
    const bool show = !file.empty() && keptShown_ < keptSeconds;
    if (show) {
        if (!kept->ActiveSelf()) Log("notice: the damaged save was kept as " + file);
        // Follows a change of language while it is up.
        const std::string lang = Language(GetWorld());
        // The text is rebuilt just when the notice comes up or the language differs from the one
        // last used.
        if (!kept->ActiveSelf() || lang != keptLang_) {
            keptLang_ = lang;
            const std::string name = std::filesystem::path(file).filename().string();
            if (hd::GameObject* label = kept->FindChild("Label"))
                if (auto* t = label->GetComponent<hd::Text>())
                    t->SetText(FormatText(Text(GetWorld(), "notice.save_kept", lang), {name}));
        }
        // Unscaled time keeps the countdown going while the game is paused.
        keptShown_ += Time().unscaledDelta;
        // Said once a run: the next scene's notice starts where this one stopped.
        if (keptShown_ >= keptSeconds) Store().ClearKeptAside();
    }
    // The value of show was settled before the time was added, so the notice goes down one frame
    // after the limit is reached.
    if (kept->ActiveSelf() != show) kept->SetActive(show);
}

}  // namespace game
