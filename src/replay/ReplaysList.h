#pragma once
#include <string>
#include <vector>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"
#include "replay/ReplayLibrary.h"

namespace game {

class MenuNavigator;
class PanelMethods;

// The menu's list of kept replays: a row per run (level, result, earnings, date), newest first;
// a row's button asks the program to play that run back in the window.
class ReplaysList : public hd::Component {
public:
    // Parts left unset are the children "Open", "Panel", "Panel/Rows", "Panel/Empty", "Panel/Notice",
    // "Focus".
    hd::Ref<hd::GameObject> openButton;  // hidden while the list or one of `hideWhile` is shown
    hd::Ref<hd::GameObject> panel;       // shown by Open, hidden by Close
    hd::Ref<hd::GameObject> rows;        // rows are spawned under it
    hd::Ref<hd::GameObject> empty;       // shown when there is nothing to watch
    // Why the last playback stopped: its children are named after the reasons ("desync", ...).
    hd::Ref<hd::GameObject> notice;
    hd::Ref<hd::GameObject> rowTemplate;
    hd::Ref<hd::GameObject> focusFrame;  // round the focused row or button, for the keys
    float rowHeight = 110;
    int maxRows = 12;
    // Set by the scene's hook: the menu's panels, and its overlays the list is not opened over.
    hd::Ref<PanelMethods> menuPanels;
    std::vector<hd::Ref<hd::GameObject>> hideWhile;
    hd::Ref<MenuNavigator> navigator;  // the menu's keys, set with menuPanels

    // Back from watching: the list is open again, with the reason if it stopped early.
    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;
    void Open();
    void Close();
    void Watch(int index);
    // The row text of a run: level, won or lost, earnings, day and time.
    static std::string RowText(const KeptRun& run);

    static void Describe(hd::ClassBuilder<ReplaysList>& b);

private:
    std::string Dir();
    std::vector<KeptRun> shown_;
};

// One row of the list: a button that watches run `index`.
class ReplayRow : public hd::Component {
public:
    int index = 0;
    hd::Ref<ReplaysList> list;
    void Watch();
    static void Describe(hd::ClassBuilder<ReplayRow>& b);
};

// A scene's hook for the list: spawns the panel template (buttons and list) under its object,
// and gives the list and its button to the menu's keys (the navigator beside `menuPanels`).
class ReplaysMenu : public hd::Component {
public:
    hd::Ref<hd::GameObject> panel;
    hd::Ref<PanelMethods> menuPanels;
    std::vector<hd::Ref<hd::GameObject>> hideWhile;
    void OnCreate() override;
    static void Describe(hd::ClassBuilder<ReplaysMenu>& b);
};

}  // namespace game
