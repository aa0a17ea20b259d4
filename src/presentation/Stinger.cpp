/*
 * Polls GameProcesses each frame until ended is set, then plays the clip chosen by won.
 */
#include "presentation/Stinger.h"

#include "engine/audio/AudioSource.h"
#include "state/GameProcesses.h"

namespace game {

void Stinger::Describe(hd::ClassBuilder<Stinger>& b) {
    b.Field("source", &Stinger::source).Field("victory", &Stinger::victory).Field("defeat", &Stinger::defeat);
}

void Stinger::OnFrame() {
    GameProcesses* gp = GameProcesses::instance.Get();
    if (played_ || !gp || !gp->ended) return;
    // Set before the source check, so a missing source does not retry every frame.
    played_ = true;
    if (source) source->PlayOneShot(gp->won ? victory : defeat);
}

}  // namespace game
