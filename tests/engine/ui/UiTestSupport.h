// Shared set-up of the UI tests: a headless host with a running scene and the fixture layouts.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/backends/headless/HeadlessHost.h"
#include "engine/base/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/ui/CsbLoader.h"

namespace engine::testing {

inline std::string uiFixture(const std::string& name) {
    return (std::filesystem::path(__FILE__).parent_path() / "fixtures" / name).generic_string();
}

class UiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        CsbLoader::purgeCache();
        scene = Scene::create();
        host.runScene(scene);
        host.step();
    }
    void TearDown() override { CsbLoader::purgeCache(); }

    // dialog.csb with its nested file pointing at the fixture card.csb.
    Node* loadDialog() {
        std::string text = FileUtils::getInstance()->getStringFromFile(uiFixture("dialog.csb"));
        text.replace(text.find("CARD_PATH"), 9, uiFixture("card.csb"));
        EXPECT_TRUE(CsbLoader::addLayoutFromText(text, "dialog.csb"));
        Node* root = CsbLoader::createNode("dialog.csb");
        scene->addChild(root);
        return root;
    }

    HeadlessHost host;
    Scene* scene = nullptr;
};

}  // namespace engine::testing
