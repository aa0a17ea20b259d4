/*
 * Keeps the single KeyCapture that Get returns, built on first use.
 */
#include "engine/input/KeyCapture.h"

namespace hd {

KeyCapture& KeyCapture::Get() {
    static KeyCapture capture;
    return capture;
}

}  // namespace hd
