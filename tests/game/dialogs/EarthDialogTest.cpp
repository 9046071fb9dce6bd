/*
 * Opens the earth dialog for chosen pairs of stored steps and samples it while time is advanced by
 * hand: the planet armature's movement ID, the button container's visibility and opacity, and the
 * layout's scale. Two user-data numbers steer it, the step reached and the step last shown. When
 * the second lags behind, the crack sequence plays; when they are equal, the settled picture
 * appears at once. The dialog stores the shown step itself, which lets a second opening skip the
 * sequence.
 */
#include <gtest/gtest.h>

#include "engine/armature/Armature.h"
#include "engine/ui/Text.h"
#include "game/dialogs/DialogNodes.h"
#include "game/dialogs/EarthDialog.h"
#include "tests/game/dialogs/DialogTestSupport.h"

namespace {

using dialog_nodes::nodeAt;
using dialog_test::DialogTest;

class EarthDialogTest : public DialogTest {
protected:
    // Stores both steps before the dialog is created, so that it starts from them. With 2 and 1
    // the planet begins at movement "01" and ends at "02".
    EarthDialog* openEarth(int step, int shown) {
        UserData::getInstance()->setIntByTag(EarthDialog::kStepKey, step);
        UserData::getInstance()->setIntByTag(EarthDialog::kShownStepKey, shown);
        return open(EarthDialog::create());
    }
    static std::string planetState(EarthDialog* dialog) {
        auto* planet = dynamic_cast<engine::Armature*>(nodeAt(dialog->getUiContainer(), "earth/ani"));
        return planet ? planet->getAnimation()->getCurrentMovementID() : "<no armature>";
    }
    static engine::Node* background(EarthDialog* dialog) {
        return nodeAt(dialog->getUiContainer(), "bgContainer");
    }
    static int shownStep() { return UserData::getInstance()->getIntByTag(EarthDialog::kShownStepKey, -1); }
};

TEST_F(EarthDialogTest, ANewStageShakesAndCracksOnceThenSettles) {
    EarthDialog* dialog = openEarth(2, 1);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(planetState(dialog), "01");
    EXPECT_FALSE(background(dialog)->isVisible()) << "buttons and text wait for the crack";
    EXPECT_EQ(shownStep(), 2) << "the stage counts as shown as soon as the sequence starts";
    auto* explode = dynamic_cast<engine::Armature*>(nodeAt(dialog->getUiContainer(), "explode"));
    ASSERT_NE(explode, nullptr);
    EXPECT_FALSE(explode->isVisible());

    host.stepSeconds(0.3f);
    EXPECT_EQ(planetState(dialog), "01");
    EXPECT_LT(dialog->getUiContainer()->getScale(), 1.2f);
    host.stepSeconds(0.3f);
    EXPECT_EQ(planetState(dialog), "02");
    EXPECT_TRUE(background(dialog)->isVisible());
    EXPECT_LT(background(dialog)->getOpacity(), 255) << "the buttons fade in";
    // The layout's timeline stopped at the frame of the previously shown stage.
    EXPECT_EQ(nodeAt(dialog->getUiContainer(), "bgContainer/panelLow")->getColor(),
              engine::Color3B(255, 220, 200));
    EXPECT_TRUE(explode->isVisible());
    EXPECT_FLOAT_EQ(explode->getAnimation()->getSpeedScale(), 0.3f);
    EXPECT_EQ(explode->getAnimation()->getCurrentMovementID(), "dig");
    // This brings the total to 2.1 s, when the fade, the burst and the scaling are over. The burst
    // has left the tree by then, so it is looked up by name again and not reached through the
    // older pointer.
    host.stepSeconds(1.5f);
    EXPECT_EQ(background(dialog)->getOpacity(), 255);
    EXPECT_EQ(nodeAt(dialog->getUiContainer(), "explode"), nullptr) << "the burst removes itself";
    EXPECT_FLOAT_EQ(dialog->getUiContainer()->getScale(), 1.0f);
    EXPECT_EQ(dialog->getBlackLayer()->getOpacity(), EarthDialog::kBlackLayerAlpha);

    DialogStack::getInstance()->pop();
    host.stepSeconds(0.3f);
    // The shown step is read back from storage as 2, so both steps match and no sequence is due.
    EarthDialog* again = openEarth(2, shownStep());
    EXPECT_EQ(planetState(again), "02");
    EXPECT_TRUE(background(again)->isVisible());
    host.stepSeconds(0.3f);
    EXPECT_FLOAT_EQ(again->getUiContainer()->getScale(), 1.0f) << "the normal zoom pop-in";
    EXPECT_EQ(planetState(again), "02");
}

TEST_F(EarthDialogTest, NeverRaisedStepsShowTheFirstStateWithoutAnimation) {
    EarthDialog* dialog = openEarth(0, 0);
    EXPECT_EQ(planetState(dialog), "00");
    EXPECT_TRUE(background(dialog)->isVisible());
    host.stepSeconds(1.0f);
    // Nothing has played here, so the burst node is still in the layout, only hidden.
    EXPECT_FALSE(nodeAt(dialog->getUiContainer(), "explode")->isVisible());
    EXPECT_EQ(shownStep(), 0);
}

TEST_F(EarthDialogTest, TheDepthTextCountsTenPerWholeMetreAndContinueResumesPlay) {
    // Of 12.7 the whole 12 count, and ten times that is 120; multiplying before cutting the
    // fraction would give 127.
    MapControlor::getInstance()->setDigPosition(12.7f);
    EarthDialog* dialog = openEarth(0, 0);
    auto* description =
        dynamic_cast<engine::Text*>(nodeAt(dialog->getUiContainer(), "bgContainer/description"));
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(description->getString(), "I have dug 120 m down!");
    EXPECT_TRUE(GameControlor::getInstance()->getPauseUpdate());
    // The pop-in must end first, because the tap point is taken from the button's place at that
    // moment.
    host.stepSeconds(0.3f);
    host.tap(pointOf(dialog, "btn_ji_xu"));
    EXPECT_FALSE(GameControlor::getInstance()->getPauseUpdate());
    host.stepSeconds(0.3f);
    EXPECT_FALSE(inScene(dialog));
}

}  // namespace
