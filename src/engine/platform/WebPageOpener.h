#pragma once
#include <string>

namespace hd {

// Hands a web address to the system's browser. Only ever given addresses that passed
// Platform::IsWebPageAddress.
class WebPageOpener {
public:
    virtual ~WebPageOpener() = default;
    // False when the system refused.
    virtual bool Open(const std::string& url) = 0;
};

}  // namespace hd
