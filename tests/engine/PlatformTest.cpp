/*
 * Checks which addresses a Platform accepts as web pages and what it does with its ad service and
 * page opener in place, absent or cleared. The address rule is tried on its own; the fixture's
 * tests then go through the world's Platform, where OpenWebPage either hands the address to the
 * opener or returns false and logs why.
 */
#include <memory>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "engine/platform/AdService.h"
#include "engine/platform/Platform.h"
#include "engine/platform/WebPageOpener.h"

using hd::Platform;

namespace {
class RecordingOpener : public hd::WebPageOpener {
public:
    // Keeps a reference to the test's list because the opener itself moves into the platform; the
    // list must outlive the calls to Open.
    explicit RecordingOpener(std::vector<std::string>& opened) : opened_(opened) {}
    bool Open(const std::string& url) override {
        opened_.push_back(url);
        return true;
    }

private:
    std::vector<std::string>& opened_;
};
}  // namespace

TEST(PlatformAddress, OnlyHttpAndHttpsPagesWithAHost) {
    struct Case {
        const char* url;
        bool ok;
    };
    // The scheme matches in either case, a host must follow the slashes at once, and a space or
    // line break rejects the address, even at the front, so nothing is trimmed first.
    const Case cases[] = {
        {"https://vk.com/helixdrift", true},
        {"http://example.org", true},
        {"HTTPS://Example.org/Page?x=1", true},
        {"", false},
        {"https://", false},
        {"https:///etc/passwd", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org", false},
        {"vk.com/helixdrift", false},
        {" https://example.org", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n--new-window", false},
        {"httpsx://example.org", false},
    };
    for (const Case& c : cases) EXPECT_EQ(Platform::IsWebPageAddress(c.url), c.ok) << '"' << c.url << '"';
}

class PlatformTest : public TestWorld {};

TEST_F(PlatformTest, DefaultsAdvertiseNothingAndOpenNoBrowser) {
    Platform& p = world->GetPlatform();
    EXPECT_FALSE(p.Ads().IsSupported());
    EXPECT_FALSE(p.Ads().IsReady("video"));
    EXPECT_FALSE(p.HasWebPageOpener());
    // The address is a valid one, so false here comes from the missing opener.
    EXPECT_FALSE(p.OpenWebPage("https://example.org"));
    EXPECT_TRUE(Logged("OpenWebPage: no browser in this run: https://example.org"));
}

TEST_F(PlatformTest, OpenerReceivesOnlyWebAddresses) {
    std::vector<std::string> opened;
    world->GetPlatform().SetWebPageOpener(std::make_unique<RecordingOpener>(opened));
    EXPECT_TRUE(world->GetPlatform().OpenWebPage("https://example.org/x"));
    EXPECT_FALSE(world->GetPlatform().OpenWebPage("file:///etc/passwd"));
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/x"});
    EXPECT_TRUE(Logged("OpenWebPage: refused \"file:///etc/passwd\": not an http or https address"));
}

TEST_F(PlatformTest, ClearingTheAdServiceRestoresTheDesktopOne) {
    class Supported : public hd::AdService {
    public:
        bool IsSupported() const override { return true; }
        void Initialize(const std::string&, bool) override {}
        bool IsReady(const std::string&) const override { return true; }
        void Show(const std::string&) override {}
    };
    world->GetPlatform().SetAdService(std::make_unique<Supported>());
    EXPECT_TRUE(world->GetPlatform().Ads().IsSupported());
    // Null does not leave the platform without a service: Ads() still returns one, which supports
    // nothing.
    world->GetPlatform().SetAdService(nullptr);
    EXPECT_FALSE(world->GetPlatform().Ads().IsSupported());
}
