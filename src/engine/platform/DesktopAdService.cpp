/*
 * Stands in when no advertising network is set, so Platform::Ads() still has an object to return.
 */
#include "engine/platform/DesktopAdService.h"

namespace hd {

bool DesktopAdService::IsSupported() const {
    return false;
}
void DesktopAdService::Initialize(const std::string&, bool) {}
bool DesktopAdService::IsReady(const std::string&) const {
    return false;
}
void DesktopAdService::Show(const std::string&) {}

}  // namespace hd
