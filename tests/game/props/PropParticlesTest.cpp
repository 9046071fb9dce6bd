#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/scene/ParticleSystem.h"
#include "tests/game/props/PropsTestSupport.h"

namespace {

namespace fs = std::filesystem;
using props_test::PropsTest;

// The game's own particles, not the recording stand-in of the other props tests.
class PropParticlesTest : public PropsTest {
protected:
    void SetUp() override {
        PropsTest::SetUp();
        PropParticles::replace(nullptr);
        const fs::path folder =
            fs::temp_directory_path() / ("quarrow-particles-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        _folder = folder;
        // A short burst like the shipped splash: 0.3 s of emission, particles of up to 0.5 s.
        std::ofstream(folder / "splash.plist") << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>duration</key><real>0.3</real>
  <key>emissionRate</key><real>100</real>
  <key>life</key><real>0.4</real>
  <key>lifeVariance</key><real>0.1</real>
  <key>totalParticles</key><integer>40</integer>
  <key>speed</key><real>100</real>
</dict></plist>)";
        engine::FileUtils::getInstance()->addSearchPath(folder.string(), true);
    }
    void TearDown() override {
        PropsTest::TearDown();
        std::error_code error;
        fs::remove_all(_folder, error);
    }

    static engine::ParticleSystem* particlesIn(engine::Node* parent) {
        for (engine::Node* child : parent->getChildren()) {
            if (auto* system = dynamic_cast<engine::ParticleSystem*>(child)) return system;
        }
        return nullptr;
    }

    fs::path _folder;
};

TEST_F(PropParticlesTest, ASplashIsAParticleBurstThatRemovesItselfWhenDone) {
    PropParticles::get().addOneShot(roleContainer, "splash.plist", -1, {85.0f, 60.0f});
    engine::ParticleSystem* splash = particlesIn(roleContainer);
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->getLocalZOrder(), -1);
    EXPECT_EQ(splash->getPosition(), engine::Vec2(85.0f, 60.0f));
    host.step(6);
    EXPECT_TRUE(splash->isActive());
    host.stepSeconds(1.5f);
    EXPECT_EQ(particlesIn(roleContainer), nullptr) << "gone once its particles are";

    // Nowhere to add it, or no such effect: nothing, and no crash.
    PropParticles::get().addOneShot(nullptr, "splash.plist", 0, {});
    PropParticles::get().addOneShot(roleContainer, "no such.plist", 0, {});
    EXPECT_EQ(particlesIn(roleContainer), nullptr);
}

TEST_F(PropParticlesTest, EnteringWaterSplashesOnBothSidesOfTheDiggers) {
    // The role controller's own effect file is looked up by name: give it the short burst.
    fs::copy_file(_folder / "splash.plist", _folder / "inWater.plist", fs::copy_options::overwrite_existing);
    startPlay();
    world->inWater = true;
    roles().updateRoleState();
    int splashes = 0;
    for (engine::Node* child : roleContainer->getChildren())
        splashes += dynamic_cast<engine::ParticleSystem*>(child) != nullptr;
    EXPECT_EQ(splashes, 2);
}

}  // namespace
