// The journal's store: what is found is kept in order, once each; an old save is filled in from
// the gifts its dig position has passed; a stored journal that cannot be read starts empty.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/dialogs/JournalDialog.h"
#include "game/journal/Journal.h"
#include "tests/game/world/WorldTestSupport.h"

namespace {

using Kind = JournalEntry::Kind;
using world_test::WorldTest;

class JournalTest : public WorldTest {};

// The fixture map has a saying at 35 m and a page with its own words at 45 m.
const JournalEntry kSaying{Kind::Saying, "buff_wisdom"};
const JournalEntry kPage{Kind::Page, "Dear diary, it is dark down here."};

TEST(JournalText, EntriesSurviveTheStoredFormAndBrokenTextReadsAsEmpty) {
    const std::vector<JournalEntry> entries = {{Kind::Page, "diary3"},
                                               {Kind::Saying, "buff_wisdom"},
                                               {Kind::Page, "A page, with \"quotes\"\nand 地下."}};
    EXPECT_EQ(journal::decode(journal::encode(entries)), entries);
    EXPECT_EQ(journal::decode(journal::encode({})), std::vector<JournalEntry>{});

    struct Case {
        const char* text;
        std::vector<JournalEntry> expected;
    };
    const Case cases[] = {
        {"", {}},
        {"not json", {}},
        {"{\"page\":\"x\"}", {}},
        // Unreadable entries are left out, the rest kept.
        {"[[\"page\",\"a\"],[\"poem\",\"b\"],[\"saying\"],7,[\"saying\",\"c\"]]",
         {{Kind::Page, "a"}, {Kind::Saying, "c"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(journal::decode(c.text), c.expected);
    }
}

TEST(JournalText, APreviewIsTheFirstLineCutByCharacters) {
    EXPECT_EQ(JournalDialog::preview("short", 26), "short");
    EXPECT_EQ(JournalDialog::preview("first line\nsecond", 26), "first line");
    EXPECT_EQ(JournalDialog::preview("abcdef", 3), "abc…");
    // Cut between characters, never inside one.
    EXPECT_EQ(JournalDialog::preview("地下很黑很黑", 2), "地下…");
}

TEST_F(JournalTest, AnOldSaveIsFilledInFromTheGiftsItHasPassed) {
    struct Case {
        int savedPosition;
        std::vector<JournalEntry> expected;
    };
    const Case cases[] = {
        {0, {}},
        {35, {}},
        {40, {kSaying}},
        {120, {kSaying, kPage}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.savedPosition);
        forgetSingletons();
        JsonManager::getInstance()->loadJson("prop.json", false);
        UserData::getInstance()->setIntByTag("position", c.savedPosition);
        map();
        EXPECT_EQ(journal::entries(), c.expected);
        // Filled in once: the journal is stored now and is not filled in again.
        EXPECT_EQ(UserData::getInstance()->getStringByTag(journal::kUserDataKey, "?"),
                  journal::encode(c.expected));
    }
}

TEST_F(JournalTest, FoundEntriesAreKeptInTheOrderFoundAndOnlyOnce) {
    map();
    EXPECT_TRUE(journal::entries().empty());
    journal::record(kPage);
    journal::record(kSaying);
    journal::record(kPage);
    EXPECT_EQ(journal::entries(), (std::vector<JournalEntry>{kPage, kSaying}));

    // A stored journal wins over what the dig position has passed.
    UserData::getInstance()->setStringByTag(journal::kUserDataKey, journal::encode({kSaying}));
    map().setDigPosition(150.0f);
    EXPECT_EQ(journal::entries(), std::vector<JournalEntry>{kSaying});
}

}  // namespace
