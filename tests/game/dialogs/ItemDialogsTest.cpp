/*
 * Exercises the dialogs for buffs, tools, sayings and diary pages, along with the icon and tip
 * helpers they rely on. A dialog is opened first and then given its ID or page, after which its
 * texts and pictures are read from layout nodes found by name. Opening pauses play; closing a buff
 * or saying hands the buff to PropControlor and resumes play. Many tests run a table of cases
 * inside one fixture, so state left by one round, such as an open dialog or a running buff, has to
 * be cleared before the next.
 */
#include <gtest/gtest.h>

#include "engine/scene/Sprite.h"
#include "engine/scene/TextureCache.h"
#include "engine/ui/Text.h"
#include "engine/ui/TimelineAction.h"
#include "game/base/TypedEvents.h"
#include "game/dialogs/BuffDialog.h"
#include "game/dialogs/DialogNodes.h"
#include "game/dialogs/FileDialog.h"
#include "game/dialogs/GiftDialogs.h"
#include "game/dialogs/PropDialog.h"
#include "game/dialogs/WisdomDialog.h"
#include "game/props/BuffIcon.h"
#include "game/props/Prop.h"
#include "game/props/PropTip.h"
#include "tests/game/dialogs/DialogTestSupport.h"

namespace {

using dialog_nodes::nodeAt;
using dialog_test::DialogTest;

// A missing node or one of another type gives a marker text, so a wrong layout shows up as a
// readable mismatch and not as a null access.
std::string textOf(engine::Node* node) {
    auto* text = dynamic_cast<engine::Text*>(node);
    return text ? text->getString() : "<not a text>";
}

// The texts of every node named "label" below the node (the labels of its buttons).
std::vector<std::string> labelsIn(engine::Node* node) {
    // Walks depth first, so a label comes before those nested under it, and the starting node
    // itself is not looked at. A node named "label" that is no text adds the marker of textOf,
    // which keeps it visible in the comparison.
    std::vector<std::string> labels;
    for (engine::Node* child : node->getChildren()) {
        if (child->getName() == "label") labels.push_back(textOf(child));
        for (std::string& inner : labelsIn(child)) labels.push_back(std::move(inner));
    }
    return labels;
}

// Gives null for a missing node or one that is no sprite.
const engine::Texture2D* textureOf(engine::Node* node) {
    auto* sprite = dynamic_cast<engine::Sprite*>(node);
    return sprite ? sprite->getTexture() : nullptr;
}

class ItemDialogsTest : public DialogTest {
protected:
    // An empty string means that no buff is running.
    std::string currentBuff() const {
        Prop* buff = PropControlor::getInstance()->getCurrentBuffProp();
        return buff ? buff->getID() : "";
    }
};

TEST_F(ItemDialogsTest, TheBuffLayoutShowsTheTextsStylesAndIconOfTheGift) {
    struct Case {
        bool debuff;
        const char* id;
        const char* button;
        const char* description;
    };
    for (const Case& c : {Case{false, "double", "Use", "Double strength for a while"},
                          Case{true, "slow_debuff", "Go on", "Your arms are tired"}}) {
        SCOPED_TRACE(c.id);
        BuffDialog* dialog = open(BuffDialog::create());
        ASSERT_NE(dialog, nullptr);
        engine::Node* ui = dialog->getUiContainer();
        dialog->setBuff(c.id);
        EXPECT_EQ(textOf(nodeAt(ui, "bgContainer/description")), c.description);
        auto* description = dynamic_cast<engine::Text*>(nodeAt(ui, "bgContainer/description"));
        EXPECT_EQ(description->getTextColor(), engine::Color4B(230, 230, 255, 255)) << "style buffDialog";
        EXPECT_EQ(dialog->getBuffID(), c.id);
        EXPECT_EQ(labelsIn(ui), std::vector<std::string>{c.button});
        const engine::Texture2D* frame = textureOf(nodeAt(ui, "bgContainer/bg_dao_ju_du_hua_kuang_3"));
        // The texture cache hands out one object per picture, so comparing pointers tells whether
        // the frame shows this file.
        const engine::Texture2D* debuffFrame =
            engine::TextureCache::getInstance()->addImage("bg_dao_ju_du_hua_kuang_debuff.png");
        // Comparing with the case's flag checks both directions: the debuff must have this frame
        // and the blue light, and the ordinary buff must have neither.
        EXPECT_EQ(frame == debuffFrame, c.debuff);
        EXPECT_EQ(nodeAt(ui, "propContainer/light")->getColor() == engine::Color3B(130, 220, 255), c.debuff);
        // The hide needs time to finish, so that the next round starts with this dialog gone from
        // the scene.
        DialogStack::getInstance()->popAll();
        host.stepSeconds(0.3f);
    }
}

TEST_F(ItemDialogsTest, UseButtonLabelsComeFromTheTextTableInStyleBtn) {
    PropDialog* prop = open(PropDialog::create());
    ASSERT_NE(prop, nullptr);
    prop->setProp("drill");
    EXPECT_EQ(textOf(nodeAt(prop->getUiContainer(), "bgContainer/description")), "The drill digs by itself");
    EXPECT_EQ(labelsIn(prop->getUiContainer()), std::vector<std::string>{"Use"});

    WisdomDialog* wisdom = open(WisdomDialog::create());
    ASSERT_NE(wisdom, nullptr);
    wisdom->setBuff("wisdom_1");
    EXPECT_EQ(textOf(nodeAt(wisdom->getUiContainer(), "title")), "A saying");
    EXPECT_EQ(textOf(nodeAt(wisdom->getUiContainer(), "description")), "Dig where you stand.");
    EXPECT_EQ(labelsIn(wisdom->getUiContainer()), std::vector<std::string>{"Read"});

    FileDialog* file = open(FileDialog::create());
    ASSERT_NE(file, nullptr);
    // The square brackets must come through unchanged; in a diary page they are plain characters
    // and mark no coloured words.
    file->setFile("Day 3: still digging. [not a key]");
    EXPECT_EQ(textOf(nodeAt(file->getUiContainer(), "description")), "Day 3: still digging. [not a key]");
    EXPECT_EQ(labelsIn(file->getUiContainer()), std::vector<std::string>{"Btn"})
        << "the diary keeps the layout's own label";
}

TEST_F(ItemDialogsTest, ADiaryPageKeyIsReadInThePlayersLanguageAndPlainTextAsItIs) {
    struct Case {
        const char* language;
        const char* page;
        const char* shown;
    };
    // The first two cases read one key in two languages. The third is no key at all, and
    // "diary_99" looks like one but has no text behind it; both are shown exactly as given.
    for (const Case& c :
         {Case{"en", "diary_01", "Day 1. I bought a shovel today."},
          Case{"zh", "diary_01", "第1天。今天我买了一把铲子。"},
          Case{"ru", "Day 3: still digging.", "Day 3: still digging."}, Case{"en", "diary_99", "diary_99"}}) {
        SCOPED_TRACE(std::string(c.language) + " " + c.page);
        // The language is set before the page, since setFile reads the key in the language of that
        // moment.
        I18N::getInstance()->setLanguageType(c.language);
        FileDialog* file = open(FileDialog::create());
        ASSERT_NE(file, nullptr);
        file->setFile(c.page);
        EXPECT_EQ(textOf(nodeAt(file->getUiContainer(), "description")), c.shown);
        DialogStack::getInstance()->popAll();
        host.stepSeconds(0.3f);
    }
}

TEST_F(ItemDialogsTest, AnOpenDiaryPageFollowsALanguageChangeUnlessItIsPlainText) {
    FileDialog* keyed = open(FileDialog::create());
    ASSERT_NE(keyed, nullptr);
    keyed->setFile("diary_01");
    // This second dialog covers the first, so the test also shows that a page lower in the stack
    // is translated.
    FileDialog* plain = open(FileDialog::create());
    ASSERT_NE(plain, nullptr);
    plain->setFile("Day 3: still digging.");
    host.step(1);
    I18N::getInstance()->setLanguageType("ru");
    // No frame is stepped after the change: the open page must have its new text as soon as the
    // language is set.
    EXPECT_EQ(textOf(nodeAt(keyed->getUiContainer(), "description")), "День 1. Сегодня я купил лопату.");
    EXPECT_EQ(textOf(nodeAt(plain->getUiContainer(), "description")), "Day 3: still digging.");
    // A page set again shows the new one, in the language of the moment, and follows only it.
    keyed->setFile("Day 4: deeper.");
    I18N::getInstance()->setLanguageType("zh");
    EXPECT_EQ(textOf(nodeAt(keyed->getUiContainer(), "description")), "Day 4: deeper.");
}

TEST_F(ItemDialogsTest, ClosingABuffOrSayingStartsItAndLetsPlayGoOn) {
    struct Case {
        const char* how;
        bool byButton;
        bool wisdom;
    };
    for (const Case& c :
         {Case{"buff by its button", true, false}, Case{"buff by the back key", false, false},
          Case{"saying by its button", true, true}, Case{"saying by the back key", false, true}}) {
        SCOPED_TRACE(c.how);
        // Drops the buff started by the round before. Otherwise "drill" would still be running,
        // and neither the check for no buff nor the count of one further down would hold.
        PropControlor::destroyInstance();
        Dialog* dialog = nullptr;
        std::string button;
        if (c.wisdom) {
            auto* wisdom = open(WisdomDialog::create());
            // The saying gets an ordinary buff's ID here, so that both kinds of dialog can be held
            // to the same result.
            wisdom->setBuff("drill");
            dialog = wisdom;
            button = "btn_yi_yue";
        } else {
            auto* buff = open(BuffDialog::create());
            buff->setBuff("drill");
            dialog = buff;
            button = "btn_shi_yong";
        }
        EXPECT_TRUE(GameControlor::getInstance()->getPauseUpdate());
        // After 0.4 s the opening movement is over and the button's place is final, but the button
        // still ignores taps. The point is kept for the second tap, which comes after another 0.5
        // s, at about 0.9 s and so past the 0.8 s wait.
        host.stepSeconds(0.4f);
        const engine::Vec2 point = pointOf(dialog, button);
        host.tap(point);
        EXPECT_EQ(currentBuff(), "") << "the button waits 0.8 s";
        host.stepSeconds(0.5f);
        if (c.byButton) {
            host.tap(point);
        } else {
            host.pressKey(engine::KeyCode::Back);
        }
        // The buff runs and play resumes as soon as closing begins, while the dialog is still
        // hiding.
        EXPECT_EQ(currentBuff(), "drill");
        EXPECT_FALSE(GameControlor::getInstance()->getPauseUpdate());
        // A second back key during the hide neither closes anything else nor starts the buff again.
        host.pressKey(engine::KeyCode::Back);
        // The number of props is checked because the current buff's ID would read "drill" after a
        // second start too.
        EXPECT_EQ(PropControlor::getInstance()->getContainer("buff")->getProps().size(), 1u);
        host.stepSeconds(0.3f);
        EXPECT_FALSE(inScene(dialog));
        EXPECT_TRUE(DialogStack::getInstance()->empty());
    }
}

TEST_F(ItemDialogsTest, ATooldialogTellsAboutChargingUntilThePlayerHasDoneIt) {
    struct Case {
        bool learnt;
        std::size_t tips;
    };
    for (const Case& c : {Case{false, 1u}, Case{true, 0u}}) {
        SCOPED_TRACE(c.learnt);
        UserData::getInstance()->setBoolByTag(PropDialog::kFirstTouchForUpdateKey, c.learnt);
        // The recorder must be listening before the dialog can send its tip. Being local to the
        // round, it starts with an empty list and removes its listeners when the round ends.
        dialog_test::EventRecorder recorder({events::kShowTouchTip.name});
        PropDialog* dialog = open(PropDialog::create());
        dialog->setProp("lv2");
        host.step(1);
        host.pressKey(engine::KeyCode::Back);
        // This has to be an assertion that stops the test, because the lines below read the first
        // event.
        ASSERT_EQ(recorder.events.size(), c.tips);
        if (c.tips) {
            ASSERT_EQ(recorder.events[0].data.size(), 2u);
            // The event carries a number and then a key. The key is the one under which the
            // player's having done it is stored, the same flag that silences the tip in the second
            // case.
            EXPECT_FLOAT_EQ(recorder.events[0].data[0].floatValue, 10.0f);
            EXPECT_EQ(recorder.events[0].data[1].stringValue, PropDialog::kFirstTouchForUpdateKey);
        }
        EXPECT_FALSE(GameControlor::getInstance()->getPauseUpdate());
        host.stepSeconds(0.3f);
    }
}

TEST_F(ItemDialogsTest, TheBuffLayoutOpensWithItsOwnAnimationAtFullSize) {
    BuffDialog* dialog = open(BuffDialog::create());
    engine::Node* ui = dialog->getUiContainer();
    EXPECT_TRUE(ui->isVisible());
    EXPECT_FLOAT_EQ(ui->getScale(), 1.0f);
    engine::Node* background = nodeAt(ui, "bgContainer");
    // Two frames in, the inner container is still growing while the layout root stays at full
    // size. That tells the layout's own timeline from the usual pop-in, which scales the root.
    host.step(2);
    EXPECT_LT(background->getScale(), 1.0f) << "the layout's timeline plays";
    host.stepSeconds(0.5f);
    EXPECT_FLOAT_EQ(background->getScale(), 1.0f);
    EXPECT_EQ(dialog->getBlackLayer()->getOpacity(), Dialog::kDefaultBlackLayerAlpha);
    // Its hide is the zoom's.
    DialogStack::getInstance()->pop();
    // Halfway through the hide the root itself is shrinking, and by 0.2 s the dialog has left the
    // scene.
    host.stepSeconds(0.1f);
    EXPECT_LT(ui->getScale(), 1.0f);
    host.stepSeconds(0.1f);
    EXPECT_FALSE(inScene(dialog));
}

TEST_F(ItemDialogsTest, GiftsOpenTheirDialogsThroughTheWorldsSeam) {
    // Fills the world's openGiftDialog hook; the test then calls the hook directly, with the scene
    // as the parent for the new dialog.
    installGiftDialogs();
    DigWorld::hooks().openGiftDialog(GiftDialogKind::Buff, "double", scene.get());
    auto* buff = dynamic_cast<BuffDialog*>(DialogStack::getInstance()->top());
    ASSERT_NE(buff, nullptr);
    EXPECT_EQ(buff->getBuffID(), "double");
    EXPECT_EQ(buff->getParent(), scene.get());
    EXPECT_EQ(buff->getLocalZOrder(), Dialog::kZOrder);
    DigWorld::hooks().openGiftDialog(GiftDialogKind::File, "a page", scene.get());
    EXPECT_NE(dynamic_cast<FileDialog*>(DialogStack::getInstance()->top()), nullptr);
    // The file dialog now lies on top, so the buff dialog below it is no longer the active one.
    EXPECT_FALSE(buff->isActive());
    // The hooks are shared state that outlives this test, so the entry is emptied here; TearDown
    // also puts the saved set back.
    DigWorld::hooks().openGiftDialog = {};
}

TEST_F(ItemDialogsTest, BuffIconsPreferTheLocalisedPictureOutsideChinese) {
    struct Case {
        const char* language;
        const char* id;
        const char* icon;
    };
    // French gets the "_i18n" picture for "double" but the plain one for "drill", so the localised
    // name is a preference with a fallback. Chinese takes the plain picture directly, and
    // "wisdom_7" loses its number because sayings share one icon.
    for (const Case& c :
         {Case{"fr", "double", "icon_buff_double_i18n.png"}, Case{"zh", "double", "icon_buff_double.png"},
          Case{"fr", "drill", "icon_buff_drill.png"}, Case{"en", "wisdom_7", "icon_buff_wisdom.png"}}) {
        SCOPED_TRACE(std::string(c.language) + " " + c.id);
        I18N::getInstance()->setLanguageType(c.language);
        EXPECT_EQ(getBuffIcon(c.id), c.icon);
    }
}

TEST_F(ItemDialogsTest, ToolTipsFillInTheFirstMarksOnly) {
    // The fixture "lv1" attacks 3 and lasts 100; its English tip is "Hits # times, # left; lasts $".
    const engine::RefPtr<Prop> tool(Prop::create("lv1"));
    // Only the first "#" takes the attack of 3 and the second stays as it is, while "$" takes the
    // 100. A tip without marks, like the Chinese one below, comes out unchanged, and a null tool
    // gives an empty text.
    EXPECT_EQ(getTip(tool.get()), "Hits 3 times, # left; lasts 100");
    I18N::getInstance()->setLanguageType("zh");
    EXPECT_EQ(getTip(tool.get()), "A shovel");
    EXPECT_EQ(getTip(nullptr), "");
}

}  // namespace
