#pragma once
#include "engine/platform/AdService.h"

namespace hd {

// Desktop builds carry no advertising network: nothing is supported, ready or shown.
class DesktopAdService : public AdService {
public:
    bool IsSupported() const override;
    void Initialize(const std::string& gameId, bool testMode) override;
    bool IsReady(const std::string& placement) const override;
    void Show(const std::string& placement) override;
};

}  // namespace hd
