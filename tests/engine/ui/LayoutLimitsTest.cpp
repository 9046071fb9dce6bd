// Layouts from a damaged or hostile file stay bounded: a node tree deeper than any layout is cut,
// and a small file that includes itself again and again builds at most the node budget.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/ui/CsbLoader.h"
#include "engine/ui/TimelineAction.h"
#include "tests/engine/ui/UiTestSupport.h"
#include "tests/support/LogCapture.h"

namespace engine {
namespace {

class LayoutLimitsTest : public testing::UiFixture {};

int countNodes(const Node& node) {
    int count = 1;
    for (const Node* child : node.getChildren()) count += countNodes(*child);
    return count;
}

int depthOf(const Node& node) {
    int deepest = 0;
    for (const Node* child : node.getChildren()) deepest = std::max(deepest, depthOf(*child));
    return deepest + 1;
}

std::string chainOf(int levels) {
    std::string text;
    for (int i = 0; i < levels; ++i) text += "{\"type\":\"Node\",\"children\":[";
    text += "{\"type\":\"Node\"}";
    for (int i = 0; i < levels; ++i) text += "]}";
    return "{\"root\":" + text + "}";
}

TEST_F(LayoutLimitsTest, ANodeTreeDeeperThanAnyLayoutIsCutWithALogLine) {
    testsupport::LogCapture log;
    ASSERT_TRUE(CsbLoader::addLayoutFromText(chainOf(200), "deep.csb"));
    Node* root = CsbLoader::createNode("deep.csb");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(depthOf(*root), 64);
    EXPECT_TRUE(log.contains("nodes nest deeper than 64 levels"));
    // Twenty levels are a layout like any other.
    ASSERT_TRUE(CsbLoader::addLayoutFromText(chainOf(20), "twenty.csb"));
    EXPECT_EQ(depthOf(*CsbLoader::createNode("twenty.csb")), 21);
}

TEST_F(LayoutLimitsTest, AFileThatIncludesItselfBuildsAtMostTheNodeBudget) {
    testsupport::LogCapture log;
    // Four includes of itself per level, sixteen levels of files: four billion nodes unbounded.
    const std::string include = "{\"type\":\"File\",\"file\":\"self.csb\"}";
    ASSERT_TRUE(CsbLoader::addLayoutFromText("{\"root\":{\"type\":\"Node\",\"children\":[" + include + "," +
                                                 include + "," + include + "," + include + "]}}",
                                             "self.csb"));
    Node* root = CsbLoader::createNode("self.csb");
    ASSERT_NE(root, nullptr);
    EXPECT_LE(countNodes(*root), 4096 + 16) << "a File node left empty stands in for what was cut";
    EXPECT_EQ(log.count("the layout builds more than 4096 nodes"), 1u);
    // Each load has its own budget.
    EXPECT_NE(CsbLoader::createNode("self.csb"), nullptr);
}

TEST_F(LayoutLimitsTest, TimelineFramesOutsideTheirRangeTakeTheDefault) {
    testsupport::LogCapture log;
    ASSERT_TRUE(CsbLoader::addLayoutFromText(
        R"({"root":{"type":"Node"},"timeline":{"duration":3000000000,"animations":[{"name":"a","start":-5,"end":99999999999}],
            "tracks":[{"node":"n","property":"opacity","frames":[{"frame":1e300,"value":3}]}]}})",
        "frames.csb"));
    TimelineAction* timeline = CsbLoader::createTimeline("frames.csb");
    ASSERT_NE(timeline, nullptr);
    EXPECT_EQ(timeline->getDuration(), 0);
    EXPECT_TRUE(log.contains("\"start\" should be from 0 to"));
    EXPECT_TRUE(log.contains("\"duration\" should be a whole number"));
}

}  // namespace
}  // namespace engine
