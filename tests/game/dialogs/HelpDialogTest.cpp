/*
 * Measures how the help dialog arranges its texts: labels hang below one another in the scroll
 * view's "container", the scroll area grows with them, and the font shrinks within limits when
 * they are slightly too long for the view. The texts come from the loaded i18n.json document,
 * which some tests change in memory before opening another dialog to see the effect. The last test
 * goes through the F1 key instead of creating the dialog itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>

#include "engine/base/FileUtils.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/CsbLoader.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "game/app/HelpKey.h"
#include "game/dialogs/DialogNodes.h"
#include "game/dialogs/HelpDialog.h"
#include "tests/game/dialogs/DialogTestSupport.h"

namespace {

using dialog_nodes::nodeAt;
using dialog_test::DialogTest;

class HelpDialogTest : public DialogTest {
protected:
    // The version must be in the answer table before the dialog is created: a command without an
    // entry is answered with an empty string, and the fourth text would lack its number.
    HelpDialog* openHelp() {
        answers["appVersion"] = "1.4.2";
        return open(HelpDialog::create());
    }
    static engine::ScrollView* scrollOf(HelpDialog* dialog) {
        return dynamic_cast<engine::ScrollView*>(nodeAt(dialog->getUiContainer(), "bgContainer/scrollView"));
    }
    // Lists the labels in child order, which the tests take as top to bottom. A child that is no
    // label becomes a null entry instead of being skipped, so the count still shows it.
    static std::vector<engine::Label*> labelsOf(HelpDialog* dialog) {
        std::vector<engine::Label*> labels;
        for (engine::Node* child : scrollOf(dialog)->getChildByName("container")->getChildren())
            labels.push_back(dynamic_cast<engine::Label*>(child));
        return labels;
    }
};

TEST_F(HelpDialogTest, FiveTextsStackBelowEachOtherWithTheirGaps) {
    HelpDialog* dialog = openHelp();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dynamic_cast<engine::Text*>(nodeAt(dialog->getUiContainer(), "bgContainer/title"))->getString(),
              "How to play");
    const std::vector<engine::Label*> labels = labelsOf(dialog);
    ASSERT_EQ(labels.size(), 5u) << "the layout's own children are replaced";
    const std::vector<std::string> texts = {"Tap to  dig . Every tap is one stroke of your tool.",
                                            "Rocks need many strokes; water makes you sink slowly.",
                                            "Gifts in the ground give  tools  and buffs.", "Version 1.4.2",
                                            "Made with care"};
    // Each number is the space above the label of the same index; the first is not used, since
    // label 0 sits at the origin.
    const float gaps[] = {0, 16, 16, 32, 16};
    for (std::size_t i = 0; i < labels.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(labels[i], nullptr);
        EXPECT_EQ(labels[i]->getString(), texts[i]);
        EXPECT_EQ(labels[i]->getAnchorPoint(), engine::Vec2(0, 1));
        EXPECT_EQ(labels[i]->getTTFConfig().fontFilePath, HelpDialog::kFont);
        if (i == 0) {
            EXPECT_EQ(labels[i]->getPosition(), engine::Vec2(0, 0));
            continue;
        }
        // Labels are anchored at their top left and y grows upwards, so positions run into the
        // negative. If the first text were 20 high, the second would lie at 0 - (20 + 16) = -36.
        EXPECT_FLOAT_EQ(labels[i]->getPositionY(),
                        labels[i - 1]->getPositionY() - (labels[i - 1]->getContentSize().height + gaps[i]));
    }
    // Letter 8 is the "d" of "dig": "Tap" and its space take 0 to 3, "to" takes 4 and 5, and two
    // spaces take 6 and 7.
    EXPECT_EQ(labels[0]->getLetter(8)->getColor(), engine::Color3B(56, 244, 136))
        << "bracketed words turn green";
    engine::Label* last = labels.back();
    // The last label's lower edge lies at its y minus its height, and 50 more are left free below
    // it. A label 20 high at -200 would give 20 + 200 + 50 = 270. Raising the container by that
    // same height puts the first text at the top of the scroll area.
    const float height = std::floor(last->getContentSize().height - last->getPositionY() + 50);
    EXPECT_EQ(scrollOf(dialog)->getInnerContainerSize(), engine::Size(380, height));
    EXPECT_FLOAT_EQ(scrollOf(dialog)->getChildByName("container")->getPositionY(), height);
    EXPECT_FALSE(GameControlor::getInstance()->getPauseUpdate()) << "play goes on behind the help";
}

TEST_F(HelpDialogTest, LongerParagraphsMakeATallerScrollArea) {
    const float shortHeight = scrollOf(openHelp())->getInnerContainerSize().height;
    DialogStack::getInstance()->popAll();
    // Without an allocator rapidjson keeps only a reference to the characters, which is fine for a
    // literal because it outlives the document.
    JsonManager::getInstance()->getRootNode("i18n.json")["teach1"]["en"].SetString(
        "A very long paragraph that must wrap over several lines because it is far wider than the view "
        "of the help dialog, and then some more words to be sure.");
    const float longHeight = scrollOf(openHelp())->getInnerContainerSize().height;
    EXPECT_GT(longHeight, shortHeight + 40);
}

TEST_F(HelpDialogTest, TextsALittleTooLongShrinkUntilTheClosingLineShows) {
    // The shipped layout's view (420 high), where short texts fit at the full size.
    auto* files = engine::FileUtils::getInstance();
    // The extra folder goes in front so that its layout is found before the one of the same name
    // in the usual fixtures, and the cache is purged so that a layout parsed earlier is not used
    // again.
    std::vector<std::string> paths = files->getSearchPaths();
    paths.insert(paths.begin(), dialog_test::fixtures("help-tall").string());
    files->setSearchPaths(paths);
    engine::CsbLoader::purgeCache();
    // Opens a fresh dialog for the texts as they are now and copies the three numbers out before
    // the dialog is popped.
    auto fontSizeAndHeight = [this] {
        HelpDialog* dialog = openHelp();
        const auto size = labelsOf(dialog).front()->getTTFConfig().fontSize;
        const float inner = scrollOf(dialog)->getInnerContainerSize().height;
        const float view = scrollOf(dialog)->getContentSize().height;
        DialogStack::getInstance()->popAll();
        return std::tuple{size, inner, view};
    };
    rapidjson::Document& texts = JsonManager::getInstance()->getRootNode("i18n.json");
    for (const char* key : {"teach0", "teach1", "teach2"}) texts[key]["en"].SetString("Tap.");
    const auto [shortSize, shortHeight, view] = fontSizeAndHeight();
    EXPECT_EQ(shortSize, HelpDialog::kFontSize) << "texts that fit keep their size";
    ASSERT_LE(shortHeight, view);

    // Add lines until the texts need a little more than the view at the full size.
    auto& teach = texts["teach1"]["en"];
    std::string text = teach.GetString();
    float fullSize = 0.0f;
    float height = 0.0f;
    // Goes on while the font is at full size and the texts fit. Either change ends the loop, so a
    // dialog that never shrank would stop it by outgrowing the view and then fail the check on the
    // size. Here fullSize holds the font size of the latest opening.
    do {
        text += "\nOne more line.";
        // The allocator makes the document copy the characters; a mere reference would dangle once
        // the string grows and moves its buffer.
        teach.SetString(text.c_str(), texts.GetAllocator());
        std::tie(fullSize, height, std::ignore) = fontSizeAndHeight();
    } while (fullSize == HelpDialog::kFontSize && height <= view);
    EXPECT_LT(fullSize, HelpDialog::kFontSize);
    EXPECT_GE(fullSize, HelpDialog::kSmallestFontSize);
    EXPECT_LE(height, view) << "shrunk until the closing line is in view, no scrolling needed";
}

TEST_F(HelpDialogTest, F1OpensTheHelpOnceWhateverIsOnScreen) {
    // The fixture's own opener is not used here, so the version answer is set by hand.
    answers["appVersion"] = "1.4.2";
    help_key::install();
    host.pressKey(help_key::kKey);
    host.step(1);
    ASSERT_NE(dynamic_cast<HelpDialog*>(DialogStack::getInstance()->top()), nullptr);
    const std::size_t open = DialogStack::getInstance()->size();
    // Pressed again over the help, the key opens no second copy.
    host.pressKey(help_key::kKey);
    host.step(1);
    EXPECT_EQ(DialogStack::getInstance()->size(), open);
    // Called directly, the key's function reports false while the help is already open.
    EXPECT_FALSE(help_key::openHelp());
}

}  // namespace
