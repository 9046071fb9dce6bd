// Shared set-up of drawing tests: a headless host with a recording null renderer, a temporary
// resource folder with pictures and sheets written by the test, and clean caches.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "engine/backends/headless/HeadlessHost.h"
#include "engine/base/FileUtils.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/SceneRendering.h"
#include "engine/scene/Image.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"

namespace drawingtest {

class DrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device seed;
        _folder = std::filesystem::temp_directory_path() / ("engine-drawing-" + std::to_string(seed()));
        std::filesystem::create_directories(_folder);
        engine::FileUtils::getInstance()->reset();
        engine::FileUtils::getInstance()->setResourceRoot(_folder.string());
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        host = std::make_unique<engine::HeadlessHost>();
        renderer = std::make_shared<engine::NullRenderer>();
        engine::installRenderer(renderer);
        scene = engine::Scene::create();
        host->runScene(scene);
        host->step();
    }

    void TearDown() override {
        host.reset();
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::FileUtils::getInstance()->reset();
        std::filesystem::remove_all(_folder);
    }

    // A picture of one colour, written as a PNG into the resource folder.
    void writePicture(const std::string& name, int width, int height,
                      engine::Color4B fill = {255, 255, 255, 255}) {
        writeFile(name, engine::toString(engine::Image(width, height, fill).encodePng()));
    }
    void writeFile(const std::string& name, const std::string& text) {
        ASSERT_TRUE(engine::FileUtils::getInstance()->writeStringToFile(text, (_folder / name).string()));
    }

    // Draws one frame and returns its batches.
    const std::vector<engine::NullRenderer::Batch>& drawFrame() {
        host->step();
        return renderer->batches();
    }

    std::unique_ptr<engine::HeadlessHost> host;
    std::shared_ptr<engine::NullRenderer> renderer;
    engine::Scene* scene = nullptr;

private:
    std::filesystem::path _folder;
};

}  // namespace drawingtest
