#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/FontFallback.h"
#include "game/base/RapidEventManager.h"
#include "game/base/TypedEvents.h"
#include "game/data/FallbackFonts.h"
#include "game/data/I18N.h"
#include "tests/game/data/DataTestSupport.h"
#include "tests/game/ui/TextTestSupport.h"

namespace {

TEST(FallbackFontsTest, ThePlayersOwnEastAsianFaceLeadsAndEveryFaceIsTriedOnce) {
    struct Case {
        const char* language;
        std::vector<std::string> chain;
    };
    const std::string zh = "fonts/fallback_zh.otf", tc = "fonts/fallback_tc.otf",
                      ja = "fonts/fallback_ja.otf", ko = "fonts/fallback_ko.otf",
                      thai = "fonts/fallback_thai.ttf";
    // The common order is Thai, zh, tc, ja, ko. A language with its own East Asian face moves that
    // face to the front and leaves the rest in order, so "ko" gives ko, thai, zh, tc, ja.
    const std::vector<Case> cases = {
        {"en", {thai, zh, tc, ja, ko}}, {"th", {thai, zh, tc, ja, ko}}, {"zh", {zh, thai, tc, ja, ko}},
        {"tc", {tc, thai, zh, ja, ko}}, {"ja", {ja, thai, zh, tc, ko}}, {"ko", {ko, thai, zh, tc, ja}},
        {"", {thai, zh, tc, ja, ko}},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(FallbackFonts::shippedChain(testCase.language), testCase.chain) << testCase.language;
    }
}

class FallbackFontsChainTest : public text_test::TextTest {
protected:
    void TearDown() override {
        // The chain is set engine-wide and would otherwise carry paths of this test's files into
        // later tests.
        engine::setFontFallbackChain({});
        TextTest::TearDown();
    }
    // A shipped face in the test's resources; the bytes do not matter to the chain.
    std::string ship(const std::string& name) {
        data_test::writeBytes(resources() / name, "font");
        return (resources() / name).generic_string();
    }
};

TEST_F(FallbackFontsChainTest, ShippedFacesGoFirstMissingOnesAreLoggedOnceAndTheSystemsFollow) {
    files().setSearchPaths({});
    const std::string ja = ship("fonts/fallback_ja.otf");
    const std::string thai = ship("fonts/fallback_thai.ttf");
    // Starts before the chain is applied, because that is when missing faces are reported.
    data_test::LogCapture log;

    FallbackFonts::applyFor("ja");

    const std::vector<std::string> chain = engine::fontFallbackChain();
    // Guards the indexing and the begin() + 2 below, which need both shipped faces to be present.
    ASSERT_GE(chain.size(), 2u);
    EXPECT_EQ(chain[0], ja);
    EXPECT_EQ(chain[1], thai);
    const std::vector<std::string>& system = engine::systemFallbackFonts();
    EXPECT_EQ(std::vector<std::string>(chain.begin() + 2, chain.end()), system);
    for (const char* missing : {"fallback_zh.otf", "fallback_tc.otf", "fallback_ko.otf"}) {
        EXPECT_TRUE(log.contains(missing)) << missing;
    }
    // Laying out texts afterwards looks nothing up again.
    log.take();
    engine::fontFallbackChain();
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(FallbackFontsChainTest, AChangeOfLanguageSwitchesTheFacesBeforeTheTextsHearOfIt) {
    const std::string zh = ship("fonts/fallback_zh.otf");
    const std::string ko = ship("fonts/fallback_ko.otf");
    storeLanguageChoice("zh");
    I18N* i18n = I18N::getInstance();
    EXPECT_EQ(engine::fontFallbackChain().front(), zh);

    std::string leadingWhenAnnounced;
    RapidEventManager::getInstance()->addEventListener(
        events::kLanguageChange.name, RapidEventListener::create(this, [&](RapidEvent*) {
            // Read inside the listener, since a check after setLanguageType() returns could not
            // tell whether the faces changed before or after the announcement.
            leadingWhenAnnounced = engine::fontFallbackChain().front();
        }));
    i18n->setLanguageType("ko");
    // The callback writes to a local variable, so it must leave the bus before the test ends.
    RapidEventManager::getInstance()->removeAllEventListenersByOwner(this);
    EXPECT_EQ(leadingWhenAnnounced, ko);
}

}  // namespace
