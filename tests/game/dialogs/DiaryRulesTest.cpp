// The diary page's ruled lines lie under the text's own lines, whatever the font makes of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/ui/CsbLoader.h"
#include "engine/ui/Text.h"
#include "game/dialogs/DialogNodes.h"
#include "game/dialogs/FileDialog.h"
#include "game/dialogs/FileDialogLayout.h"
#include "tests/game/dialogs/DialogTestSupport.h"

namespace {

using dialog_nodes::nodeAt;

class DiaryRulesTest : public dialog_test::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        // A page with a text box, as the shipped layout has.
        auto* files = engine::FileUtils::getInstance();
        std::vector<std::string> paths = files->getSearchPaths();
        paths.insert(paths.begin(), dialog_test::fixtures("diary-page").string());
        files->setSearchPaths(paths);
        engine::CsbLoader::purgeCache();
    }

    // The rules' heights in the page, top first.
    static std::vector<float> rulesOf(engine::Node* ui) {
        std::vector<float> heights;
        engine::Node* rules = nodeAt(ui, "page")->getChildByName(file_layout::kRulesName);
        if (rules == nullptr) return heights;
        for (engine::Node* rule : rules->getChildren()) heights.push_back(rule->getPositionY());
        std::sort(heights.rbegin(), heights.rend());
        return heights;
    }

    // The text's baselines in the page, top first.
    static std::vector<float> baselinesOf(engine::Node* ui) {
        auto* description = dynamic_cast<engine::Text*>(nodeAt(ui, "description"));
        engine::Label* label = description->getLabel();
        engine::Node* page = nodeAt(ui, "page");
        std::vector<float> baselines;
        for (const auto& line : label->getLayout().lines) {
            const engine::Vec2 inLayout = description->getNodeToParentTransform().apply(
                label->getNodeToParentTransform().apply({0.0f, line.baseline}));
            baselines.push_back(page->getParentToNodeTransform().apply(inLayout).y);
        }
        return baselines;
    }
};

TEST_F(DiaryRulesTest, EveryLineOfTextHasItsRuleJustBelowIt) {
    for (const float fontSize : {22.0f, 30.0f}) {
        SCOPED_TRACE(fontSize);
        FileDialog* file = open(FileDialog::create());
        ASSERT_NE(file, nullptr);
        engine::Node* ui = file->getUiContainer();
        dynamic_cast<engine::Text*>(nodeAt(ui, "description"))->setFontSize(fontSize);
        file->setFile("Day 3: still digging.\nThe walls are wet.\nI hear water below.");
        const std::vector<float> baselines = baselinesOf(ui);
        const std::vector<float> rules = rulesOf(ui);
        ASSERT_EQ(baselines.size(), 3u);
        ASSERT_GE(rules.size(), baselines.size());
        const float spacing = baselines[0] - baselines[1];
        for (std::size_t i = 0; i < baselines.size(); ++i) {
            // Under its own line's baseline (below the letters' feet), above the next line's letters.
            EXPECT_LT(rules[i], baselines[i]) << i;
            EXPECT_GT(rules[i], baselines[i] - spacing / 2.0f) << i;
        }
        // Below the text the page stays ruled at the text's spacing.
        for (std::size_t i = 1; i < rules.size(); ++i)
            EXPECT_NEAR(rules[i - 1] - rules[i], spacing, 0.5f) << i;
        DialogStack::getInstance()->popAll();
        host.stepSeconds(0.3f);
    }
}

TEST_F(DiaryRulesTest, ANewPageRedrawsTheRulesInsteadOfAddingMore) {
    FileDialog* file = open(FileDialog::create());
    ASSERT_NE(file, nullptr);
    file->setFile("One line.");
    const std::size_t ruled = rulesOf(file->getUiContainer()).size();
    ASSERT_GT(ruled, 1u) << "an almost empty page is ruled to its bottom";
    file->setFile("One line.\nTwo lines.");
    EXPECT_EQ(rulesOf(file->getUiContainer()).size(), ruled);
}

}  // namespace
