// Shared set-up of the armature tests: the "walker" description from the fixtures folder,
// registered with the data manager for the duration of a test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/FileUtils.h"

namespace engine::testing {

inline std::string armatureFixture(const std::string& name) {
    return (std::filesystem::path(__FILE__).parent_path() / "fixtures" / name).generic_string();
}

// walker: bones body (rest (10, 20)), arm (child of body, z -1, two displays), txt (child of
// body, no display); movements walk (10 frames, loops, event "step" at 5), jump (10 frames,
// once, events "takeoff" at 0 and "land" at 10), idle (20 frames, loops, blends over 4).
class WalkerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ArmatureDataManager::getInstance()->clear();
        ASSERT_TRUE(
            ArmatureDataManager::getInstance()->addArmatureFileInfo(armatureFixture("walker.ExportJson")));
        walker = ArmatureDataManager::getInstance()->getArmatureData("walker");
        ASSERT_NE(walker, nullptr);
    }
    void TearDown() override { ArmatureDataManager::getInstance()->clear(); }

    std::shared_ptr<const ArmatureData> walker;
};

}  // namespace engine::testing
