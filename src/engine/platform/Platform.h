#pragma once
#include <memory>
#include <string>
#include <string_view>

namespace hd {

class AdService;
class Logger;
class WebPageOpener;

// Services of the device the game runs on: the advertising network and the system browser.
// The defaults suit a headless desktop run: no advertising, and web pages are only logged.
class Platform {
public:
    explicit Platform(Logger& log);
    ~Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    AdService& Ads() { return *ads_; }
    // Null puts the desktop service (not supported) back.
    void SetAdService(std::unique_ptr<AdService> service);

    // Null: no browser; requested pages are logged and not opened.
    void SetWebPageOpener(std::unique_ptr<WebPageOpener> opener);
    bool HasWebPageOpener() const { return opener_ != nullptr; }
    // Opens an http:// or https:// address; anything else is logged and refused. False when
    // nothing was opened.
    bool OpenWebPage(std::string_view url);

    // An http:// or https:// address (scheme in any case) with a host part and no spaces or
    // control characters.
    static bool IsWebPageAddress(std::string_view url);

private:
    Logger& log_;
    std::unique_ptr<AdService> ads_;
    std::unique_ptr<WebPageOpener> opener_;
};

}  // namespace hd
