// The pages the game opens exist: each address it hands the browser is a page shipped in
// data/ (the desktop's copy opens as a file, the web build serves it beside the game), and the
// desktop's look-up of a shipped page cannot be led out of the data folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/desktop/LocalPage.h"
#include "tests/Drive.h"
#include "tests/TempDir.h"

namespace kv::test {
namespace {

using Lines = std::vector<std::string>;

TEST(LocalPages, EveryAddressTheGameOpensIsAShippedPage) {
    const std::string data = KVELMO_SOURCE_DIR "/data";
    struct Case {
        const char* what;
        Lines ops;
    } cases[] = {
        {"privacy from the menu", {"call OpenPrivacy"}},
        {"five stars", {"call OpenRate", "call Ohodnotit5", "call RateApp"}},
        {"a word suggested", {"call AddSlovo"}},
    };
    for (const auto& c : cases) {
        Lines script = {"clock 2024-03-15 10:00:00", "set-int firstStart 1", "load 1", "wait 1"};
        script.insert(script.end(), c.ops.begin(), c.ops.end());
        script.push_back("opened");
        DriveResult r = driveFull(script, "", data);
        ASSERT_FALSE(r.out.empty()) << c.what << ": " << r.err;
        const std::string address = r.out.back();
        const std::string url = browserAddress(address, data);
        ASSERT_EQ(url.rfind("file:///", 0), 0u) << c.what << ": " << address;
        const std::string file = (std::filesystem::path(data) / address).string();
        std::ifstream in(file);
        std::string page((std::istreambuf_iterator<char>(in)), {});
        // Both languages on one page: a Czech and an English section.
        EXPECT_NE(page.find("<section id=\"cs\">"), std::string::npos) << file;
        EXPECT_NE(page.find("<section id=\"en\" lang=\"en\">"), std::string::npos) << file;
    }
}

TEST(LocalPages, ShippedPagesResolveInsideTheDataFolderOnly) {
    TempDir dir("pages");
    const std::string data = dir.file("my data é");
    std::filesystem::create_directories(data + "/pages");
    std::ofstream(data + "/pages/privacy.html") << "<p>x</p>";
    std::ofstream(dir.file("secret.html")) << "<p>not ours</p>";
    const std::string root = std::filesystem::canonical(data).string();
    struct Case {
        const char* address;
        std::string want;
    } cases[] = {
        {"pages/privacy.html", "file://" + root + "/pages/privacy.html"},
        {"pages/privacy.html#en", "file://" + root + "/pages/privacy.html#en"},
        {"https://kvelmo.app/", "https://kvelmo.app/"},
        {"mailto:authors@kvelmo.app", "mailto:authors@kvelmo.app"},
        {"pages/none.html", ""},
        {"pages", ""},
        {"../secret.html", ""},
        {"pages/../../secret.html", ""},
        {"/etc/hostname", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        std::string want = c.want;
        // The folder's space and accent go escaped.
        for (auto [from, to] : {std::pair<std::string, std::string>{" ", "%20"}, {"é", "%C3%A9"}})
            for (std::size_t at; (at = want.find(from)) != std::string::npos && want[0] == 'f';)
                want.replace(at, from.size(), to);
        EXPECT_EQ(browserAddress(c.address, data), want) << c.address;
    }
}

}  // namespace
}  // namespace kv::test
