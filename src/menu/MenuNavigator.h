#pragma once
#include <vector>

#include "engine/input/InputFrame.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace game {

class PanelMethods;

// Keyboard and pad use of a scene's panels (the menu's, the level's pause, defeat and victory):
// arrows or the d-pad move the focus to the nearest control in that direction (on a slider, left
// and right move its value), Tab and Shift+Tab step through the controls in order, Enter or A
// presses, Esc or B goes back. A panel coming on top puts the focus on its main action, shown at
// once to a player on the keys or a pad. The developer chord opens the developer panel.
class MenuNavigator : public hd::Component {
public:
    hd::Ref<PanelMethods> panels;
    // Per panel: the panel Esc goes back to; -1 none (the main panel), -2 an overlay that Esc closes.
    std::vector<int> backTo;
    // Per panel: the control focused when the panel comes on top (none: nothing until a key).
    std::vector<hd::Ref<hd::GameObject>> mainAction;
    hd::Ref<hd::GameObject> focusFrame;  // drawn around the focused control
    int developerPanel = -1;
    hd::Ref<hd::GameObject> developerButton;  // shown only in developer mode

    // Developer mode (--dev): the developer button is shown and the chord opens the panel. Set
    // by the program at start.
    static inline bool developer = false;

    void OnStart() override;
    void OnFrame() override;

    // The panel on top: the last shown one of the list (overlays are listed last), or -1.
    int TopPanel() const;
    // The controls of the top panel, in hierarchy order.
    std::vector<hd::GameObject*> Controls() const;
    hd::GameObject* Focused() const { return focused_.Get(); }
    void Navigate(hd::NavKey key);
    void Back();
    // A list drawn over the panels (the replays): while `panel` is shown, the keys work its
    // controls only, with `frame` drawn round the focused one (the panels' frame would lie under
    // it); the focus starts on its first control and goes back where it was when it closes. Its
    // own behaviour takes its Esc.
    void AddOverlay(hd::GameObject& panel, hd::GameObject* frame);
    // A control outside the panels (the replays button in a corner): reachable from every panel
    // while it is shown, after the panel's own controls.
    void AddControl(hd::GameObject& control);
    // The next overlay to come up starts on `control` (one of its controls) instead of its first.
    void FocusWhenShown(hd::GameObject& control) { pendingFocus_ = &control; }

    static void Describe(hd::ClassBuilder<MenuNavigator>& b);

private:
    void Move(hd::GameObject* to);
    void Activate(hd::GameObject& obj);
    // Another element above the control would take a click at its centre.
    bool Covered(const hd::GameObject& obj) const;
    void PlaceFrame();
    void FollowTopPanel();
    // The overlay shown over the panels, or -1.
    int TopOverlay() const;
    hd::GameObject* Frame() const;
    std::vector<hd::Ref<hd::GameObject>> overlays_;
    std::vector<hd::Ref<hd::GameObject>> overlayFrames_;
    std::vector<hd::Ref<hd::GameObject>> extraControls_;
    hd::Ref<hd::GameObject> beforeOverlay_;  // the focus when the overlay came up
    hd::Ref<hd::GameObject> pendingFocus_;
    int shownOverlay_ = -1;
    hd::Ref<hd::GameObject> focused_;
    int shownTop_ = -2;      // the top panel of the last frame
    bool keyboard_ = false;  // the frame shows once a key was used, until the pointer is
};

}  // namespace game
