/*
 * Checks how the game settles on a language and which texts follow from it. A locale name is cut
 * down to its language part, the environment variables are ranked, and I18N combines the stored
 * choice, the device's language and an answer of the platform into one supported code. The other
 * tests look up texts by key and change the language while a listener watches. I18N is a
 * singleton, so a test that switches the stored choice or locale destroys it, and the next access
 * builds it from the new values.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/base/RapidEventManager.h"
#include "game/base/TypedEvents.h"
#include "game/data/DeviceLanguage.h"
#include "game/data/I18N.h"
#include "game/data/UserData.h"
#include "tests/game/ui/TextTestSupport.h"

namespace {

using text_test::LocaleGuard;
using text_test::TextTest;

TEST(DeviceLanguageTest, TheLanguagePartOfALocaleName) {
    struct Case {
        const char* locale;
        const char* code;
    };
    // The code ends at the first underscore, hyphen, dot or at sign, and is made lower case:
    // "EN_gb" gives "en". Names without a real language, such as "C", "POSIX" or "_US", give "en".
    // Codes are not limited here to the languages the game supports: "sr" and "fil" pass through.
    const std::vector<Case> cases = {
        {"fr_FR.UTF-8", "fr"}, {"zh_TW.UTF-8", "zh"}, {"pt_BR", "pt"},      {"de", "de"},
        {"EN_gb", "en"},       {"zh-Hant", "zh"},     {"ru_RU@euro", "ru"}, {"sr@latin", "sr"},
        {"C", "en"},           {"POSIX", "en"},       {"C.UTF-8", "en"},    {"", "en"},
        {"_US", "en"},         {"fil_PH", "fil"},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(device_language::fromLocale(testCase.locale), testCase.code) << testCase.locale;
    }
}

TEST(DeviceLanguageTest, MessagesLocalePrecedenceOfTheCLibrary) {
    struct Case {
        // Null leaves the variable unset, while an empty string sets it to nothing. Both must
        // count as not given, as the second and third rows show.
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* code;
    };
    const std::vector<Case> cases = {
        {"ja_JP", "ko_KR", "de_DE", "ja"},
        {"", "ko_KR", "de_DE", "ko"},
        {nullptr, nullptr, "de_DE", "de"},
        {nullptr, nullptr, nullptr, "en"},
    };
    LocaleGuard guard;
    for (const auto& testCase : cases) {
        // A null column does not touch its variable, so values set by an earlier row must be gone
        // before this one sets its own.
        guard.use("");
        if (testCase.lcAll) ::setenv("LC_ALL", testCase.lcAll, 1);
        if (testCase.lcMessages) ::setenv("LC_MESSAGES", testCase.lcMessages, 1);
        if (testCase.lang) ::setenv("LANG", testCase.lang, 1);
        EXPECT_EQ(device_language::current(), testCase.code) << testCase.code;
    }
}

class I18NTest : public TextTest {};

TEST_F(I18NTest, LanguageIsTheStoredChoiceElseTheDevicesWithCorrections) {
    struct Case {
        const char* name;
        // Empty means that the player has not chosen a language.
        const char* stored;
        const char* locale;
        const char* traditionalAnswer;  // what the platform says to "isTraditionalChinese"
        const char* language;
        // The platform is asked only when the device's language is Chinese and no choice is
        // stored.
        bool asksPlatform;
    };
    // In the second row "zh_TW.UTF-8" gives zh, the platform answers "true", and the result is tc;
    // any other answer leaves zh. The old code "in" becomes "id" whether it comes from the device
    // or from the store, and a code outside the list ends as "en".
    const std::vector<Case> cases = {
        {"supported device language", "", "fr_FR.UTF-8", "", "fr", false},
        {"traditional Chinese device", "", "zh_TW.UTF-8", "true", "tc", true},
        {"simplified Chinese device", "", "zh_CN.UTF-8", "false", "zh", true},
        {"only exactly \"true\" means traditional", "", "zh_HK.UTF-8", "TRUE", "zh", true},
        {"platform without an answer", "", "zh_TW.UTF-8", "", "zh", true},
        {"old code of Indonesian", "", "in_ID.UTF-8", "", "id", false},
        {"unsupported device language", "", "nl_NL.UTF-8", "", "en", false},
        {"no locale at all", "", "", "", "en", false},
        {"stored choice wins", "ru", "zh_TW.UTF-8", "true", "ru", false},
        {"stored code outside the list reads as English", "xx", "fr_FR.UTF-8", "", "en", false},
        {"stored old code of Indonesian", "in", "fr_FR.UTF-8", "", "id", false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // The old instance goes first. Choice, locale and platform answer must all be in place
        // before getInstance() below builds the next one from them.
        I18N::destroyInstance();
        storeLanguageChoice(testCase.stored);
        locale.use(testCase.locale);
        std::vector<std::string> asked;
        sdk::setBackend([&](const std::string& command, const std::string& argument) {
            // Every command is recorded with its argument, so the comparison below also fails on a
            // question that was not expected.
            asked.push_back(command + "(" + argument + ")");
            return command == "isTraditionalChinese" ? std::string(testCase.traditionalAnswer)
                                                     : std::string();
        });

        EXPECT_EQ(I18N::getInstance()->getLanguageType(), testCase.language);
        EXPECT_EQ(asked, testCase.asksPlatform ? std::vector<std::string>{"isTraditionalChinese()"}
                                               : std::vector<std::string>{});
        // The device's language is used, never stored: only the player's own choice is.
        EXPECT_EQ(storedLanguageChoice(), testCase.stored);
    }
}

TEST_F(I18NTest, SupportsFourteenLanguagesInAFixedOrder) {
    const std::vector<std::string> expected = {"zh", "en", "fr", "de", "es", "ru", "ko",
                                               "ja", "pt", "tc", "vi", "th", "id", "ms"};
    EXPECT_EQ(I18N::getInstance()->getSupportLangs(), expected);
}

TEST_F(I18NTest, TextsOfTheCurrentLanguageAndKeysForWhatIsMissing) {
    struct Case {
        const char* language;
        const char* key;
        const char* text;
    };
    // A key without a text in the current language comes back as it is. Placeholders such as %d
    // are returned unfilled; putting in the number is left to the caller.
    const std::vector<Case> cases = {
        {"en", "dig", "Dig"},
        {"fr", "dig", "Creuser"},
        {"tc", "dig", "挖掘"},
        {"fr", "coins %d", "%d pièces"},
        {"en", "no such key", "no such key"},
        {"fr", "only in english", "only in english"},
        {"xx", "dig", "Dig"},  // a language not shipped reads as English
        {"en", "not an entry", "not an entry"},
        {"en", "", ""},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(std::string(testCase.language) + " " + testCase.key);
        I18N::destroyInstance();
        storeLanguageChoice(testCase.language);
        EXPECT_EQ(I18N::getString(testCase.key), testCase.text);
    }
}

TEST_F(I18NTest, WithoutATableEveryKeyIsItsOwnText) {
    // Done before the first lookup of the test, because a table that is already loaded would not
    // be read again.
    files().setSearchPaths({});
    for (const char* key : {"dig", "coins %d", ""}) EXPECT_EQ(I18N::getString(key), key);
}

TEST_F(I18NTest, AnUpdatedTableInTheWritableFolderWins) {
    // Has to be written before the first lookup, which loads the table. The shipped text for the
    // same key is "Dig", so the answer tells which copy was read.
    data_test::writeBytes(writable() / I18N::kFileName, R"json({"dig": {"en": "Dig (updated)"}})json");
    EXPECT_EQ(I18N::getString("dig"), "Dig (updated)");
}

TEST_F(I18NTest, ChangingTheLanguageStoresItThenAnnouncesItOnce) {
    I18N* i18n = I18N::getInstance();
    // The change below has to be a real one, from "en" to "fr".
    ASSERT_EQ(i18n->getLanguageType(), "en");
    // Each entry joins the stored choice and a looked-up text as they are during the event. Had
    // the event come before the saving, the first half would not yet be "fr".
    std::vector<std::string> seenAtAnnouncement;
    // Only its address matters: it identifies the listener when it is removed at the end.
    const int owner = 0;
    RapidEventManager::getInstance()->addEventListener(
        events::kLanguageChange.name, RapidEventListener::create(&owner, [&](RapidEvent*) {
            seenAtAnnouncement.push_back(storedLanguageChoice() + "/" + I18N::getString("dig"));
        }));

    i18n->setLanguageType("fr");

    EXPECT_EQ(seenAtAnnouncement, std::vector<std::string>{"fr/Creuser"});
    EXPECT_EQ(i18n->getLanguageType(), "fr");
    // The next start takes the choice from the user data.
    I18N::destroyInstance();
    EXPECT_EQ(I18N::getInstance()->getLanguageType(), "fr");
    // The listener refers to a local vector, and the event manager outlives this test, so it must
    // be removed before the function returns.
    RapidEventManager::getInstance()->removeAllEventListenersByOwner(&owner);
}

}  // namespace
