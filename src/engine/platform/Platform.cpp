/*
 * Holds the device services behind replaceable pointers and checks each web address before an
 * opener sees it. The advertising pointer is kept non-null by falling back to the desktop service,
 * while a null opener is a valid state that OpenWebPage tests for.
 */
#include "engine/platform/Platform.h"

#include <cctype>

#include "engine/platform/DesktopAdService.h"
#include "engine/platform/WebPageOpener.h"
#include "engine/scene/Log.h"

namespace hd {

Platform::Platform(Logger& log) : log_(log), ads_(std::make_unique<DesktopAdService>()) {}

// Defined here because the header only forward-declares the service types, and unique_ptr needs
// them complete to delete them.
Platform::~Platform() = default;

void Platform::SetAdService(std::unique_ptr<AdService> service) {
    ads_ = service ? std::move(service) : std::make_unique<DesktopAdService>();
}

void Platform::SetWebPageOpener(std::unique_ptr<WebPageOpener> opener) {
    opener_ = std::move(opener);
}

bool Platform::OpenWebPage(std::string_view url) {
    std::string text(url);
    if (!IsWebPageAddress(url)) {
        log_.Write("OpenWebPage: refused \"" + text + "\": not an http or https address");
        return false;
    }
    if (!opener_) {
        log_.Write("OpenWebPage: no browser in this run: " + text);
        return false;
    }
    if (!opener_->Open(text)) {
        log_.Write("OpenWebPage: the system did not open " + text);
        return false;
    }
    return true;
}

bool Platform::IsWebPageAddress(std::string_view url) {
    auto startsWith = [&](std::string_view scheme) {
        if (url.size() < scheme.size()) return false;
        for (size_t i = 0; i < scheme.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
        return true;
    };
    size_t hostStart;
    if (startsWith("https://"))
        hostStart = 8;
    else if (startsWith("http://"))
        hostStart = 7;
    else
        return false;
    if (hostStart >= url.size() || url[hostStart] == '/') return false;
    for (char ch : url) {
        // Unsigned, so UTF-8 bytes of 0x80 and up are not taken for negative values below 0x20.
        auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c == 0x7f) return false;
    }
    return true;
}

}  // namespace hd
