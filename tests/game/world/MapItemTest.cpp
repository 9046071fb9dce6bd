/*
 * Checks how one map entry, a text with fields split by "|", becomes an item with a count, how
 * expand() turns it into spaced copies, and which positions an item covers. The tests work on
 * plain values, so they need no map or host, just a log capture for malformed entries.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/world/MapItem.h"
#include "tests/support/LogCapture.h"

namespace {

TEST(MapItemEntryTest, FieldsAreReadByPlaceWithAtoiIntegers) {
    struct Case {
        const char* entry;
        int position, length, hardness, tipShow, count;
        const char* name;
        const char* layer;
        const char* image;
        const char* param;
    };
    // The order of the fields is position, length, name, hardness, tip-show position, layer,
    // image, two unread ones, parameter and count.
    const std::vector<Case> cases = {
        {"0|20|soil|10|5|background|soil.png|x|y|p|5", 0, 20, 10, 5, 5, "soil", "background", "soil.png",
         "p"},
        // Fields 7 and 8 are never read, whatever they hold.
        {"3|4|rock|50|0|rock|r.png|1|2|3|1", 3, 4, 50, 0, 1, "rock", "rock", "r.png", "3"},
        // Leading digits count, a leading sign and blanks too; no digits read as 0.
        {"12abc| -3|x|seven|+8|l|i|||e v e n t|0", 12, -3, 0, 8, 0, "x", "l", "i", "e v e n t"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        const MapItemEntry entry = parseMapItemEntry(c.entry);
        EXPECT_EQ(entry.item.position, c.position);
        EXPECT_EQ(entry.item.length, c.length);
        EXPECT_EQ(entry.item.hardness, c.hardness);
        EXPECT_EQ(entry.item.tipShowPosition, c.tipShow);
        EXPECT_EQ(entry.count, c.count);
        EXPECT_EQ(entry.item.name, c.name);
        EXPECT_EQ(entry.item.layer, c.layer);
        EXPECT_EQ(entry.item.image, c.image);
        EXPECT_EQ(entry.item.param, c.param);
        EXPECT_EQ(entry.item.flags, 0);
        // A parsed item belongs to no chain yet, so both links hold -1, the value that also ends a
        // chain.
        EXPECT_EQ(entry.item.prevIndex, -1);
        EXPECT_EQ(entry.item.nextIndex, -1);
    }
}

TEST(MapItemEntryTest, CopiesAreSpacedByTheLengthAndOtherwiseEqual) {
    const MapItemEntry entry = parseMapItemEntry("0|20|soil|10|0|background|soil.png|||p|5");
    const std::vector<MapItem> copies = entry.expand();
    ASSERT_EQ(copies.size(), 5u);
    for (std::size_t j = 0; j < copies.size(); ++j) {
        EXPECT_EQ(copies[j].position, static_cast<int>(j) * 20);
        EXPECT_EQ(copies[j].length, 20);
        EXPECT_EQ(copies[j].hardness, 10);
        EXPECT_EQ(copies[j].name, "soil");
    }
    // The end is the position plus the count times the length: 0 + 5 * 20 = 100.
    EXPECT_EQ(entry.end(), 100);

    // Counts of 0, 1 and -4 all give a single copy, so an entry never vanishes because of its
    // count.
    for (const char* single : {"7|3|a|1|0|l|i||||0", "7|3|a|1|0|l|i||||1", "7|3|a|1|0|l|i||||-4"}) {
        SCOPED_TRACE(single);
        const std::vector<MapItem> one = parseMapItemEntry(single).expand();
        ASSERT_EQ(one.size(), 1u);
        EXPECT_EQ(one[0].position, 7);
    }
}

TEST(MapItemEntryTest, ShortOrOverlongEntriesAreLoggedAndStillRead) {
    testsupport::LogCapture logs;
    const MapItemEntry shortEntry = parseMapItemEntry("5|10|soil");
    EXPECT_TRUE(logs.contains("fields"));
    EXPECT_EQ(shortEntry.item.position, 5);
    EXPECT_EQ(shortEntry.item.name, "soil");
    EXPECT_EQ(shortEntry.item.param, "");
    // The count is missing here, and the entry still gives one copy.
    EXPECT_EQ(shortEntry.expand().size(), 1u);

    logs.clear();
    // With 2000 characters the parameter alone exceeds the limit of 1023.
    const std::string longParam(2000, 'z');
    const MapItemEntry longEntry = parseMapItemEntry("1|2|n|3|0|l|i|||" + longParam + "|4");
    EXPECT_TRUE(logs.contains("longer than 1023"));
    EXPECT_EQ(longEntry.item.position, 1);
    // The cut falls inside the parameter, so the count field is lost.
    EXPECT_EQ(longEntry.count, 0);
}

TEST(MapItemTest, IntervalIsClosedOpen) {
    MapItem item;
    item.position = 20;
    item.length = 20;
    EXPECT_FALSE(item.contains(19.99f));
    EXPECT_TRUE(item.contains(20.0f));
    EXPECT_TRUE(item.contains(39.99f));
    // The end at 20 + 20 = 40 belongs to the next item, so a position on the border of two
    // adjoining items matches just one of them.
    EXPECT_FALSE(item.contains(40.0f));
}

}  // namespace
