// Sprites and colour layers as the renderer sees them: geometry, texture coordinates of sheet
// frames, colours, batching, and empty sprites for missing pictures.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "DrawingTestSupport.h"
#include "engine/scene/Image.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "support/LogCapture.h"

namespace {

using namespace engine;
using drawingtest::DrawingTest;

// Rectangles are measured from the top left of the 100 x 80 sheet. "turned" states its upright
// size, 30 x 40, but takes up 40 x 30 in the sheet. "broken" has no rectangle on purpose: the
// sheet must load without it.
constexpr const char* kSheet = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>texture</key><string>sheet.png</string>
  <key>frames</key><dict>
    <key>plain</key><dict><key>rect</key><array><integer>10</integer><integer>20</integer><integer>30</integer><integer>40</integer></array></dict>
    <key>turned</key><dict><key>rect</key><array><integer>50</integer><integer>0</integer><integer>30</integer><integer>40</integer></array><key>rotated</key><true/></dict>
    <key>trimmed</key><dict><key>rect</key><array><integer>0</integer><integer>0</integer><integer>20</integer><integer>10</integer></array>
      <key>offset</key><array><real>5</real><real>-2</real></array><key>original</key><array><integer>40</integer><integer>30</integer></array></dict>
    <key>broken</key><dict><key>rotated</key><true/></dict>
  </dict>
</dict></plist>)";

class SpriteDrawingTest : public DrawingTest {
protected:
    // Both files must be written before the sheet is loaded, since the sheet names its picture. If
    // loading fails, the fatal assertion in the set-up keeps the test body from running.
    void SetUp() override {
        DrawingTest::SetUp();
        writePicture("sheet.png", 100, 80);
        writeFile("sheet.plist", kSheet);
        ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist"));
    }
};

// Texture coordinates in texels of a 100 x 80 sheet, corners bl, br, tl, tr.
std::array<Vec2, 4> texels(const Sprite& sprite) {
    // Scaling back from the 0 to 1 range lets the expected tables be written in the same units as
    // the sheet's rectangles.
    std::array<Vec2, 4> out;
    for (std::size_t i = 0; i < 4; ++i)
        out[i] = {sprite.getQuadTexCoords()[i].x * 100, sprite.getQuadTexCoords()[i].y * 80};
    return out;
}

TEST_F(SpriteDrawingTest, SheetFramesMapTheirCornersOntoTheSheet) {
    struct Case {
        const char* frame;
        bool flipX, flipY;
        std::array<Vec2, 4> texels;
    };
    // "plain" spans columns 10 to 40 and rows 20 to 60. Rows count downwards, so the bottom
    // corners carry 60. A flip swaps the coordinates between corners and leaves the region alone:
    // flipped in x, the bottom left reads column 40 instead of 10.
    const std::vector<Case> cases = {
        {"plain", false, false, {Vec2{10, 60}, Vec2{40, 60}, Vec2{10, 20}, Vec2{40, 20}}},
        {"plain", true, false, {Vec2{40, 60}, Vec2{10, 60}, Vec2{40, 20}, Vec2{10, 20}}},
        {"plain", false, true, {Vec2{10, 20}, Vec2{40, 20}, Vec2{10, 60}, Vec2{40, 60}}},
        // Stored turned clockwise in a 40 x 30 region: the picture's top runs down its right side.
        {"turned", false, false, {Vec2{50, 0}, Vec2{50, 30}, Vec2{90, 0}, Vec2{90, 30}}},
    };
    for (const Case& c : cases) {
        Sprite* sprite = Sprite::createWithSpriteFrameName(c.frame);
        sprite->setFlippedX(c.flipX);
        sprite->setFlippedY(c.flipY);
        // The size is the upright one for the turned frame as well: rotation in the sheet must not
        // show in the layout.
        EXPECT_EQ(sprite->getContentSize(), Size(30, 40)) << c.frame;
        EXPECT_EQ(texels(*sprite), c.texels) << c.frame << " flip " << c.flipX << c.flipY;
    }
}

TEST_F(SpriteDrawingTest, TrimmedFramesSitAtTheirOffsetInsideTheOriginalSize) {
    Sprite* sprite = Sprite::createWithSpriteFrameName("trimmed");
    EXPECT_EQ(sprite->getContentSize(), Size(40, 30));
    // Centred (10, 10) plus the offset (5, -2).
    EXPECT_EQ(sprite->getQuadPositions()[0], Vec2(15, 8));
    // The opposite corner is the first one plus the trimmed size: 15 + 20 and 8 + 10.
    EXPECT_EQ(sprite->getQuadPositions()[3], Vec2(35, 18));
    sprite->setFlippedX(true);
    // Flipping mirrors the offset along with the picture: 10 - 5 instead of 10 + 5. The y
    // coordinate does not change.
    EXPECT_EQ(sprite->getQuadPositions()[0], Vec2(5, 8));
}

TEST_F(SpriteDrawingTest, VerticesCarryTheWorldTransformAndPremultipliedDisplayedColour) {
    Node* parent = Node::create();
    parent->setPosition(100, 50);
    parent->setScale(2);
    // Without the two cascade switches the parent's colour and opacity would not be expected to
    // reach the sprite, whose own are never set here.
    parent->setCascadeColorEnabled(true);
    parent->setCascadeOpacityEnabled(true);
    parent->setColor({255, 128, 0});
    parent->setOpacity(128);
    Sprite* sprite = Sprite::createWithSpriteFrameName("plain");
    sprite->setPosition(10, 0);
    parent->addChild(sprite);
    scene->addChild(parent);
    const auto& batches = drawFrame();
    ASSERT_EQ(batches.size(), 1u);
    const auto& v = batches[0].vertices;
    // Anchor in the centre: the 30 x 40 quad spans x -5..25, y -20..20 in the parent, doubled.
    EXPECT_EQ((Vec2{v[0].x, v[0].y}), Vec2(90, 10));
    // Corner 3 is the top right: (25, 20) doubled is (50, 40), plus the parent's (100, 50).
    EXPECT_EQ((Vec2{v[3].x, v[3].y}), Vec2(150, 90));
    // Each channel is multiplied by the opacity, 128 / 255: 255 becomes 128, 128 becomes 64, and
    // alpha is 128 itself.
    EXPECT_EQ(v[0].color, (Color4B{128, 64, 0, 128}));
    // The parent and the scene draw nothing of their own, so only the sprite counts.
    EXPECT_EQ(renderer->stats().drawnNodes, 1);
}

TEST_F(SpriteDrawingTest, AThousandSpritesOfOneSheetDrawInOneBatch) {
    // Frames, rotations and three z orders are mixed on purpose: none of them may split a batch
    // while the texture stays the same.
    for (int i = 0; i < 1000; ++i) {
        Sprite* sprite = Sprite::createWithSpriteFrameName(i % 2 ? "plain" : "turned");
        // The second division is an integer one and gives the row: sprite 85 is in column 5 of row
        // 2, at (80, 80).
        sprite->setPosition(static_cast<float>(i % 40) * 16, static_cast<float>(i / 40) * 40);
        sprite->setRotation(static_cast<float>(i));
        scene->addChild(sprite, i % 3);
    }
    drawFrame();
    EXPECT_EQ(renderer->lastFrameStats().batches, 1);
    // Draw calls are counted per sprite, before batching, which is why they stay at 1000 next to a
    // single batch.
    EXPECT_EQ(renderer->lastFrameStats().drawCalls, 1000);
    EXPECT_EQ(renderer->lastFrameStats().drawnNodes, 1000);
}

TEST_F(SpriteDrawingTest, DrawOrderFollowsZOrderAndSkipsHiddenSubtrees) {
    writePicture("a.png", 4, 4);
    writePicture("b.png", 4, 4);
    Sprite* back = Sprite::create("a.png");
    Sprite* front = Sprite::create("b.png");
    Sprite* hidden = Sprite::create("a.png");
    // Only the parent is hidden; its child is still visible by its own flag and must be skipped
    // with the subtree.
    hidden->setVisible(false);
    hidden->addChild(Sprite::create("b.png"));
    // The front sprite is added first, so drawing in the order of insertion would give the wrong
    // result.
    scene->addChild(front, 2);
    scene->addChild(back, -1);
    scene->addChild(hidden, 5);
    const auto& batches = drawFrame();
    // Different textures cannot share a batch, so the order of the batches shows the order of
    // drawing. A third batch would mean that the hidden pair had been drawn.
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0].state.texture, back->getTexture());
    EXPECT_EQ(batches[1].state.texture, front->getTexture());
}

TEST_F(SpriteDrawingTest, MissingPicturesGiveEmptySpritesAndOneLineNamingTheFile) {
    struct Case {
        const char* name;
        std::function<Sprite*()> make;
        const char* logged;
    };
    // Sprites are made through functions so that creation, and the message it logs, happens inside
    // the loop while that case's log capture is alive.
    const std::vector<Case> cases = {
        {"file", [] { return Sprite::create("nowhere.png"); }, "nowhere.png"},
        {"file rect",
         [] {
             return Sprite::create("gone.png", {0, 0, 4, 4});
         },
         "gone.png"},
        {"frame", [] { return Sprite::createWithSpriteFrameName("no-frame"); }, "no-frame"},
        {"not a png",
         [this] {
             // This file exists but holds no picture, so the failure comes from decoding and not
             // from the lookup.
             writeFile("text.png", "hello");
             return Sprite::create("text.png");
         },
         "text.png"},
    };
    for (const Case& c : cases) {
        testsupport::LogCapture log;
        Sprite* sprite = c.make();
        ASSERT_NE(sprite, nullptr) << c.name;
        EXPECT_EQ(sprite->getContentSize(), Size()) << c.name;
        EXPECT_EQ(sprite->getTexture(), nullptr) << c.name;
        // Exactly one line may name the file: none would hide the cause and repeats would flood
        // the log.
        EXPECT_EQ(log.count(c.logged), 1u) << c.name;
        // The empty sprites still go into the scene, so the frame drawn after the loop shows that
        // a sprite without a texture is skipped by the renderer.
        scene->addChild(sprite);
    }
    drawFrame();
    EXPECT_EQ(renderer->lastFrameStats().drawCalls, 0);
}

TEST_F(SpriteDrawingTest, BrokenFramesAreSkippedAndTheRestOfTheSheetLoads) {
    // The set-up has already loaded the sheet, broken entry included, so looking up the names is
    // enough here.
    EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameByName("broken"), nullptr);
    EXPECT_NE(SpriteFrameCache::getInstance()->getSpriteFrameByName("plain"), nullptr);
}

TEST_F(SpriteDrawingTest, SetTextureByFileReplacesThePicture) {
    writePicture("wide.png", 64, 8);
    Sprite* sprite = Sprite::createWithSpriteFrameName("plain");
    sprite->setTexture("wide.png");
    EXPECT_EQ(sprite->getContentSize(), Size(64, 8));
    // The old frame must go with the old texture: its rectangle describes the sheet, not the new
    // picture.
    EXPECT_EQ(sprite->getSpriteFrame(), nullptr);
    // Comparing pointers shows that the sprite uses the texture held by the cache and not a second
    // copy.
    EXPECT_EQ(sprite->getTexture(), TextureCache::getInstance()->getTextureForKey("wide.png"));
}

TEST_F(SpriteDrawingTest, ColourLayersFillTheirSizeWithTheirColour) {
    LayerColor* layer = LayerColor::create({255, 0, 0, 128}, 30, 20);
    layer->setPosition(5, 5);
    scene->addChild(layer);
    // This layer only checks the default size. It is not added to the scene, which is why one
    // batch is expected below.
    LayerColor* fullScreen = LayerColor::create({0, 0, 0, 255});
    EXPECT_EQ(fullScreen->getContentSize(), host->designSize());
    const auto& batches = drawFrame();
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].state.texture, nullptr);
    // The far corner is position plus size, 5 + 30 and 5 + 20, so a layer is placed by its lower
    // left corner, whereas sprites are placed by their centre.
    EXPECT_EQ(batches[0].vertices[3].x, 35.0f);
    EXPECT_EQ(batches[0].vertices[3].y, 25.0f);
    // Red is premultiplied by the alpha: 255 x 128 / 255 is 128.
    EXPECT_EQ(batches[0].vertices[0].color, (Color4B{128, 0, 0, 128}));
}

TEST_F(SpriteDrawingTest, RemovingASheetDropsItsFramesButNotOnesReplacedSince) {
    auto* cache = SpriteFrameCache::getInstance();
    // The replacement borrows the texture of "plain" while that frame is still in the cache; after
    // the removal the lookup would return null.
    SpriteFrame* replacement =
        SpriteFrame::createWithTexture(cache->getSpriteFrameByName("plain")->getTexture(), {0, 0, 1, 1});
    cache->addSpriteFrame(replacement, "turned");
    // Removal has to look at the frame held under each name and not only at the name: "turned"
    // came from this sheet but now belongs to another frame.
    cache->removeSpriteFramesFromFile("sheet.plist");
    EXPECT_EQ(cache->getSpriteFrameByName("plain"), nullptr);
    EXPECT_EQ(cache->getSpriteFrameByName("turned"), replacement);
    EXPECT_FALSE(cache->isSpriteFramesWithFileLoaded("sheet.plist"));
    // With a texture given, the sheet's own texture name is not needed.
    Texture2D* other = Texture2D::createWithImage(Image(100, 80, {0, 0, 255, 255}));
    ASSERT_TRUE(cache->addSpriteFramesWithFile("sheet.plist", other));
    EXPECT_EQ(cache->getSpriteFrameByName("plain")->getTexture(), other);
}

TEST_F(SpriteDrawingTest, SheetsWithoutAUsableTextureOrFramesAreRefused) {
    // This sheet names no texture, and the message mentions lonely.png, so the name tried is the
    // sheet's own with a png ending. That file is never written.
    writeFile("lonely.plist", "<plist><dict><key>frames</key><dict/></dict></plist>");
    writeFile("frameless.plist", "<plist><dict><key>texture</key><string>sheet.png</string></dict></plist>");
    testsupport::LogCapture log;
    EXPECT_FALSE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("lonely.plist"));
    EXPECT_TRUE(log.contains("lonely.png"));
    // Its texture, sheet.png, was written by the set-up, so the missing frames are what gets this
    // sheet refused.
    EXPECT_FALSE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("frameless.plist"));
    EXPECT_FALSE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("absent.plist"));
    EXPECT_TRUE(log.contains("absent.plist"));
}

}  // namespace

namespace {

// An opaque picture shown whole and at full opacity replaces what is below it: the draw needs no
// blending. Anything that lets the background through (opacity, a fade, a transparent texel the
// filter reaches, an explicit blend mode) keeps it.
TEST_F(SpriteDrawingTest, OpaquePicturesShownWholeDrawWithoutBlending) {
    Image picture(40, 20, {90, 120, 30, 255});
    picture.setPixel(39, 0, {0, 0, 0, 0});  // One transparent texel in a corner.
    writeFile("ground.png", toString(picture.encodePng()));
    // "inner" covers columns 2 to 21 and rows 2 to 11, well away from the clear texel at (39, 0).
    // "touching" covers columns 20 to 38 and rows 1 to 10: it does not contain that texel, but the
    // ring one texel around it does, at its upper right corner.
    writeFile("ground.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>texture</key><string>ground.png</string>
  <key>frames</key><dict>
    <key>inner</key><dict><key>rect</key><array><integer>2</integer><integer>2</integer><integer>20</integer><integer>10</integer></array></dict>
    <key>touching</key><dict><key>rect</key><array><integer>20</integer><integer>1</integer><integer>19</integer><integer>10</integer></array></dict>
  </dict>
</dict></plist>)");
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("ground.plist"));
    writePicture("solid.png", 8, 8);

    struct Case {
        const char* description;
        std::function<Sprite*()> make;
        BlendMode expected;
    };
    const std::vector<Case> cases = {
        {"an opaque picture", [] { return Sprite::create("solid.png"); }, BlendMode::Opaque},
        {"a frame whose texels and their ring are opaque",
         [] { return Sprite::createWithSpriteFrameName("inner"); }, BlendMode::Opaque},
        {"a frame next to a transparent texel", [] { return Sprite::createWithSpriteFrameName("touching"); },
         BlendMode::Premultiplied},
        {"a picture with a transparent texel", [] { return Sprite::create("ground.png"); },
         BlendMode::Premultiplied},
        {"an opaque picture shown half transparent",
         [] {
             Sprite* sprite = Sprite::create("solid.png");
             // 254 is one step below full opacity, the smallest change that must bring blending
             // back.
             sprite->setOpacity(254);
             return sprite;
         },
         BlendMode::Premultiplied},
        {"an opaque picture with a chosen blend mode",
         [] {
             Sprite* sprite = Sprite::create("solid.png");
             // The mode set here is the one an ordinary blended sprite gets, so the case shows
             // that an explicit choice is kept and not replaced by the opaque shortcut.
             sprite->setBlendMode(BlendMode::Premultiplied);
             return sprite;
         },
         BlendMode::Premultiplied},
        {"an opaque picture drawn grey",
         [] {
             Sprite* sprite = Sprite::create("solid.png");
             // Picture and opacity would both allow an opaque draw; the other shader program alone
             // keeps blending on.
             sprite->setProgram(ShaderProgram::Grayscale);
             return sprite;
         },
         BlendMode::Premultiplied},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        // The previous case's sprite has to go, or the single batch expected below could hold two
        // sprites or become two batches.
        scene->removeAllChildrenWithCleanup(true);
        scene->addChild(c.make());
        const auto& batches = drawFrame();
        ASSERT_EQ(batches.size(), 1u);
        EXPECT_EQ(batches[0].state.blend, c.expected);
    }
}

// A picture drawn only where it shows: the clear middle of a vignette costs no fill, and what
// shows is drawn where the whole quad would draw it.
TEST_F(SpriteDrawingTest, SkippingClearCellsDrawsOnlyWhatShows) {
    // A clear picture with a border one texel wide. The loop sets the corners twice, with the same
    // value.
    Image framed(64, 64, {0, 0, 0, 0});
    for (int i = 0; i < 64; ++i) {
        for (int edge : {0, 63}) {
            framed.setPixel(i, edge, {0, 0, 0, 200});
            framed.setPixel(edge, i, {0, 0, 0, 200});
        }
    }
    writeFile("framed.png", toString(framed.encodePng()));
    writeFile("clear.png", toString(Image(64, 64, {0, 0, 0, 0}).encodePng()));
    // The alpha of 128 keeps this picture blended. An opaque one could be drawn without blending
    // and so leave no blended fill to compare.
    writePicture("full.png", 64, 64, {10, 10, 10, 128});

    struct Case {
        const char* picture;
        // Of the whole quad's fill.
        double minShare, maxShare;
    };
    // With 256 cells to a picture, 16 on a side, the border takes 4 x 16 - 4 = 60 of them, a share
    // of about 0.23. A clear picture must cost nothing and a full one must lose nothing.
    const std::vector<Case> cases = {
        {"framed.png", 0.2, 0.3},  // The border cells only: 60 of 256.
        {"clear.png", 0.0, 0.0},
        {"full.png", 1.0, 1.0},
    };
    // Fill counting has to be on before the first frame, as the shares below are ratios of two
    // counted frames.
    renderer->setCountsFill(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        scene->removeAllChildrenWithCleanup(true);
        Sprite* whole = Sprite::create(c.picture);
        whole->setPosition(200, 200);
        whole->setScale(3.0f);
        scene->addChild(whole);
        drawFrame();
        // The same sprite is drawn whole first and then with skipping, so its scale and position
        // cancel out of the ratio. The clear picture also counts here: fill is the area covered,
        // whatever the texels hold.
        const double wholeFill = renderer->lastFrameStats().blendedPixels;
        ASSERT_GT(wholeFill, 0.0);
        whole->setSkipsClearCells(true);
        const auto& batches = drawFrame();
        const double share = renderer->lastFrameStats().blendedPixels / wholeFill;
        EXPECT_GE(share, c.minShare - 1e-6);
        EXPECT_LE(share, c.maxShare + 1e-6);
        // The clear picture yields no batch at all, so there are no vertices to check.
        if (batches.empty()) continue;
        // Every vertex lies on the whole quad and carries the texture coordinates the whole quad
        // has at that point.
        const std::array<Vec2, 4>& corners = whole->getQuadPositions();
        for (const Vertex& v : batches[0].vertices) {
            // Going back to node space undoes the position and the scale of 3, so the vertex can
            // be compared with the untransformed quad.
            const Vec2 local = whole->convertToNodeSpace({v.x, v.y});
            const float s = (local.x - corners[0].x) / (corners[1].x - corners[0].x);
            // s runs along the bottom edge and t up the left edge, while v counts downwards, hence
            // 1 - t. A vertex at (16, 48) of the 64 x 64 quad has s = 0.25 and t = 0.75, so u and
            // v are both 0.25.
            const float t = (local.y - corners[0].y) / (corners[2].y - corners[0].y);
            EXPECT_NEAR(v.u, s, 1e-4);
            EXPECT_NEAR(v.v, 1.0f - t, 1e-4);
        }
    }
}

}  // namespace
