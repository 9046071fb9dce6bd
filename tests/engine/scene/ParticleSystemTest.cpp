// Particle systems: reading our particle files, emission limits, lifetime, auto-removal and
// where particles live when the emitter moves.
#include <gtest/gtest.h>

#include "DrawingTestSupport.h"
#include "engine/scene/ParticleSystem.h"
#include "support/LogCapture.h"

namespace {

using namespace engine;
using drawingtest::DrawingTest;

// Loads particle systems from a file in the temporary resource folder or builds them from a
// `Config`, moves time on by stepping the host, and checks settings, particle counts and the
// vertices recorded for the latest frame. Systems that are stepped are first added to the
// fixture's running scene. This burst asks for 1000 particles a second over 0.1 seconds, about
// 100, so its total of 30 is what limits it.
constexpr const char* kBurst = R"(<plist><dict>
  <key>totalParticles</key><integer>30</integer>
  <key>duration</key><real>0.1</real>
  <key>emissionRate</key><real>1000</real>
  <key>life</key><real>0.5</real>
  <key>angle</key><real>90</real>
  <key>speed</key><real>0</real>
  <key>gravity</key><array><real>0</real><real>-10</real></array>
  <key>startSize</key><real>8</real>
  <key>endSize</key><real>2</real>
  <key>startColor</key><array><real>1</real><real>0</real><real>0</real><real>1</real></array>
  <key>endColor</key><array><real>0</real><real>0</real><real>1</real><real>0</real></array>
  <key>additive</key><true/>
</dict></plist>)";

class ParticleSystemTest : public DrawingTest {
protected:
    void SetUp() override {
        // Must come first: it creates the folder that `writeFile` writes into and makes it the
        // resource root.
        DrawingTest::SetUp();
        writeFile("burst.plist", kBurst);
    }
};

TEST_F(ParticleSystemTest, ReadsTheSettingsOfAParticleFile) {
    ParticleSystem* system = ParticleSystem::create("burst.plist");
    ASSERT_NE(system, nullptr);
    const auto& c = system->getConfig();
    EXPECT_EQ(c.totalParticles, 30);
    EXPECT_FLOAT_EQ(c.duration, 0.1f);
    EXPECT_FLOAT_EQ(c.life, 0.5f);
    EXPECT_EQ(c.gravity, Vec2(0, -10));
    EXPECT_EQ(c.startColor, (Color4F{1, 0, 0, 1}));
    EXPECT_TRUE(c.additive);
    EXPECT_FLOAT_EQ(c.speed, 0.0f);
    EXPECT_FLOAT_EQ(c.angleVariance, 0.0f);    // absent: the default
    EXPECT_NE(system->getTexture(), nullptr);  // no texture named: the built-in dot
}

TEST_F(ParticleSystemTest, UnreadableFilesGiveNullAndALineNamingThem) {
    // The key has no value and the plist element is never closed, whereas `absent.plist` is not
    // written at all.
    writeFile("junk.plist", "<plist><dict><key>a</key></dict>");
    for (const char* name : {"absent.plist", "junk.plist"}) {
        // A new capture for each name keeps the first file's line out of the second count, and the
        // count of one also rules out reporting a failure twice.
        testsupport::LogCapture log;
        EXPECT_EQ(ParticleSystem::create(name), nullptr);
        EXPECT_EQ(log.count(name), 1u) << name;
    }
}

TEST_F(ParticleSystemTest, ABurstEmitsItsTotalStopsAndRemovesItselfWhenTheLastDies) {
    // The reference is needed because finishing takes the system out of the scene, and the last
    // checks still read it.
    RefPtr<ParticleSystem> system(ParticleSystem::create("burst.plist"));
    system->setAutoRemoveOnFinish(true);
    scene->addChild(system.get());
    // 0.2 seconds is past the emission time of 0.1 but within the life of 0.5, so emission has
    // stopped and no particle has died.
    host->stepSeconds(0.2f);
    EXPECT_EQ(system->getParticleCount(), 30u);  // capped by the total
    EXPECT_FALSE(system->isActive());
    const auto& batches = drawFrame();
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].state.blend, BlendMode::Additive);
    EXPECT_EQ(batches[0].vertexCount, 30u * 4);
    // The youngest particle is born by about 0.1 seconds and dies by about 0.6, while the clock is
    // now past 0.7.
    host->stepSeconds(0.5f);
    EXPECT_EQ(system->getParticleCount(), 0u);
    EXPECT_EQ(system->getParent(), nullptr);
}

TEST_F(ParticleSystemTest, ColourAndSizeMoveFromStartToEndOverALife) {
    ParticleSystem::Config config;
    config.totalParticles = 1;
    config.emissionRate = 1000;
    config.life = 1.0f;
    config.speed = 0;
    config.startSize = 10;
    config.endSize = 2;
    config.startColor = {1, 0, 0, 1};
    config.endColor = {0, 0, 1, 1};
    ParticleSystem* system = ParticleSystem::createWithConfig(config);
    system->setPosition(100, 100);
    scene->addChild(system);
    host->step();  // emitted
    host->stepSeconds(0.5f);
    const auto& batches = drawFrame();
    ASSERT_EQ(batches.size(), 1u);
    // Vertices 0 and 3 are opposite corners of the particle's quad, so their distance in x is its
    // drawn size.
    const Vertex& corner = batches[0].vertices[0];
    const Vertex& opposite = batches[0].vertices[3];
    EXPECT_NEAR(opposite.x - corner.x, 6.0f, 0.5f);  // about half way from 10 to 2
    // Red falls from 255 to 0 as blue rises, so both are near 128 at half life. The tolerance
    // absorbs the single steps before and after the half second.
    EXPECT_NEAR(corner.color.r, 128, 12);
    EXPECT_NEAR(corner.color.b, 128, 12);
}

TEST_F(ParticleSystemTest, PositionTypesDecideWhoParticlesFollow) {
    struct Case {
        ParticleSystem::PositionType type;
        float expectedX;  // where the particle is drawn after the emitter's parent and the emitter moved
    };
    // The parent moves by 100 and the emitter inside it by 10 after the particle was emitted at x = 50.
    const std::vector<Case> cases = {
        {ParticleSystem::PositionType::Free, 50},
        {ParticleSystem::PositionType::Relative, 150},
        {ParticleSystem::PositionType::Grouped, 160},
    };
    // A free particle stays at 50, a relative one follows the parent to 50 + 100 = 150, and a
    // grouped one also follows the emitter to 160.
    for (const Case& c : cases) {
        // Removes the previous case's system, whose particle lives for 10 seconds and would
        // otherwise be drawn as well.
        scene->removeAllChildren();
        ParticleSystem::Config config;
        config.totalParticles = 1;
        config.emissionRate = 1000;
        config.life = 10;
        config.speed = 0;
        Node* parent = Node::create();
        ParticleSystem* system = ParticleSystem::createWithConfig(config);
        system->setPositionType(c.type);
        system->setPosition(50, 0);
        parent->addChild(system);
        scene->addChild(parent);
        // The single particle is emitted here, before either node moves. With a total of one and a
        // long life, no later particle can appear at the new position.
        host->step(2);
        parent->setPosition(100, 0);
        system->setPosition(60, 0);
        const auto& batches = drawFrame();
        ASSERT_EQ(batches.size(), 1u);
        const float centreX = (batches[0].vertices[0].x + batches[0].vertices[3].x) / 2;
        EXPECT_NEAR(centreX, c.expectedX, 1e-3) << static_cast<int>(c.type);
    }
}

}  // namespace
