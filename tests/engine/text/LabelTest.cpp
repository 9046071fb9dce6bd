/*
 * Checks Label from the outside: text goes in through its factories and setters, and the tests
 * read back letter sprites, the layout and the batches it draws. A headless host and a recording
 * renderer take the place of a window, so geometry, colours and shader programs can be compared as
 * plain values. draw() runs one frame and hands out the renderer's batches, which quadsOf() cuts
 * into quads and boundsOf() reduces to one rectangle. Glyph sizes of system fonts vary between
 * machines, so they are compared with each other or within tolerances instead of with fixed
 * numbers.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/backends/headless/HeadlessHost.h"
#include "engine/base/FileUtils.h"
#include "engine/core/RefPtr.h"
#include "engine/render/NullRenderer.h"
#include "engine/scene/Image.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/text/FontFallback.h"
#include "support/LogCapture.h"

namespace engine {
namespace {

using testsupport::LogCapture;

class LabelTest : public ::testing::Test {
protected:
    // Built in this order and destroyed in reverse. gtest makes a new fixture for each test, so no
    // batches carry over from one test to the next.
    HeadlessHost host;
    NullRenderer renderer;

    // One frame of `node` alone, drawn from the design origin.
    const std::vector<NullRenderer::Batch>& draw(Node* node) {
        // The returned reference points into `renderer`, so a test that compares two frames has to
        // copy what it needs from the first before it draws the second.
        FrameSetup setup;
        setup.pixelWidth = 720;
        setup.pixelHeight = 1280;
        renderer.beginFrame(setup);
        node->visit(renderer, AffineTransform::identity());
        renderer.endFrame();
        return renderer.batches();
    }

    static RefPtr<Label> systemLabel(const std::string& text, float size = 32) {
        return RefPtr<Label>(Label::createWithSystemFont(text, "", size));
    }
};

// The quads of a batch (4 vertices each, in the order the label gave them).
std::vector<std::array<Vertex, 4>> quadsOf(const NullRenderer::Batch& batch) {
    std::vector<std::array<Vertex, 4>> quads;
    // Written as i + 3 < size because the size is unsigned: size - 3 would wrap round for an empty
    // batch. Twelve vertices give i = 0, 4, 8 and so three quads; leftover vertices that don't
    // fill a quad are dropped.
    for (std::size_t i = 0; i + 3 < batch.vertices.size(); i += 4) {
        quads.push_back(
            {batch.vertices[i], batch.vertices[i + 1], batch.vertices[i + 2], batch.vertices[i + 3]});
    }
    return quads;
}

// Joins the vertices of the batches drawn with `program` and skips the others. Without a matching
// batch the result is a default Rect.
Rect boundsOf(const std::vector<NullRenderer::Batch>& batches, ShaderProgram program) {
    bool first = true;
    Rect bounds;
    for (const auto& batch : batches) {
        if (batch.state.program != program) continue;
        for (const Vertex& v : batch.vertices) {
            const Rect point(v.x, v.y, 0, 0);
            // The first vertex starts the box. Joining it to the default Rect would count that
            // Rect's own corner as something drawn.
            bounds = first ? point : bounds.unionWithRect(point);
            first = false;
        }
    }
    return bounds;
}

TEST_F(LabelTest, LettersAreSpritesExceptSpaces) {
    auto label = systemLabel("Dig it!");
    // The space counts as a letter: it has an index but no sprite, so indices here match positions
    // in the text.
    EXPECT_EQ(label->getStringLength(), 7);
    for (int i : {0, 1, 2, 4, 5, 6}) EXPECT_NE(label->getLetter(i), nullptr) << i;
    EXPECT_EQ(label->getLetter(3), nullptr);
    // Indices outside 0..6 give null, on both sides of the range.
    EXPECT_EQ(label->getLetter(-1), nullptr);
    EXPECT_EQ(label->getLetter(7), nullptr);
    // The same sprite has to come back each time, or a change made through one call would be lost
    // to the next.
    EXPECT_EQ(label->getLetter(0), label->getLetter(0));
    // Multi-byte letters count once.
    EXPECT_EQ(systemLabel("挖得 更深")->getStringLength(), 5);
}

// Compares the ink that reaches the renderer with getContentSize(): nothing may stick out, and the
// box may not be much larger than the ink.
TEST_F(LabelTest, ContentSizeIsWhatIsDrawn) {
    struct Case {
        const char* name;
        RefPtr<Label> label;
    };
    auto outlined = systemLabel("Outlined, wrapped text", 30);
    outlined->setMaxLineWidth(180);
    outlined->enableOutline(Color4B(0, 0, 0, 255), 3);
    // Three scripts and a forced line break, so marks above and below the letters and more than
    // one line must all fit in the box.
    auto multilingual = systemLabel("Đào sâu\nขุดให้ลึก 挖得更深", 30);
    const std::vector<Case> cases = {
        {"plain", systemLabel("Dig deeper!")}, {"outlined", outlined}, {"multilingual", multilingual}};
    for (const Case& c : cases) {
        // With anchor and position at zero the label's own coordinates equal the drawn ones, so
        // the bounds can be held against the content size directly.
        c.label->setAnchorPoint(Vec2(0, 0));
        c.label->setPosition(0, 0);
        const auto& batches = draw(c.label.get());
        // An outlined label draws its letters with TextOutline and has no TextFill batch, so
        // looking for TextFill would find an empty box.
        const ShaderProgram program =
            c.label->isOutlineEnabled() ? ShaderProgram::TextOutline : ShaderProgram::TextFill;
        const Rect drawn = boundsOf(batches, program);
        const Size content = c.label->getContentSize();
        EXPECT_GE(drawn.getMinX(), -0.01f) << c.name;
        EXPECT_GE(drawn.getMinY(), -0.01f) << c.name;
        EXPECT_LE(drawn.getMaxX(), content.width + 0.01f) << c.name;
        EXPECT_LE(drawn.getMaxY(), content.height + 0.01f) << c.name;
        // Nothing but the lines' boxes around the ink: no stray margins.
        EXPECT_GT(drawn.size.width, content.width * 0.9f) << c.name;
        // Looser than the width, because a line's box keeps room for ascent and descent that the
        // letters at hand may not fill.
        EXPECT_GT(drawn.size.height, content.height * 0.6f) << c.name;
    }
}

// A font file that can't be found is no failure for the caller: the label exists and lays out with
// other fonts.
TEST_F(LabelTest, MissingFontFileIsLoggedAndTheSystemFontsDraw) {
    LogCapture log;
    RefPtr<Label> label(Label::createWithTTF("Dig deeper!", "fonts/missing-font.ttf", 30));
    label->setMaxLineWidth(300);  // Laying out again says nothing new.
    label->setString("Dig deeper, digger!");
    // Creation and both setters lay out with the same missing path, yet it is reported once and
    // not once per layout.
    EXPECT_EQ(log.count("fonts/missing-font.ttf"), 1u);
    label->setString("Dig deeper!");
    EXPECT_GT(label->getContentSize().width, 50.0f);
    // "Dig deeper!" has eleven letters, one of them a space, which has no glyph.
    EXPECT_EQ(label->getLayout().glyphs.size(), 10u);
    // The configuration keeps the path that was asked for, not that of the font used in its place.
    EXPECT_EQ(label->getTTFConfig().fontFilePath, "fonts/missing-font.ttf");
}

TEST_F(LabelTest, TrueTypeFontFromFileDrawsItsOwnGlyphs) {
    const std::string dejaVu = findSystemFontFile("DejaVu Sans");
    // The test needs DejaVu Sans on the machine and stops here without it.
    ASSERT_FALSE(dejaVu.empty());
    RefPtr<Label> label(Label::createWithTTF(TTFConfig(dejaVu, 40, 2), "Dig 挖"));
    const TextLayout& layout = label->getLayout();
    EXPECT_EQ(layout.fonts.at(0), dejaVu);
    // A glyph's font is an index into layout.fonts: 0 is the requested file, higher ones were
    // added as letters needed them.
    EXPECT_EQ(layout.glyphs.at(0).font, 0);
    EXPECT_GT(layout.glyphs.back().font, 0);  // The ideograph came from the fallback chain.
    EXPECT_TRUE(label->isOutlineEnabled());   // The configuration's outline size draws one.
}

// The setters build on each other: each one keeps what the earlier ones set, and the getters show
// the new layout at once, without a frame in between.
TEST_F(LabelTest, SettersLayOutAgain) {
    auto label = systemLabel("Dig deeper and deeper!", 30);
    const Size oneLine = label->getContentSize();
    label->setMaxLineWidth(120);
    EXPECT_LT(label->getContentSize().width, oneLine.width);
    // Two lines are about twice as high as one, so a factor of 1.5 proves a wrap without relying
    // on the font's exact line height.
    EXPECT_GT(label->getContentSize().height, oneLine.height * 1.5f);
    // Counted before the line height changes. Three lines, for example, must then come out 180
    // high.
    const int lines = static_cast<int>(label->getLayout().lines.size());
    label->setLineHeight(60);
    EXPECT_NEAR(label->getContentSize().height, 60.0f * lines, 0.5f);
    EXPECT_FLOAT_EQ(label->getLineHeight(), 60);
    label->setAdditionalKerning(4);
    // The limit of 120 still holds, so wider spacing may wrap the text again instead of widening
    // it. Only a positive width is certain.
    EXPECT_GT(label->getContentSize().width, 0);
    label->setDimensions(300, 400);
    // A box with both sides set replaces the measured size, whatever the text needs.
    EXPECT_EQ(label->getContentSize(), Size(300, 400));
    label->setString("Dig");
    EXPECT_EQ(label->getStringLength(), 3);
    EXPECT_EQ(label->getContentSize(), Size(300, 400));
}

// Measures how far a line moves from where it sits without a box, which makes the expectation
// independent of the font.
TEST_F(LabelTest, AlignmentMovesTheLineInsideTheBox) {
    struct Case {
        TextHAlign h;
        TextVAlign v;
        float expectedLeft;    // As a fraction of the free width.
        float expectedBottom;  // As a fraction of the free height.
    };
    // y grows upwards, so Top means all of the free height lies below the line (1) and Bottom
    // means none does (0).
    const std::vector<Case> cases = {{TextHAlign::Left, TextVAlign::Top, 0, 1},
                                     {TextHAlign::Center, TextVAlign::Center, 0.5f, 0.5f},
                                     {TextHAlign::Right, TextVAlign::Bottom, 1, 0}};
    // The reference: the same text without a box, giving its size and its unshifted left edge and
    // baseline.
    auto free = systemLabel("Dig", 30);
    const Size natural = free->getContentSize();
    const float naturalLeft = free->getLayout().lines[0].left;
    const float naturalBaseline = free->getLayout().lines[0].baseline;
    for (const Case& c : cases) {
        RefPtr<Label> label(Label::createWithSystemFont("Dig", "", 30, Size(400, 300), c.h, c.v));
        const LineMetrics& line = label->getLayout().lines.at(0);
        // Were the text 50 wide and 40 high, Center would move it (400 - 50) / 2 = 175 to the
        // right and (300 - 40) / 2 = 130 up.
        EXPECT_NEAR(line.left - naturalLeft, (400 - natural.width) * c.expectedLeft, 1.0f);
        EXPECT_NEAR(line.baseline - naturalBaseline, (300 - natural.height) * c.expectedBottom, 1.0f);
    }
}

TEST_F(LabelTest, DrawsOneBatchAndALetterKeepsItsOwnColour) {
    auto label = systemLabel("Dig");
    // White text leaves a letter's own colour unchanged, so pure green is what should arrive in
    // the vertices.
    label->setTextColor(Color4B(255, 255, 255, 255));
    label->getLetter(1)->setColor(Color3B(0, 255, 0));
    const auto& batches = draw(label.get());
    // Colour travels in the vertices, so a letter with a different one doesn't split the batch.
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].state.program, ShaderProgram::TextFill);
    const auto quads = quadsOf(batches[0]);
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_EQ(quads[0][0].color, Color4B(255, 255, 255, 255));
    EXPECT_EQ(quads[1][0].color, Color4B(0, 255, 0, 255));
    EXPECT_EQ(quads[2][0].color, Color4B(255, 255, 255, 255));
}

TEST_F(LabelTest, LetterSpritesMoveAndHideTheirLetter) {
    auto label = systemLabel("Dig");
    // quadsOf() copies the vertices, so `before` outlives the second frame.
    const auto before = quadsOf(draw(label.get())[0]);
    Sprite* letter = label->getLetter(0);
    letter->setPosition(letter->getPosition() + Vec2(10, 20));
    // Hiding the last letter leaves the quads of the first two at indices 0 and 1, which the
    // comparisons below depend on.
    label->getLetter(2)->setVisible(false);
    const auto after = quadsOf(draw(label.get())[0]);
    ASSERT_EQ(after.size(), 2u);
    EXPECT_NEAR(after[0][0].x, before[0][0].x + 10, 0.01f);
    EXPECT_NEAR(after[0][0].y, before[0][0].y + 20, 0.01f);
    // Moving the first letter must not push its neighbour along.
    EXPECT_NEAR(after[1][0].x, before[1][0].x, 0.01f);
}

TEST_F(LabelTest, ColourOpacityVisibilityAndTransformsApply) {
    RefPtr<Node> parent(Node::create());
    // Both cascades are switched on here, so the parent's opacity and colour are expected to reach
    // the label.
    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    parent->setOpacity(128);
    parent->setColor(Color3B(255, 0, 0));
    auto label = systemLabel("I");
    label->setTextColor(Color4B(255, 255, 0, 255));
    parent->addChild(label.get());
    // Copied by value, since the next draw replaces the batches.
    const Vertex plain = draw(parent.get()).at(0).vertices.at(0);
    // Red from the parent times yellow, at half opacity, premultiplied.
    EXPECT_NEAR(plain.color.r, 128, 1);
    EXPECT_EQ(plain.color.g, 0);
    EXPECT_NEAR(plain.color.a, 128, 1);

    label->setScale(2);
    label->setPosition(100, 50);
    const auto& scaled = draw(parent.get()).at(0).vertices;
    // The label turns and scales about its centre by default, so doubling it leaves the centre at
    // its position, (100, 50).
    const Vec2 centre = label->convertToWorldSpace(
        Vec2(label->getContentSize().width / 2, label->getContentSize().height / 2));
    EXPECT_NEAR(centre.x, 100, 0.01f);
    // Layout sizes stay unscaled; the factor of 2 appears only in the drawn vertices.
    EXPECT_NEAR((scaled[1].x - scaled[0].x), 2 * (label->getLayout().glyphs[0].quad.size.width), 0.01f);

    label->setVisible(false);
    EXPECT_TRUE(draw(parent.get()).empty());
}

TEST_F(LabelTest, OutlineAndShadowDrawUnderTheFillWithTheirColours) {
    auto label = systemLabel("Dig");
    label->setAnchorPoint(Vec2(0, 0));
    label->enableOutline(Color4B(0, 0, 255, 255), 2);
    label->enableShadow(Color4B(0, 0, 0, 255), Size(4, -4), 2);
    const auto& batches = draw(label.get());
    // Outline and fill share one batch. The shadow comes first because later batches are drawn
    // over earlier ones.
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0].state.program, ShaderProgram::TextShadow);
    EXPECT_EQ(batches[1].state.program, ShaderProgram::TextOutline);
    EXPECT_EQ(batches[1].state.effectColor, Color4F(0, 0, 1, 1));
    EXPECT_GT(batches[0].state.blurStep.x, 0.0f);
    // The shadow is the fill moved by the offset (and grown by the blur's reach).
    const Rect shadow = boundsOf(batches, ShaderProgram::TextShadow);
    const Rect text = boundsOf(batches, ShaderProgram::TextOutline);
    // Centres are compared because the blur widens the shadow equally on both sides: its edges
    // move by more than the offset, its middle doesn't.
    EXPECT_NEAR(shadow.getMidX() - text.getMidX(), 4, 0.01f);
    EXPECT_NEAR(shadow.getMidY() - text.getMidY(), -4, 0.01f);
    EXPECT_GE(shadow.size.width, text.size.width);

    // Read before the effects go, since the glyphs are laid out again without the outline.
    const float outlinedGlyph = label->getLayout().glyphs[0].quad.size.width;
    label->disableEffect();
    const auto& plain = draw(label.get());
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0].state.program, ShaderProgram::TextFill);
    // An outline of 2 adds 2 on each side, so the glyph is about 4 narrower without it.
    EXPECT_NEAR(label->getLayout().glyphs[0].quad.size.width, outlinedGlyph - 4, 1.0f);
    EXPECT_EQ(label->getTTFConfig().outlineSize, 0);
}

TEST_F(LabelTest, BMFontLabelDrawsFromItsPage) {
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folder.
    const auto folder =
        std::filesystem::temp_directory_path() / ("label-bmfont-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // The unnamed stream is destroyed at the end of the statement, which writes and closes the
    // file before the label reads it. The ids 49, 50 and 32 are '1', '2' and the space.
    std::ofstream(folder / "digits.fnt")
        << "info face=\"Digits\" size=16\n"
           "common lineHeight=20 base=16 scaleW=32 scaleH=32 pages=1\n"
           "page id=0 file=\"digits.png\"\n"
           "char id=49 x=0 y=0 width=8 height=16 xoffset=1 yoffset=0 xadvance=10 page=0\n"
           "char id=50 x=10 y=0 width=8 height=16 xoffset=1 yoffset=0 xadvance=10 page=0\n"
           "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=6 page=0\n";
    const Data png = Image(32, 32, Color4B(255, 255, 255, 255)).encodePng();
    std::ofstream(folder / "digits.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    RefPtr<Label> label(Label::createWithBMFont((folder / "digits.fnt").string(), "12 21"));
    // Removed before the first assertion, so a failure leaves nothing behind. It also proves that
    // the label holds its page by now: the drawing below has no file to go back to.
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->getContentSize(), Size(46, 20));  // Four advances of 10 and a space of 6.
    EXPECT_EQ(label->getLetter(2), nullptr);
    EXPECT_NE(label->getLetter(3), nullptr);
    const auto& batches = draw(label.get());
    ASSERT_EQ(batches.size(), 1u);
    // The page is drawn like any other textured quad, not with the text programs.
    EXPECT_EQ(batches[0].state.program, ShaderProgram::Default);
    ASSERT_NE(batches[0].state.texture, nullptr);
    EXPECT_EQ(batches[0].state.texture->getPixelsWide(), 32);
    EXPECT_EQ(quadsOf(batches[0]).size(), 4u);
}

// Unlike a missing TrueType file, a missing bitmap font has no replacement: the factory returns
// null and callers have to check for it.
TEST_F(LabelTest, UnreadableBMFontGivesNoLabelAndALogLine) {
    LogCapture log;
    EXPECT_EQ(Label::createWithBMFont("fonts/none.fnt", "12"), nullptr);
    EXPECT_TRUE(log.contains("fonts/none.fnt"));
}

}  // namespace
}  // namespace engine
