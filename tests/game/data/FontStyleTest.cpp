/*
 * Applies named font styles to text and checks font, size, colour, kerning, wrapping and effects,
 * mostly through tables of cases run on both a bare label and a text widget. StyledNode hides the
 * difference between the two node kinds behind getters, so a case is written once. Which entry of
 * a style applies depends on the current language, so a test that needs a certain language stores
 * the choice before it applies the style. Other tests give bracketed strings to BracketedWords and
 * check the letter indices it lists, and the last one follows such indices to the coloured letters
 * of a node.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Text.h"
#include "game/data/BracketedWords.h"
#include "game/data/FontStyle.h"
#include "game/data/FontStylePreset.h"
#include "tests/game/ui/TextTestSupport.h"

namespace {

using engine::Color4B;
using engine::RefPtr;

// Long enough not to fit 200 units at size 40, so the shrinking cases have work to do, and made of
// short words so that a box can break it into lines.
constexpr const char* kLongLine = "Dig deeper, deeper and deeper still";

// The two kinds of text node the styles work on, behind one face for table-driven tests.
struct StyledNode {
    // Goes into the failure trace, to tell which of the two node kinds broke a case.
    std::string kind;
    // Holds the reference that keeps the node alive. The getters below capture a bare pointer to
    // the same node, so they may be called only while this struct or a copy of it exists.
    RefPtr<engine::Node> node;
    std::function<std::string()> font;
    std::function<float()> size;
    std::function<Color4B()> color;
    std::function<engine::Size()> rendered;
    // The label that draws the text: the node itself, or the one inside the widget. Kerning, line
    // width, effects and single letters are read through it for both kinds.
    std::function<engine::Label*()> label;

    // Starts at DejaVuSans, size 20. The tests of refused styles and of the current size rely on
    // these values, so both factories must keep the same ones.
    static StyledNode forLabel(const std::string& text) {
        RefPtr<engine::Label> label(engine::Label::createWithTTF(text, "DejaVuSans.ttf", 20));
        engine::Label* raw = label.get();
        return {"label",
                label,
                [raw] { return raw->getTTFConfig().fontFilePath; },
                [raw] { return raw->getTTFConfig().fontSize; },
                [raw] { return raw->getTextColor(); },
                [raw] { return raw->getContentSize(); },
                [raw] { return raw; }};
    }
    static StyledNode forWidget(const std::string& text) {
        RefPtr<engine::Text> widget(engine::Text::create(text, "DejaVuSans.ttf", 20));
        engine::Text* raw = widget.get();
        return {"text widget",
                widget,
                [raw] { return raw->getFontName(); },
                [raw] { return raw->getFontSize(); },
                [raw] { return raw->getTextColor(); },
                [raw] { return raw->getVirtualRendererSize(); },
                [raw] { return raw->getLabel(); }};
    }
    // Makes new nodes at each call, so a style applied in one case cannot leak into the next.
    static std::vector<StyledNode> both(const std::string& text) { return {forLabel(text), forWidget(text)}; }

    // Chooses the entry point by the node's real type. Whatever is not a label is handed on as a
    // text widget, which holds for the nodes made by the two factories above.
    void applyStyle(const std::string& style) const {
        if (auto* asLabel = dynamic_cast<engine::Label*>(node.get())) {
            setLabelFontStyle(asLabel, style);
        } else {
            setTextFontStyle(dynamic_cast<engine::Text*>(node.get()), style);
        }
    }
};

class FontStyleTest : public text_test::TextTest {
protected:
    // Drops the language object so that the next lookup builds a new one, which reads the choice
    // stored here. Call it before applying a style.
    void useLanguage(const std::string& code) {
        I18N::destroyInstance();
        storeLanguageChoice(code);
    }
};

TEST_F(FontStyleTest, TheStyleOfTheCurrentLanguageElseTheDefaultOne) {
    struct Case {
        const char* language;
        const char* style;
        const char* font;
        float size;
        Color4B color;
    };
    // Only zh expects values of its own; ru and xx share the default ones. Since xx is not a
    // supported code and reads as English, its row also shows that English falls back to the
    // default entry.
    const std::vector<Case> cases = {
        {"zh", "PerLanguage", "DejaVuSans-Bold.ttf", 40, {255, 0, 0, 255}},
        {"ru", "PerLanguage", "DejaVuSerif.ttf", 24, {0, 0, 255, 255}},
        {"xx", "PerLanguage", "DejaVuSerif.ttf", 24, {0, 0, 255, 255}},
        {"fr", "Plain", "DejaVuSans.ttf", 30, {10, 20, 30, 255}},
    };
    for (const auto& testCase : cases) {
        useLanguage(testCase.language);
        for (const StyledNode& text : StyledNode::both("Dig")) {
            SCOPED_TRACE(text.kind + " " + testCase.language + " " + testCase.style);
            text.applyStyle(testCase.style);
            EXPECT_EQ(text.font(), testCase.font);
            EXPECT_FLOAT_EQ(text.size(), testCase.size);
            EXPECT_EQ(text.color(), testCase.color);
        }
    }
}

TEST_F(FontStyleTest, AMissingOrIncompleteStyleLeavesTheTextAsItWasAndSaysSo) {
    struct Case {
        const char* language;
        const char* style;
        const char* message;
    };
    // Three different ways to fail: the style has no entry that suits the language, no style has
    // this name, or the entry lacks a required member.
    const std::vector<Case> cases = {
        {"ru", "ZhOnly", "font style ZhOnly has neither \"ru\" nor \"default\""},
        {"en", "Nameless", "font style Nameless is not in fontStyle.json"},
        {"en", "NoColor", "font style NoColor lacks \"font\" or \"fontColor\""},
    };
    for (const auto& testCase : cases) {
        useLanguage(testCase.language);
        for (const StyledNode& text : StyledNode::both("Dig")) {
            SCOPED_TRACE(text.kind + " " + testCase.style);
            // Made anew for each node, so the label and the widget must each log the message
            // themselves.
            data_test::LogCapture log;
            text.applyStyle(testCase.style);
            EXPECT_TRUE(log.contains(testCase.message));
            // Font, size and colour must all still be those the node was created with. An
            // incomplete style is therefore refused as a whole, not applied as far as it goes.
            EXPECT_EQ(text.font(), "DejaVuSans.ttf");
            EXPECT_FLOAT_EQ(text.size(), 20);
            EXPECT_EQ(text.color(), Color4B(255, 255, 255, 255));
        }
    }
}

TEST_F(FontStyleTest, KerningComesFromTheStyle) {
    for (const StyledNode& text : StyledNode::both("Dig")) {
        SCOPED_TRACE(text.kind);
        text.applyStyle("Plain");
        EXPECT_FLOAT_EQ(text.label()->getAdditionalKerning(), 2);
    }
}

TEST_F(FontStyleTest, TextsShrinkAPointAtATimeUntilTheyFitTheirBox) {
    struct Case {
        const char* style;
        float maxWidth;
        float maxHeight;
        bool wraps;
    };
    // The limits repeat those of the styles. A maxHeight of 0 means that the height is not
    // limited; the text then stays on one line and only shrinking can make it fit.
    const std::vector<Case> cases = {
        {"OneLine200", 200, 0, false},
        {"Box200x60", 200, 60, true},
    };
    for (const auto& testCase : cases) {
        for (const StyledNode& text : StyledNode::both(kLongLine)) {
            SCOPED_TRACE(text.kind + " " + testCase.style);
            text.applyStyle(testCase.style);
            const engine::Size fitted = text.rendered();
            const float size = text.size();
            EXPECT_LT(size, 40);
            EXPECT_LE(fitted.width, testCase.maxWidth);
            if (testCase.maxHeight > 0) {
                EXPECT_LE(fitted.height, testCase.maxHeight);
            }
            // Wrapping shows as a line width limit equal to the box width, 200 here. A limit of 0
            // means that lines are not broken.
            EXPECT_FLOAT_EQ(text.label()->getMaxLineWidth(), testCase.wraps ? testCase.maxWidth : 0.0f);
            EXPECT_EQ(text.label()->getLayout().lines.size() > 1, testCase.wraps);

            // Shrinking stopped at the first size that fits: one point more does not.
            FontStyle::setMaxSize(text.node.get(), 0, 0, static_cast<int>(size) + 1);
            // A box of 0 by 0 sets the size without shrinking, so a text that had stopped at, say,
            // 17 is measured here at 18. Either dimension may be the one that overflows, and the
            // height counts only where the box limits it.
            const engine::Size bigger = text.rendered();
            EXPECT_TRUE(bigger.width > testCase.maxWidth ||
                        (testCase.maxHeight > 0 && bigger.height > testCase.maxHeight));
        }
    }
}

TEST_F(FontStyleTest, ShrinkingStopsAtSizeOneForATextThatNeverFits) {
    for (const StyledNode& text : StyledNode::both(kLongLine)) {
        SCOPED_TRACE(text.kind);
        // No size makes the line fit 2 by 2, so the shrinking can end only at its lower bound.
        text.applyStyle("Box2x2");
        EXPECT_FLOAT_EQ(text.size(), 1);
        // Still wider than the box, which shows that the bound ended the shrinking and not a fit.
        EXPECT_GT(text.rendered().width, 2);

        // The same bound holds for a direct call that starts from a given size, 9.
        FontStyle::setMaxSize(text.node.get(), 2, 2, 9);
        EXPECT_FLOAT_EQ(text.size(), 1);
    }
}

TEST_F(FontStyleTest, SetMaxSizeStartsFromTheGivenOrTheCurrentSize) {
    struct Case {
        const char* name;
        float maxWidth;
        float maxHeight;
        // Zero or a negative number keeps the current size, which is 20 for a new node; the rows
        // with 0 and -3 cover both.
        int fontSize;
        float expectedSize;  // 0: shrunk below the start, checked against the box
        // The line width limit expected afterwards. It is the box width only when a height is
        // given too, and 0 when the text is not wrapped.
        float wrapWidth;
    };
    const std::vector<Case> cases = {
        {"no box: the given size", 0, 0, 30, 30, 0},
        {"no box, no size: unchanged", 0, 0, 0, 20, 0},
        {"huge box: the given size", 5000, 0, 44, 44, 0},
        {"width only: shrinks from the given size", 200, 0, 40, 0, 0},
        {"width only: shrinks from the current size", 200, 0, -3, 0, 0},
        {"box: wraps and shrinks", 200, 60, 40, 0, 200},
    };
    for (const auto& testCase : cases) {
        for (const StyledNode& text : StyledNode::both(kLongLine)) {
            SCOPED_TRACE(text.kind + " " + testCase.name);
            FontStyle::setMaxSize(text.node.get(), testCase.maxWidth, testCase.maxHeight, testCase.fontSize);
            if (testCase.expectedSize > 0) {
                EXPECT_FLOAT_EQ(text.size(), testCase.expectedSize);
            } else {
                // The bound is the size the shrinking started from: 40 where the row gives 40, and
                // 20 where it gives -3.
                EXPECT_LT(text.size(), testCase.fontSize > 0 ? static_cast<float>(testCase.fontSize) : 20.0f);
                EXPECT_LE(text.rendered().width, testCase.maxWidth);
                if (testCase.maxHeight > 0) {
                    EXPECT_LE(text.rendered().height, testCase.maxHeight);
                }
            }
            EXPECT_FLOAT_EQ(text.label()->getMaxLineWidth(), testCase.wrapWidth);
        }
    }
}

TEST_F(FontStyleTest, OutlineAndShadowOnlyForTheLiteralTrue) {
    struct Case {
        const char* style;
        bool effects;
    };
    for (const Case& testCase :
         std::vector<Case>{{"Effects", true}, {"StringSwitches", false}, {"Plain", false}}) {
        for (const StyledNode& text : StyledNode::both("Dig")) {
            SCOPED_TRACE(text.kind + " " + testCase.style);
            text.applyStyle(testCase.style);
            engine::Label* label = text.label();
            // Both effects share one expected flag, so no row covers a style that turns on just
            // one of them.
            EXPECT_EQ(label->isOutlineEnabled(), testCase.effects);
            EXPECT_EQ(label->isShadowEnabled(), testCase.effects);
            // Colours, sizes and offsets are compared only where the effects are on; elsewhere the
            // style sets no expectation for them.
            if (!testCase.effects) continue;
            EXPECT_EQ(label->getOutlineColor(), Color4B(1, 2, 3, 255));
            EXPECT_EQ(label->getTTFConfig().outlineSize, 3);
            EXPECT_EQ(label->getShadowColor(), Color4B(4, 5, 6, 128));
            EXPECT_EQ(label->getShadowOffset(), engine::Size(3, -4));
            EXPECT_EQ(label->getShadowBlurRadius(), 2);
        }
    }
}

TEST_F(FontStyleTest, StringAndStyleGoOnlyOnTextNodes) {
    for (const StyledNode& text : StyledNode::both("old")) {
        SCOPED_TRACE(text.kind);
        FontStyle::setStringAndFontStyle(text.node.get(), "new", "Plain");
        EXPECT_EQ(text.label()->getString(), "new");
        EXPECT_EQ(text.color(), Color4B(10, 20, 30, 255));
    }
    // Nodes that show no text, and null pointers, leave nothing to compare. These calls pass by
    // returning.
    RefPtr<engine::Node> plain(engine::Node::create());
    FontStyle::setStringAndFontStyle(plain.get(), "new", "Plain");
    FontStyle::setStringAndFontStyle(nullptr, "new", "Plain");
    FontStyle::setMaxSize(nullptr, 10, 10, 10);
    FontStyle::setGreenColorForSpecialWords(plain.get());
    FontStyle::setGreenColorForSpecialWords(nullptr);
    setLabelFontStyle(nullptr, "Plain");
    setTextFontStyle(nullptr, "Plain");

    // No language is chosen in this test, so the default entry of the style applies, with the same
    // serif font as in the xx row of the first table.
    RefPtr<engine::Label> made(FontStyle::createLabelWithStyle("Dig", "PerLanguage"));
    EXPECT_EQ(made->getString(), "Dig");
    EXPECT_EQ(made->getTTFConfig().fontFilePath, "DejaVuSerif.ttf");
}

TEST(BracketedWordsTest, BracketsBecomeSpacesAndTheLettersBetweenAreListed) {
    struct Case {
        const char* text;
        // Each bracket turns into exactly one space, so a letter has the same index in the given
        // and in the shown text.
        const char* shown;
        std::vector<int> highlighted;
    };
    // In the first row the opening bracket is letter 9, so the six letters of "shovel" are 10 to
    // 15. An opening bracket without a partner highlights up to the end, and a closing one alone
    // highlights nothing. In "[a[b]" the second opening bracket lies inside the first pair, so the
    // space it becomes, index 2, is listed as well.
    const std::vector<Case> cases = {
        {"Find the [shovel] now", "Find the  shovel  now", {10, 11, 12, 13, 14, 15}},
        {"no brackets", "no brackets", {}},
        {"[a] and [bc]", " a  and  bc ", {1, 9, 10}},
        {"[]", "  ", {}},
        {"open [end", "open  end", {6, 7, 8}},
        {"stray ] here", "stray   here", {}},
        {"[a[b]", " a b ", {1, 2, 3}},
        // Letters, not bytes: "挖" is three bytes, "é" two, the emoji four.
        {"挖[金]é", "挖 金 é", {2}},
        {"[é😀]x", " é😀 x", {1, 2}},
        {"", "", {}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.text);
        const BracketedWords words = BracketedWords::find(testCase.text);
        EXPECT_EQ(words.text, testCase.shown);
        EXPECT_EQ(words.highlighted, testCase.highlighted);
    }
}

TEST(BracketedWordsTest, ALetterCutShortByTheEndDoesNotReadPastIt) {
    // 0xE6 announces a letter of three bytes in UTF-8, but the text ends right after it.
    const std::string cut = std::string("[a") + static_cast<char>(0xE6);
    const BracketedWords words = BracketedWords::find(cut);
    EXPECT_EQ(words.text, std::string(" a") + static_cast<char>(0xE6));
    // The lone byte counts as one letter: the bracket is 0, "a" is 1 and the byte is 2.
    EXPECT_EQ(words.highlighted, (std::vector<int>{1, 2}));
}

TEST_F(FontStyleTest, BracketedWordsTurnGreenOnLabelsAndTextWidgets) {
    const engine::Color3B green{56, 244, 136};
    for (const StyledNode& text : StyledNode::both("Get [the gem] now")) {
        SCOPED_TRACE(text.kind);
        FontStyle::setGreenColorForSpecialWords(text.node.get());
        engine::Label* label = text.label();
        EXPECT_EQ(label->getString(), "Get  the gem  now");
        for (int i = 0; i < label->getStringLength(); ++i) {
            engine::Sprite* letter = label->getLetter(i);
            // There is no sprite for a space, such as the one at index 3, so it has no colour to
            // check.
            if (letter == nullptr) continue;
            SCOPED_TRACE(i);
            // The opening bracket is letter 4 and the closing one 12, which leaves 5 to 11 for
            // "the gem".
            const bool inside = i >= 5 && i <= 11;
            EXPECT_EQ(letter->getColor(), inside ? green : engine::Color3B::white());
        }
        // The loop skips missing letters and would pass if there were none at all, so one
        // highlighted letter must be shown to exist.
        ASSERT_NE(label->getLetter(5), nullptr);
        EXPECT_EQ(label->getLetter(4), nullptr);  // the bracket, now a space
    }
}

}  // namespace
