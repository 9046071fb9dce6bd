/*
 * Builds a scene for each named page, so that a kind of node can be looked at alone or beside
 * others. The page table pairs a name with a builder. Most builders go through section, which has
 * makeScene load the sheet and lay the background, then lets one add function place its nodes
 * downwards from a given height. The everything page calls several add functions on one scene,
 * each with its own height. The sheet must be loaded before any sprite is asked for by frame name,
 * which is why every builder starts with makeScene.
 */
#include "DemoPages.h"

#include <algorithm>

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/armature/Bone.h"
#include "engine/base/Director.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/CsbLoader.h"
#include "engine/ui/TimelineAction.h"

namespace demo {
namespace {

using namespace engine;

constexpr Color4B kSky{143, 211, 255, 255};
constexpr Color4B kPanel{255, 246, 224, 255};

Scene* makeScene(Color4B background = kSky) {
    loadSharedAssets();
    Scene* scene = Scene::create();
    // The low z-order keeps the background under all content, including the boxes that addSheet
    // puts at -1.
    scene->addChild(LayerColor::create(background), -100);
    return scene;
}

// Read when a page is built, not when the page table is made, so it reflects the window size the
// Director has at that moment.
float height() { return Director::getInstance()->getWinSize().height; }

// Sprites: position, scale, rotation, skew, flip, tint, opacity, grayscale and z-order.
void addSprites(Node* parent, float top) {
    // One sprite's settings. The position is relative to top, with negative y further down, and
    // the scale is multiplied by 0.8 when applied.
    struct Case {
        Vec2 position;
        float scale, rotation, skewX;
        bool flipX;
        Color3B tint;
        std::uint8_t opacity;
        bool gray;
        int z;
    };
    // The sixth sprite overlaps the seventh, since their centres are 60 apart and both are about
    // 100 wide or more. It is added earlier but has z 1, so it shows that z-order wins over the
    // order of adding.
    const std::vector<Case> cases = {
        {{80, 0}, 1.0f, 0, 0, false, Color3B::white(), 255, false, 0},
        {{200, 0}, 0.7f, 30, 0, false, Color3B::white(), 255, false, 0},
        {{320, 0}, 1.0f, 0, 20, false, Color3B::white(), 255, false, 0},
        {{440, 0}, 1.0f, 0, 0, true, {255, 140, 66}, 255, false, 0},
        {{560, 0}, 1.0f, 0, 0, false, Color3B::white(), 255, true, 0},
        {{140, -120}, 1.2f, -15, 0, false, {91, 193, 123}, 160, false, 1},
        {{200, -120}, 1.0f, 0, 0, false, Color3B::white(), 255, false, 0},
    };
    for (const Case& c : cases) {
        Sprite* sprite = Sprite::create("sun.png");
        sprite->setPosition(c.position.x, top + c.position.y);
        // The picture is 128 wide, so at scale 1 it shows about 102 wide and fits the 120 spacing
        // of the first row.
        sprite->setScale(c.scale * 0.8f);
        sprite->setRotation(c.rotation);
        sprite->setSkewX(c.skewX);
        sprite->setFlippedX(c.flipX);
        sprite->setColor(c.tint);
        sprite->setOpacity(c.opacity);
        // The other cases keep the program the sprite was created with.
        if (c.gray) sprite->setProgram(ShaderProgram::Grayscale);
        parent->addChild(sprite, c.z);
    }
    // A parent that cascades its tint and opacity to its child.
    Sprite* holder = Sprite::createWithSpriteFrameName("crate.png");
    holder->setPosition(420, top - 120);
    holder->setCascadeColorEnabled(true);
    holder->setCascadeOpacityEnabled(true);
    holder->setColor({120, 160, 255});
    holder->setOpacity(200);
    // The gem gets no colour or opacity of its own, so any tint or fading seen on it comes from
    // the holder.
    Sprite* child = Sprite::createWithSpriteFrameName("gem.png");
    child->setPosition(64, 32);
    holder->addChild(child);
    parent->addChild(holder);
    // Hidden: must not show.
    Sprite* hidden = Sprite::create("sun.png");
    hidden->setPosition(560, top - 120);
    hidden->setVisible(false);
    parent->addChild(hidden);
}

// Sheet frames: plain, rotated in the sheet, trimmed with an offset, flipped.
void addSheet(Node* parent, float top) {
    // Each name must be a frame of demo_sheet.plist, as written by writeAssets.
    const char* names[] = {"digger.png", "gem.png",          "gem_turned.png",
                           "star.png",   "star_trimmed.png", "bunny.png"};
    float x = 60;
    for (const char* name : names) {
        Sprite* sprite = Sprite::createWithSpriteFrameName(name);
        sprite->setPosition(x, top);
        parent->addChild(sprite);
        // The content box, to show where trimmed frames sit in their original.
        LayerColor* box = LayerColor::create({107, 66, 38, 60}, sprite->getContentSize().width,
                                             sprite->getContentSize().height);
        // The sprite is centred on its position while the layer extends from its lower left
        // corner, hence the shift by half the size.
        box->setPosition(x - sprite->getContentSize().width / 2, top - sprite->getContentSize().height / 2);
        // Behind the sprites but above the background at -100.
        parent->addChild(box, -1);
        x += 104;
    }
    Sprite* flipped = Sprite::createWithSpriteFrameName("digger.png");
    flipped->setFlippedY(true);
    // Directly below the unflipped digger: with a height of 96 and a distance of 110, a gap of 14
    // remains between them.
    flipped->setPosition(60, top - 110);
    parent->addChild(flipped);
}

// Clipping: a layer clipped by a sprite's shape (alpha threshold), a rectangle stencil, and the
// same inverted.
void addClipping(Node* parent, float top) {
    {
        // The mask is 200 across and the stripes 220, so the layer reaches past the stencil on
        // every side and the visible outline comes from the mask alone.
        Sprite* stencil = Sprite::create("mask.png");
        ClippingNode* clip = ClippingNode::create(stencil);
        // The mask's alpha rises over 12 pixels, so this cuts about 6 pixels inside its outline.
        // Without a threshold the soft rim could not be told from the solid part.
        clip->setAlphaThreshold(0.5f);
        clip->setPosition(130, top);
        LayerColor* stripes = LayerColor::create({228, 87, 46, 255}, 220, 220);
        stripes->setPosition(-110, -110);
        clip->addChild(stripes);
        for (int i = 0; i < 5; ++i) {
            LayerColor* band = LayerColor::create({255, 178, 56, 255}, 220, 20);
            // The bands start at -100, -56, -12, 32 and 76; the last ends at 96, still within the
            // stripes, whose top is at 110.
            band->setPosition(-110, -100 + i * 44);
            clip->addChild(band);
        }
        parent->addChild(clip);
    }
    {
        // A plain opaque rectangle serves as the stencil, so no alpha threshold is set. It spans
        // -80 to 80 and -50 to 50 around the clip's origin.
        LayerColor* window = LayerColor::create({255, 255, 255, 255}, 160, 100);
        window->setPosition(-80, -50);
        ClippingNode* clip = ClippingNode::create(window);
        clip->setPosition(360, top);
        Sprite* sun = Sprite::create("sun.png");
        // Enlarged to about 205 across, more than the 160 by 100 window, so that there is
        // something to cut on all sides.
        sun->setScale(1.6f);
        clip->addChild(sun);
        parent->addChild(clip);
    }
    {
        Sprite* stencil = Sprite::create("ring.png");
        ClippingNode* clip = ClippingNode::create(stencil);
        // The ring picture is opaque right through its middle, so a full disc of radius 62 is
        // removed from the 170 square, leaving at least 23 units of green at each side.
        clip->setInverted(true);
        // A low threshold counts nearly all of the ring's antialiased edge as part of the stencil.
        clip->setAlphaThreshold(0.1f);
        clip->setPosition(540, top);
        LayerColor* layer = LayerColor::create({62, 142, 65, 255}, 170, 170);
        layer->setPosition(-85, -85);
        clip->addChild(layer);
        parent->addChild(clip);
    }
}

// Progress: bars from the left and from the middle, radial clockwise and reversed, at 25/50/75 %.
void addProgress(Node* parent, float top) {
    const float percentages[] = {25, 50, 75};
    for (int i = 0; i < 3; ++i) {
        ProgressTimer* fromLeft = ProgressTimer::create(Sprite::create("bar.png"));
        fromLeft->setType(ProgressTimer::Type::Bar);
        // The midpoint is the place the bar grows from, and the change rate says along which axis
        // it grows: here from the left edge, in width only.
        fromLeft->setMidpoint({0, 0.5f});
        fromLeft->setBarChangeRate({1, 0});
        fromLeft->setPercentage(percentages[i]);
        // The bars are 40 high, so steps of 56 leave gaps of 16.
        fromLeft->setPosition(160, top - i * 56);
        parent->addChild(fromLeft);

        ProgressTimer* radial = ProgressTimer::create(Sprite::create("ring.png"));
        radial->setPercentage(percentages[i]);
        radial->setScale(0.7f);
        // Only the middle dial, at 50 %, runs backwards, so it fills the opposite half from the
        // one a clockwise dial would.
        radial->setReverseDirection(i == 1);
        radial->setPosition(330 + i * 110, top - 200);
        parent->addChild(radial);
    }
    ProgressTimer* fromMiddle = ProgressTimer::create(Sprite::create("bar.png"));
    fromMiddle->setType(ProgressTimer::Type::Bar);
    fromMiddle->setMidpoint({0.5f, 0.5f});
    fromMiddle->setBarChangeRate({1, 0});
    // Half of the 256 wide bar stays visible, 64 units to each side of its centre before scaling.
    fromMiddle->setPercentage(50);
    fromMiddle->setPosition(460, top);
    fromMiddle->setScale(0.6f);
    parent->addChild(fromMiddle);
    ProgressTimer* upward = ProgressTimer::create(Sprite::createWithSpriteFrameName("crate.png"));
    upward->setType(ProgressTimer::Type::Bar);
    // Growing from the bottom edge in height only, 75 % shows the lower 48 of the crate's 64 rows.
    upward->setMidpoint({0.5f, 0});
    upward->setBarChangeRate({0, 1});
    upward->setPercentage(75);
    upward->setPosition(460, top - 80);
    parent->addChild(upward);
}

void addParticles(Node* parent, float y) {
    const Vec2 points[] = {{160, y}, {480, y}};
    for (int i = 0; i < 2; ++i) {
        ParticleSystem* burst = ParticleSystem::create("burst.plist");
        // Without a particle file the page stays empty but still opens.
        if (!burst) return;
        // Fixed seeds, 7 and 8, make the bursts repeat from run to run and differ from each other.
        burst->setSeed(7 + i);
        burst->setPositionType(i == 0 ? ParticleSystem::PositionType::Free
                                      : ParticleSystem::PositionType::Grouped);
        // By the figures in the file, emission lasts 0.15 seconds and a particle lives at most 0.9
        // + 0.3, so the bursts are gone after about 1.35 seconds. A capture has to be taken before
        // that.
        burst->setAutoRemoveOnFinish(true);
        burst->setPosition(points[i]);
        parent->addChild(burst);
    }
}

// Labels: outline and shadow, wrapping, one green letter, and a line in each of the languages
// the app ships (the fallback chain supplies the scripts the first font lacks).
void addLabels(Node* parent, float top) {
    constexpr Color4B kInk{36, 40, 64, 255};
    Label* title = Label::createWithSystemFont("Outline and shadow", "", 44);
    title->enableOutline(Color4B(200, 60, 20, 255), 3);
    title->enableShadow(Color4B(0, 0, 0, 160), Size(3, -3), 3);
    title->setPosition(320, top - 30);
    parent->addChild(title);
    Label* wrapped = Label::createWithSystemFont("Long text wraps inside its width, each line centred.", "",
                                                 28, Size::zero(), TextHAlign::Center);
    wrapped->setMaxLineWidth(360);
    wrapped->setTextColor(kInk);
    wrapped->setPosition(320, top - 120);
    parent->addChild(wrapped);
    Label* green = Label::createWithSystemFont("One green letter", "", 36);
    green->enableOutline(kInk, 2);
    // Counted from 0 with the space included, index 4 is the g of green. A change of text can move
    // the letter or leave none at that index.
    green->getLetter(4)->setColor({60, 220, 80});
    green->setPosition(320, top - 200);
    parent->addChild(green);
    const char* lines[] = {
        "zh 挖得更深！",
        "en Dig deeper!",
        "fr Creuse plus profond !",
        "de Grab tiefer, schön!",
        "es ¡Cava más hondo!",
        "ru Копай глубже!",
        "ko 더 깊이 파세요!",
        "ja もっと深く掘ろう！",
        "pt Cave mais fundo!",
        "tc 往更深處挖！",
        "vi Đào sâu hơn nữa!",
        "th ขุดให้ลึกกว่านี้!",
        "id Gali lebih dalam!",
        "ms Gali lebih dalam lagi!",
    };
    // Fourteen lines at steps of 46 put the last one 598 below the first, or 858 below top.
    // Another language needs 46 more.
    float y = top - 260;
    for (const char* line : lines) {
        Label* label = Label::createWithSystemFont(line, "", 28);
        // Anchored at the left end, so the lines share a left edge at x 40 whatever their length.
        label->setAnchorPoint({0.0f, 0.5f});
        label->setTextColor(kInk);
        label->setPosition(40, y);
        parent->addChild(label);
        y -= 46;
    }
}

// A skeletal armature mid-animation: three of them at different points of one looping
// movement, one with a label as the display of a bone (it moves with the bone).
void addArmatures(Node* parent, float top) {
    // Must come before Armature::create, which finds the armature by the name defined in this
    // file.
    ArmatureDataManager::getInstance()->addArmatureFileInfo("demo_digger.ExportJson");
    const int startFrames[] = {0, 8, 16};
    for (int i = 0; i < 3; ++i) {
        Armature* digger = Armature::create("demo_digger");
        digger->setPosition(140.0f + 180.0f * static_cast<float>(i), top - 160);
        digger->setScale(1.6f);
        digger->getAnimation()->play("dig");
        // play chooses the movement and gotoAndPlay then jumps within it, so the order matters.
        // The different start frames show three poses at the same moment.
        digger->getAnimation()->gotoAndPlay(startFrames[i]);
        parent->addChild(digger);
        if (i == 1) {
            Label* name = Label::createWithSystemFont("bone label", "", 18);
            name->setTextColor({36, 40, 64, 255});
            // Puts the label into display slot 0 of the bone, and the next call makes that slot
            // the one shown. The armature must have a bone named txt.
            digger->getBone("txt")->addDisplay(name, 0);
            digger->getBone("txt")->changeDisplayWithIndex(0, true);
        }
    }
}

// A layout file with its timeline playing (the panel pops in, the gem turns, the crate bobs).
void addLayout(Node* parent, float) {
    Node* root = CsbLoader::createNode("demo_panel.csb");
    if (!root) return;
    parent->addChild(root);
    // Read from the same file as the nodes it moves, and attached to their root before it is told
    // to play.
    TimelineAction* timeline = CsbLoader::createTimeline("demo_panel.csb");
    root->runAction(timeline);
    timeline->gotoFrameAndPlay(0, true);
}

// Runs one add function on a fresh scene. The height is worked out by the caller, so each page
// decides where its content starts.
Scene* section(const std::function<void(Node*, float)>& add, float top) {
    Scene* scene = makeScene();
    add(scene, top);
    return scene;
}

// A thousand sprites of one sheet: one batch (the background takes another).
Scene* thousand() {
    Scene* scene = makeScene();
    // All five frames come from demo_sheet.png. A frame from another texture would break up the
    // single batch.
    const char* frames[] = {"bunny.png", "gem.png", "star.png", "crate.png", "gem_turned.png"};
    for (int i = 0; i < 1000; ++i) {
        Sprite* sprite = Sprite::createWithSpriteFrameName(frames[i % 5]);
        // A grid of 25 columns and 40 rows, with x from 16 to 616 and y from 40 to 1054. As 25 is
        // a multiple of 5, each column repeats a single picture.
        sprite->setPosition(16.0f + static_cast<float>(i % 25) * 25.0f,
                            40.0f + static_cast<float>(i / 25) * 26.0f);
        sprite->setScale(0.4f);
        sprite->setRotation(static_cast<float>(i * 7 % 360));
        scene->addChild(sprite);
    }
    return scene;
}

Scene* everything() {
    Scene* scene = makeScene(kPanel);
    // The sections are stacked at fixed distances from the top edge, while the particles are
    // placed from the bottom. The lowest dials are centred 950 below the top, so moving or
    // enlarging a section means checking the ones below it.
    const float h = height();
    addSprites(scene, h - 90);
    addSheet(scene, h - 340);
    addClipping(scene, h - 560);
    addProgress(scene, h - 750);
    addParticles(scene, 110);
    return scene;
}

}  // namespace

void loadSharedAssets() { SpriteFrameCache::getInstance()->addSpriteFramesWithFile("demo_sheet.plist"); }

// The table is made on the first call and lives until the program ends, so references and pointers
// into it stay valid. It holds builders, not scenes: listing the pages creates no node. The name
// all is the default that main asks for.
const std::vector<Page>& pages() {
    static const std::vector<Page> all = {
        {"all", "every node kind on one screen", everything},
        {"sprites", "sprites with transforms, tints, opacity and grayscale",
         [] { return section(addSprites, height() - 200); }},
        {"sheet", "sheet frames: plain, rotated, trimmed, flipped",
         [] { return section(addSheet, height() / 2); }},
        {"clipping", "stencil clipping with alpha threshold and inversion",
         [] { return section(addClipping, height() / 2); }},
        {"progress", "bar and radial progress at 25/50/75 %",
         [] { return section(addProgress, height() / 2 + 100); }},
        {"particles", "a particle burst (free and grouped)",
         [] { return section(addParticles, height() / 2); }},
        {"labels", "labels: outline, shadow, wrap, one green letter, a line per language",
         [] { return section(addLabels, height() - 20); }},
        {"thousand", "a thousand sprites of one sheet in one batch", thousand},
        {"armature", "a skeletal armature mid-animation, a label as a bone display",
         [] { return section(addArmatures, height() - 100); }},
        {"layout", "a layout file with its timeline playing", [] { return section(addLayout, 0); }},
    };
    return all;
}

// Compares names exactly, including case. The result points into the static table, so the caller
// does not own it.
const Page* findPage(const std::string& name) {
    const auto& all = pages();
    const auto it = std::find_if(all.begin(), all.end(), [&name](const Page& p) { return p.name == name; });
    return it == all.end() ? nullptr : &*it;
}

}  // namespace demo
