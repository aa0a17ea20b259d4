#pragma once

namespace hd {

// What the browser build asks of its page (src/engine/platform/web/library_helixdrift.js).
namespace web {

// Gives the browser the rest of this frame; returns when the page's next frame is due (or at
// once in a fast run, which does not wait for the display).
// noexcept: the browser build's frame loop is suspended here (asyncify), which works only
// through plain calls, never through the exception-catching path of a call that may throw.
void WaitForNextFrame() noexcept;
// The page's size in CSS pixels and its device pixel ratio.
void PageSize(int& w, int& h, double& pixelRatio);
// Copies the save directory on to IndexedDB (after the one under way, if any).
void PersistSaves();
// The game's end, with its exit status: the page saves and says so.
void Exited(int status) noexcept;
// A fast run (?fast=1): frames as fast as the page can step them, with fixed deltas.
bool FastRun();
// The page is on a touch screen (a phone or tablet): the device to name before the player uses one.
bool TouchScreen();

}  // namespace web
}  // namespace hd
