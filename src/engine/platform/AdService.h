#pragma once
#include <string>

namespace hd {

// A video advertising network. The game asks before it shows anything; a service that is not
// supported on the device is never initialised.
class AdService {
public:
    virtual ~AdService() = default;
    virtual bool IsSupported() const = 0;
    virtual void Initialize(const std::string& gameId, bool testMode) = 0;
    virtual bool IsReady(const std::string& placement) const = 0;
    virtual void Show(const std::string& placement) = 0;
};

}  // namespace hd
