/*
 * Shows the kept runs in the menu and passes the chosen one to the program through the static
 * fields of Playback. ReplaysMenu spawns the panel and connects it to the menu's navigator. Open
 * fills shown_ and spawns one row per entry; a row keeps its index into shown_ and hands it to
 * Watch, which stores the request. After playback OnStart reads the same fields to reopen the list
 * at that run.
 */
#include "replay/ReplaysList.h"

#include <filesystem>

#include "engine/scene/World.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "menu/MenuNavigator.h"
#include "replay/Playback.h"
#include "ui/PanelMethods.h"

namespace game {

void ReplaysList::Describe(hd::ClassBuilder<ReplaysList>& b) {
    b.Field("panel", &ReplaysList::panel)
        .Field("rows", &ReplaysList::rows)
        .Field("empty", &ReplaysList::empty)
        .Field("notice", &ReplaysList::notice)
        .Field("rowTemplate", &ReplaysList::rowTemplate)
        .Field("rowHeight", &ReplaysList::rowHeight)
        .Field("maxRows", &ReplaysList::maxRows)
        .Field("openButton", &ReplaysList::openButton)
        .Field("focusFrame", &ReplaysList::focusFrame)
        .Method("Open", &ReplaysList::Open)
        .Method("Close", &ReplaysList::Close)
        .Method("Watch", &ReplaysList::Watch);
}

std::string ReplaysList::Dir() {
    const std::string& db = Store().Path();
    // The directory beside the settings file, which has to be the one ReplaySession records into.
    // A store without a path gives an empty string, and Open then lists nothing.
    return db.empty() ? std::string() : (std::filesystem::path(db).parent_path() / "replays").string();
}

std::string ReplaysList::RowText(const KeptRun& run) {
    // Words-free, so it reads the same in every language: "12   +340   24.12 14:27".
    std::string when = run.when;
    // The stamp is YYYYMMDDTHHMMSSZ: the day is at 6, the month at 4, the hour at 9 and the
    // minutes at 11, so 13 characters are enough. Other text is shown unchanged, and the time
    // stays in UTC.
    if (when.size() >= 13 && when[8] == 'T')
        when =
            when.substr(6, 2) + "." + when.substr(4, 2) + "  " + when.substr(9, 2) + ":" + when.substr(11, 2);
    return std::to_string(run.level) + "     " + (run.won ? "+" : "") + std::to_string(run.earned) + "     " +
           when;
}

void ReplaysList::OnCreate() {
    // Found by name, so that a scene can take the panel with a bare "extends".
    auto find = [this](hd::Ref<hd::GameObject>& ref, const char* path) {
        if (!ref) ref = Owner().FindChild(path);
    };
    find(openButton, "Open");
    find(panel, "Panel");
    find(rows, "Panel/Rows");
    find(empty, "Panel/Empty");
    find(notice, "Panel/Notice");
    find(focusFrame, "Focus");
}

void ReplaysList::OnStart() {
    if (!Playback::returned) return;
    // Playback's fields outlive the scene, so the flag is cleared here; otherwise each later visit
    // to the menu would open the list again.
    Playback::returned = false;
    // Back where the player was when they chose the run, not on the menu's first panel.
    if (menuPanels && Playback::menuPanel >= 0) menuPanels->GoRight(Playback::menuPanel);
    Playback::menuPanel = -1;
    // Has to come before the search below, which needs shown_ and the spawned rows.
    Open();
    // The keys find the row the player chose, if its run is still kept.
    for (size_t i = 0; i < shown_.size() && navigator && rows; ++i)
        if (shown_[i].session == Playback::watchedSession && shown_[i].startFrame == Playback::watchedStart &&
            i < rows->transform.Children().size())
            navigator->FocusWhenShown(*rows->transform.Children()[i]);
    if (!notice || Playback::notice.empty()) return;
    // "replay.desync" gives "desync", the name of the child to show. Without a dot, npos + 1 wraps
    // to 0 and the whole text is used.
    const std::string reason = Playback::notice.substr(Playback::notice.find('.') + 1);
    notice->SetActive(true);
    for (hd::GameObject* child : notice->transform.Children()) child->SetActive(child->Name() == reason);
}

void ReplaysList::OnFrame() {
    // Read once per frame, so on the frame that asks for Close the list still counts as open, and
    // the open button returns on a later frame.
    const bool open = panel && panel->ActiveSelf();
    // Esc goes back from the list; after every behaviour's frame, so the menu's own Esc still
    // sees the list over it and leaves its panels alone.
    if (open && Input().pauseRequest) Invoke("Close", 0);
    if (!openButton) return;
    bool show = !open;
    for (const auto& o : hideWhile)
        if (o && o->ActiveInHierarchy()) show = false;
    // Switched only on a change, not set anew every frame.
    if (openButton->ActiveSelf() != show) openButton->SetActive(show);
}

void ReplaysList::Open() {
    for (const auto& o : hideWhile)
        if (o && o->ActiveInHierarchy()) return;  // no list over the menu's questions
    if (panel) panel->SetActive(true);
    // Old rows hold indexes into the previous shown_, so they go before it is refilled.
    if (rows)
        for (hd::GameObject* child : rows->transform.Children()) Destroy(child);
    shown_.clear();
    const std::string dir = Dir();
    if (!dir.empty()) shown_ = ReplayLibrary(dir).Runs(Playback::activeSession);
    // Runs come newest first, so cutting the end drops the oldest ones.
    if (static_cast<int>(shown_.size()) > maxRows) shown_.resize(static_cast<size_t>(maxRows));
    if (empty) empty->SetActive(shown_.empty());
    if (!rows || !rowTemplate) return;
    for (size_t i = 0; i < shown_.size(); ++i) {
        hd::GameObject* row = Spawn(rowTemplate, {}, 0, rows.Get());
        if (!row) continue;
        // Places the row's anchor at the middle of its slot: with a height of 110, row 0 sits at
        // -55 and row 1 at -165.
        if (auto* rt = row->GetComponent<hd::RectTransform>())
            rt->anchoredPosition.y = -rowHeight * (static_cast<float>(i) + 0.5f);
        // Without these two values the row's button could not tell which run it stands for or whom
        // to ask.
        if (auto* r = row->GetComponent<ReplayRow>()) {
            r->index = static_cast<int>(i);
            r->list = this;
        }
        if (auto* label = row->GetComponentInChildren<hd::Text>()) {
            label->SetText(RowText(shown_[i]));
            // Won runs in the interface colour, lost ones warm.
            if (!shown_[i].won) label->color = hd::Rgba{1, 0.62f, 0.35f, 1};
        }
    }
}

void ReplaysList::Close() {
    if (panel) panel->SetActive(false);
    if (notice) notice->SetActive(false);
    // The reason is shown for one visit only; opening the list again by its button brings no old
    // notice back.
    Playback::notice.clear();
}

void ReplaysList::Watch(int index) {
    // Rows pass their index back from the scene, so it is checked against the current list.
    if (index < 0 || static_cast<size_t>(index) >= shown_.size()) return;
    const KeptRun& run = shown_[static_cast<size_t>(index)];
    Log("replay: watching level " + std::to_string(run.level) + " of " + run.session);
    // Keeps the bare file name, because OnStart compares it with shown_, whose entries hold bare
    // names too. Only the request's copy below gets the full path.
    Playback::watchedSession = run.session;
    Playback::watchedStart = run.startFrame;
    KeptRun r = run;
    r.session = (std::filesystem::path(Dir()) / run.session).string();
    Playback::request = r;
    // Stays -1 if no panel is active, and OnStart then leaves the menu on its own panel. Otherwise
    // the first active one is remembered.
    Playback::menuPanel = -1;
    if (menuPanels)
        for (size_t i = 0; i < menuPanels->panels.size(); ++i)
            if (menuPanels->panels[i] && menuPanels->panels[i]->ActiveSelf()) {
                Playback::menuPanel = static_cast<int>(i);
                break;
            }
}

void ReplayRow::Describe(hd::ClassBuilder<ReplayRow>& b) {
    b.Field("index", &ReplayRow::index).Method("Watch", &ReplayRow::Watch);
}

void ReplayRow::Watch() {
    if (list) list->Watch(index);
}

void ReplaysMenu::Describe(hd::ClassBuilder<ReplaysMenu>& b) {
    b.Field("panel", &ReplaysMenu::panel)
        .Field("menuPanels", &ReplaysMenu::menuPanels)
        .Field("hideWhile", &ReplaysMenu::hideWhile);
}

void ReplaysMenu::OnCreate() {
    hd::GameObject* spawned = panel ? Spawn(panel, {}, 0, &Owner()) : nullptr;
    auto* list = spawned ? spawned->GetComponent<ReplaysList>() : nullptr;
    if (!list) return;
    // Handed over before the navigator is looked up, so that without one the list still returns to
    // the right panel and keeps off the menu's overlays.
    list->menuPanels = menuPanels;
    list->hideWhile = hideWhile;
    auto* nav = menuPanels ? menuPanels->Owner().GetComponent<MenuNavigator>() : nullptr;
    if (!nav) return;
    list->navigator = nav;
    // The panel and button may be references the list looks up by name in its own OnCreate; one
    // still unset here is not given to the navigator.
    if (list->panel) nav->AddOverlay(*list->panel, list->focusFrame.Get());
    if (list->openButton) nav->AddControl(*list->openButton);
}

}  // namespace game
