#pragma once
#include <string>

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"

namespace game {

// One binding of the Controls panel: shows the key (or pad button) of its action; pressed, it
// waits for the next key and binds it, or says on the panel's status line why it will not.
class BindButton : public hd::Component {
public:
    int action = 0;                  // hd::Action
    bool pad = false;                // the pad's button rather than the key
    hd::Ref<hd::GameObject> label;   // where the key's name is written
    hd::Ref<hd::GameObject> status;  // the panel's line for refusals and prompts

    void OnFrame() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Listen();

    static void Describe(hd::ClassBuilder<BindButton>& b);

private:
    void SetStatus(const std::string& text);
    bool listening_ = false;
};

}  // namespace game
