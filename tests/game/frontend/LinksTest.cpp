// The menu's outside links: which addresses reach the device, and the manifest that names them.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <optional>

#include "game/GameManifest.h"
#include "game/frontend/Mainmenu.h"
#include "game/frontend/MainmenuUnoptimized.h"
#include "game/frontend/StoreLinks.h"
#include "tests/game/frontend/MenuFixture.h"

namespace {

// The parameter is the address itself, so each entry of the table below runs through both tests:
// once straight into StoreLinks and once through the menu.
class RefusedLink : public MenuFixture, public ::testing::WithParamInterface<std::string> {};

TEST_P(RefusedLink, IsNotOpenedAndIsNamedInAWarning) {
    const std::string& url = GetParam();
    EXPECT_FALSE(StoreLinks::Open(url));
    EXPECT_TRUE(opened.empty());
    // This has to be an ASSERT, because the next line reads the first warning and would index an
    // empty list if none was logged.
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_NE(Warnings()[0].find("'" + url + "'"), std::string::npos) << Warnings()[0];
}

TEST_P(RefusedLink, IsNotOpenedThroughTheMenuEither) {
    BuildMenu();
    Activate();
    menu->OpenURL(GetParam());
    EXPECT_TRUE(opened.empty());
    // Exactly one warning also means that building and activating the menu logs none, and that
    // OpenURL adds none of its own to the refusal.
    EXPECT_EQ(Warnings().size(), 1u);
}

// The table covers schemes that are not accepted, option-like words, a scheme with nothing after
// it, spaces and control characters, and addresses lacking a scheme or its colon. The last entry
// passes its length of 11 explicitly; built from a plain literal, the string would end at the null
// character after 9 characters and become an ordinary https address.
INSTANTIATE_TEST_SUITE_P(Addresses, RefusedLink,
                         ::testing::Values("javascript:alert(1)", "file:///etc/passwd", "intent://x#Intent;end",
                                           "-help", "--new-window", "https:", "market:", "", "https://a b",
                                           "https://example.com/\nrm -rf /", "https://example.com\t",
                                           " https://example.com", "ftp://example.com", "mailto:a@example.com",
                                           "data:text/html,<b>x</b>", "example.com", "https//example.com",
                                           std::string("https://x\0y", 11)));

class AcceptedLink : public MenuFixture, public ::testing::WithParamInterface<std::string> {};

TEST_P(AcceptedLink, IsOpenedOnce) {
    const std::string& url = GetParam();
    EXPECT_TRUE(StoreLinks::Open(url));
    EXPECT_EQ(opened, std::vector<std::string>{url});
    EXPECT_TRUE(Warnings().empty());
}

// These pin down that the scheme is matched in either letter case, and that query characters such
// as ?, &, = and + pass through untouched.
INSTANTIATE_TEST_SUITE_P(Addresses, AcceptedLink,
                         ::testing::Values("https://sirencity.example.com/privacy", "http://example.com/a?b=c&d=e",
                                           "market://details?id=com.sirencity.police", "HTTPS://EXAMPLE.COM/",
                                           "Market://details?id=x",
                                           "https://play.google.com/store/apps/developer?id=A+B"));

// The four link buttons of both controllers and the manifest address each opens. The presses
// are plain functions: GCC 12 with -fsanitize=vptr miscompiles `(variant->*handler)()` when
// `variant` is a fixture member.
struct LinkButton {
    // Used as the test's name suffix, so it must be unique in the table and hold only characters
    // GoogleTest allows in names.
    const char* name;
    void (*menuPress)(Mainmenu&);
    void (*variantPress)(MainmenuUnoptimized&);
    // A pointer to member names the field without reading the manifest while the table is being
    // built; the test looks the address up when it runs.
    std::string GameManifest::*address;
};

class LinkButtons : public MenuFixture, public ::testing::WithParamInterface<LinkButton> {};

TEST_P(LinkButtons, OpenTheManifestAddress) {
    const LinkButton& b = GetParam();
    const std::string& url = GameManifest::Instance().*b.address;
    BuildMenu();
    BuildVariant();
    Activate();
    b.menuPress(*menu);
    b.variantPress(*variant);
    // One entry comes from each controller. Both exist in the same scene, so a controller that
    // opened nothing or opened twice would change the length of the list.
    EXPECT_EQ(opened, (std::vector<std::string>{url, url}));
    EXPECT_TRUE(Warnings().empty());
    EXPECT_TRUE(timeline.empty());
}

// The lambdas capture nothing, so they convert to the plain function pointers of LinkButton, and
// they hide that the two controllers spell some handlers differently, such as Privacy and privacy.
INSTANTIATE_TEST_SUITE_P(
    Buttons, LinkButtons,
    ::testing::Values(LinkButton{"MoreGame", [](Mainmenu& m) { m.MoreGame(); },
                                 [](MainmenuUnoptimized& v) { v.MoreGame(); }, &GameManifest::moreGamesUrl},
                      LinkButton{"Privacy", [](Mainmenu& m) { m.Privacy(); },
                                 [](MainmenuUnoptimized& v) { v.privacy(); }, &GameManifest::privacyUrl},
                      LinkButton{"RateUs", [](Mainmenu& m) { m.RateUs(); }, [](MainmenuUnoptimized& v) { v.Rate_Us(); },
                                 &GameManifest::rateUsUrl},
                      LinkButton{"AD", [](Mainmenu& m) { m.AD(); }, [](MainmenuUnoptimized& v) { v.AD(); },
                                 &GameManifest::otherGameUrl}),
    [](const auto& info) { return std::string(info.param.name); });

// The addresses must differ from each other, because with two alike a button wired to the wrong
// field would still open the right text.
TEST(ShippedManifest, ReadsCleanlyWithFourDistinctOpenableLinks) {
    std::string error;
    const GameManifest m = GameManifest::Read(GameManifest::DefaultPath(), error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(m.firstScene, "Splash");
    const std::string links[] = {m.moreGamesUrl, m.privacyUrl, m.rateUsUrl, m.otherGameUrl};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(StoreLinks::Accepted(links[i])) << links[i];
        // Starting at i + 1 compares each pair once, six pairs for four links.
        for (size_t j = i + 1; j < 4; ++j) EXPECT_NE(links[i], links[j]);
    }
}

// ---- GameManifest::Read ---------------------------------------------------------------------

struct ManifestCase {
    // Names both the test and its temporary file, so it must be unique and fit for a file name.
    const char* name;
    std::optional<std::string> text;  // nullopt: no file at all
    const char* error;                // a part of the error text after the path, "" for none
    // Compared field by field in the error cases too; {} means that all fields keep their
    // defaults.
    GameManifest expected;
};

// Changes one field of a default manifest, so expected values follow the defaults if those are
// ever changed.
GameManifest With(std::string GameManifest::*field, const char* value) {
    GameManifest m;
    m.*field = value;
    return m;
}

class ManifestRead : public ::testing::TestWithParam<ManifestCase> {};

TEST_P(ManifestRead, ReportsFileAndPlaceAndKeepsTheDefaults) {
    const ManifestCase& c = GetParam();
    // The process id and the case name keep tests running in parallel from sharing a file.
    const std::string path = ::testing::TempDir() + "manifest-" + std::to_string(getpid()) + "-" + c.name + ".json";
    // The stream is a temporary that is destroyed at the end of this statement, which flushes and
    // closes the file before Read opens it.
    if (c.text) std::ofstream(path) << *c.text;
    std::string error;
    const GameManifest m = GameManifest::Read(path, error);
    if (*c.error) {
        // With position 0, rfind can match only at the very start, so this is a prefix test.
        EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    } else {
        EXPECT_EQ(error, "");
    }
    EXPECT_EQ(m.firstScene, c.expected.firstScene);
    EXPECT_EQ(m.moreGamesUrl, c.expected.moreGamesUrl);
    EXPECT_EQ(m.privacyUrl, c.expected.privacyUrl);
    EXPECT_EQ(m.rateUsUrl, c.expected.rateUsUrl);
    EXPECT_EQ(m.otherGameUrl, c.expected.otherGameUrl);
    std::remove(path.c_str());
}

// Every field has its own value, so two fields swapped by the reader would show up.
GameManifest Full() {
    GameManifest m;
    m.firstScene = "Mainmenu";
    m.moreGamesUrl = "https://m.example.com";
    m.privacyUrl = "https://p.example.com";
    m.rateUsUrl = "market://details?id=r";
    m.otherGameUrl = "market://details?id=o";
    return m;
}

// Several cases show that one bad entry does not discard the others: in WrongType the numeric
// privacy is reported while moreGames is still read, and LinksNotAnObject keeps its firstScene.
// Partial shows that absent keys are not an error.
INSTANTIATE_TEST_SUITE_P(
    Files, ManifestRead,
    ::testing::Values(ManifestCase{"Missing", std::nullopt, "cannot be read", {}},
                      ManifestCase{"Malformed", R"({ "links": { "privacy": )", "not valid JSON", {}},
                      ManifestCase{"NotAnObject", R"(["https://x"])", "expected an object", {}},
                      ManifestCase{"WrongType",
                                   R"({ "links": { "privacy": 3, "moreGames": "https://m.example.com" } })",
                                   "/links/privacy", With(&GameManifest::moreGamesUrl, "https://m.example.com")},
                      ManifestCase{"EmptyAddress", R"({ "links": { "rateUs": "" } })", "/links/rateUs", {}},
                      ManifestCase{"LinksNotAnObject", R"({ "firstScene": "Mainmenu", "links": "x" })", "/links",
                                   With(&GameManifest::firstScene, "Mainmenu")},
                      ManifestCase{"SceneWrongType", R"({ "firstScene": 5 })", "/firstScene", {}},
                      ManifestCase{"Partial", R"({ "links": { "otherGame": "market://details?id=o" } })", "",
                                   With(&GameManifest::otherGameUrl, "market://details?id=o")},
                      ManifestCase{"Good",
                                   R"({ "firstScene": "Mainmenu", "links": { "moreGames": "https://m.example.com",
                          "privacy": "https://p.example.com", "rateUs": "market://details?id=r",
                          "otherGame": "market://details?id=o" } })",
                                   "", Full()}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
