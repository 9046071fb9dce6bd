/*
 * Checks what CsbLoader builds from layout text: the types, names and properties of the nodes,
 * nested files and list items, and its answers to broken or absent layouts. Text is registered
 * under a file name first, and createNode() and createTimeline() then build from that name. The
 * dialog tests get their layout through loadDialog() from the fixture, while the bad cases
 * register their own text and look for the reason in the captured log.
 */
#include <gtest/gtest.h>

#include "engine/scene/Sprite.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "engine/ui/TimelineAction.h"
#include "tests/engine/ui/UiTestSupport.h"
#include "tests/support/LogCapture.h"

namespace engine {
namespace {

class LayoutLoaderTest : public testing::UiFixture {};

TEST_F(LayoutLoaderTest, TheTreeHasTheNamedNodesWithTheirProperties) {
    Node* root = loadDialog();
    ASSERT_NE(root, nullptr);
    Node* bg = root->getChildByName("bgContainer");
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->getPosition(), Vec2(320, 480));
    EXPECT_EQ(bg->getContentSize(), Size(400, 600));
    EXPECT_EQ(bg->getAnchorPoint(), Vec2(0.5f, 0.5f));

    // The cast checks the type along with the name: it gives null for a missing child as well as
    // for one of another class.
    auto* title = dynamic_cast<Text*>(bg->getChildByName("title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), "Hello");
    EXPECT_EQ(title->getTag(), 7);
    EXPECT_FLOAT_EQ(title->getFontSize(), 28.0f);
    EXPECT_EQ(title->getTextHorizontalAlignment(), TextHAlign::Center);
    EXPECT_EQ(title->getTextColor(), Color4B(255, 240, 200, 255));
    EXPECT_EQ(title->getOpacity(), 128);

    auto* icon = dynamic_cast<Sprite*>(bg->getChildByName("icon"));
    ASSERT_NE(icon, nullptr);
    EXPECT_FLOAT_EQ(icon->getScaleY(), 2.0f);
    EXPECT_FLOAT_EQ(icon->getRotation(), 15.0f);
    EXPECT_FALSE(icon->isVisible());

    auto* input = dynamic_cast<TextField*>(bg->getChildByName("input"));
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->getPlaceHolder(), "your name");
    EXPECT_TRUE(input->isMaxLengthEnabled());
    EXPECT_EQ(input->getMaxLength(), 8);

    // The nested file's root takes the referring node's name and place.
    Node* current = bg->getChildByName("current");
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->getPosition(), Vec2(100, 300));
    // This title comes from the nested file, so it is a different node from the one checked above
    // although the names match.
    EXPECT_NE(dynamic_cast<Text*>(current->getChildByName("title")), nullptr);

    auto* list = dynamic_cast<ListView*>(bg->getChildByName("scrollView"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getContentSize(), Size(300, 200));
    EXPECT_FLOAT_EQ(list->getItemsMargin(), 4.0f);
    EXPECT_EQ(list->getScrollBarColor(), Color3B::white());
    // Children of a list in the layout become its items, so they are reached through getItem() and
    // counted by getItems().
    ASSERT_EQ(list->getItems().size(), 1u);
    EXPECT_EQ(list->getItem(0)->getName(), "item");
    EXPECT_NE(dynamic_cast<ImageView*>(list->getItem(0)->getChildByName("icon")), nullptr);
}

TEST_F(LayoutLoaderTest, EachCreateGivesAFreshTree) {
    // Called only to register "dialog.csb"; its tree isn't needed.
    loadDialog();
    Node* a = CsbLoader::createNode("dialog.csb");
    Node* b = CsbLoader::createNode("dialog.csb");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Both trees exist at the same time, so different addresses mean different nodes.
    EXPECT_NE(a->getChildByName("bgContainer"), b->getChildByName("bgContainer"));
}

// Separates two degrees of damage. Text that doesn't parse or has no root is refused, while a
// wrong type, value or property inside a usable layout is logged and a tree is still built.
TEST_F(LayoutLoaderTest, BadLayoutsGiveSafeResultsAndALogLine) {
    // `loads` is the expected answer of addLayoutFromText(), and `logged` is a part of the message
    // that has to appear.
    const struct {
        const char* text;
        bool loads;
        const char* logged;
    } cases[] = {
        {"{ oops", false, "JSON error at offset"},
        {R"({"nodes": []})", false, "\"root\" node"},
        {R"({"root": {"type": "Gizmo", "name": "g"}})", true, "unknown node type 'Gizmo'"},
        {R"({"root": {"type": "Node", "x": "left"}})", true, "\"x\" should be a number"},
        {R"({"root": {"type": "Node"}, "timeline": {"tracks": [{"node": "a", "property": "wobble"}]}})", true,
         "unknown property 'wobble'"},
        {R"({"root": {"type": "Node"}, "timeline": {"tracks": [{"node": "a", "property": "position",
            "frames": [{"frame": 0, "value": 3}]}]}})",
         true, "needs 2 number(s)"},
        {R"({"root": {"type": "File", "file": "self.csb"}})", true, "nest deeper than"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The cases share one file name, because the last refers to itself by it. Purging keeps a
        // case from being answered with the layout of the one before.
        CsbLoader::purgeCache();
        // A new capture for each case, so an earlier message can't satisfy a later check.
        testsupport::LogCapture log;
        const bool added = CsbLoader::addLayoutFromText(c.text, "self.csb");
        EXPECT_EQ(added, c.loads);
        if (added) {
            EXPECT_NE(CsbLoader::createNode("self.csb"), nullptr);
            // The log is read after all three calls, so the expected line may come from
            // registering, from the tree or from the timeline.
            CsbLoader::createTimeline("self.csb");
        }
        EXPECT_TRUE(log.contains(c.logged)) << (log.lines().empty() ? "" : log.lines().back());
    }
}

// The two calls differ: createNode() gives null, which callers have to check, while
// createTimeline() gives a usable timeline of length 0.
TEST_F(LayoutLoaderTest, AMissingFileGivesNoTreeAndAnEmptyTimeline) {
    testsupport::LogCapture log;
    EXPECT_EQ(CsbLoader::createNode("nowhere.csb"), nullptr);
    TimelineAction* timeline = CsbLoader::createTimeline("nowhere.csb");
    ASSERT_NE(timeline, nullptr);
    EXPECT_EQ(timeline->getDuration(), 0);
    EXPECT_TRUE(log.contains("layout file 'nowhere.csb' not found"));
}

}  // namespace
}  // namespace engine
