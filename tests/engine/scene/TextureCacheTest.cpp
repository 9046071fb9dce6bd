// Loading textures by file: caching, asynchronous decoding that completes on the main thread,
// and removal.
#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

#include "DrawingTestSupport.h"
#include "engine/base/Director.h"
#include "support/LogCapture.h"

namespace {

using namespace engine;
using drawingtest::DrawingTest;

class TextureCacheTest : public DrawingTest {
protected:
    // Steps frames until `done` holds (the worker decodes in its own time).
    bool stepUntil(const std::function<bool()>& done) { return host->stepUntil(done); }
    TextureCache* cache = TextureCache::getInstance();
};

TEST_F(TextureCacheTest, SynchronousLoadsAreCachedUntilRemoved) {
    writePicture("a.png", 3, 5);
    Texture2D* first = cache->addImage("a.png");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getPixelsWide(), 3);
    EXPECT_EQ(cache->addImage("a.png"), first);
    EXPECT_EQ(cache->getTextureForKey("a.png"), first);
    cache->removeTextureForKey("a.png");
    EXPECT_EQ(cache->getTextureForKey("a.png"), nullptr);
}

TEST_F(TextureCacheTest, RemoveUnusedKeepsTexturesSomebodyHolds) {
    writePicture("kept.png", 2, 2);
    writePicture("dropped.png", 2, 2);
    const RefPtr<Texture2D> kept(cache->addImage("kept.png"));
    cache->addImage("dropped.png");
    host->step();  // the autorelease pool lets go
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->getTextureForKey("kept.png"), kept.get());
    EXPECT_EQ(cache->getTextureForKey("dropped.png"), nullptr);
}

TEST_F(TextureCacheTest, PicturesFromFilesComeBackFromTheirFileAfterARelease) {
    writePicture("sync.png", 3, 2, {10, 20, 30, 255});
    writePicture("async.png", 2, 3, {40, 50, 60, 255});
    Texture2D* async = nullptr;
    cache->addImageAsync("async.png", [&](Texture2D* texture) { async = texture; });
    ASSERT_TRUE(stepUntil([&] { return async != nullptr; }));
    for (Texture2D* texture : {cache->addImage("sync.png"), async}) {
        ASSERT_NE(texture, nullptr);
        const Color4B first = texture->getPixel(0, 0);
        texture->releasePixelsAfterUpload();
        EXPECT_FALSE(texture->hasPixelsInMemory());
        EXPECT_EQ(texture->getPixel(0, 0), first);
        EXPECT_TRUE(texture->hasPixelsInMemory());
    }
    // Pictures made in memory have nothing to read back from.
    const RefPtr<Texture2D> made(Texture2D::createWithImage(Image(2, 2, {1, 2, 3, 255})));
    cache->addTexture("made", made.get());
    made->releasePixelsAfterUpload();
    EXPECT_TRUE(made->hasPixelsInMemory());
}

TEST_F(TextureCacheTest, PicturesDecodedAheadAreTheOnesALoadWouldMake) {
    testsupport::LogCapture log;
    writePicture("ahead.png", 5, 4, {30, 60, 90, 128});
    writeFile("broken.png", "not a picture");
    cache->prefetchImages({"ahead.png", "broken.png", "missing.png", "ahead.png"});
    Texture2D* ahead = cache->addImage("ahead.png");
    ASSERT_NE(ahead, nullptr);
    const RefPtr<Texture2D> direct(Texture2D::createWithImage(*Image::load("ahead.png")));
    EXPECT_EQ(ahead->getData(), direct->getData());
    EXPECT_EQ(ahead->getPixelFormat(), direct->getPixelFormat());
    EXPECT_EQ(cache->addImage("ahead.png"), ahead);
    // What cannot be decoded ahead fails (and says so) when it is loaded.
    EXPECT_EQ(cache->addImage("broken.png"), nullptr);
    EXPECT_EQ(cache->addImage("missing.png"), nullptr);
    EXPECT_TRUE(log.contains("broken.png"));
    EXPECT_TRUE(log.contains("missing.png"));
}

TEST_F(TextureCacheTest, AsyncLoadsCompleteOnTheMainThreadAndShareOneDecode) {
    writePicture("async.png", 7, 2);
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<Texture2D*> results;
    std::vector<std::thread::id> threads;
    for (int i = 0; i < 3; ++i) {
        cache->addImageAsync("async.png", [&](Texture2D* texture) {
            results.push_back(texture);
            threads.push_back(std::this_thread::get_id());
        });
    }
    EXPECT_TRUE(results.empty());
    ASSERT_TRUE(stepUntil([&] { return results.size() == 3; }));
    EXPECT_NE(results[0], nullptr);
    EXPECT_EQ(results[0], results[1]);
    EXPECT_EQ(results[0], results[2]);
    EXPECT_EQ(results[0], cache->getTextureForKey("async.png"));
    for (auto id : threads) EXPECT_EQ(id, mainThread);

    // Already cached: completes in the next frame, not inside the call.
    Texture2D* again = nullptr;
    cache->addImageAsync("async.png", [&](Texture2D* texture) { again = texture; });
    EXPECT_EQ(again, nullptr);
    host->step();
    EXPECT_EQ(again, results[0]);
}

TEST_F(TextureCacheTest, AsyncLoadsOfMissingFilesCompleteWithNullAndALogLine) {
    testsupport::LogCapture log;
    bool called = false;
    Texture2D* result = reinterpret_cast<Texture2D*>(1);
    cache->addImageAsync("missing.png", [&](Texture2D* texture) {
        called = true;
        result = texture;
    });
    ASSERT_TRUE(stepUntil([&] { return called; }));
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(log.count("missing.png"), 1u);
}

TEST_F(TextureCacheTest, UnboundAsyncLoadsStillCacheButCallNobody) {
    writePicture("quiet.png", 2, 2);
    bool called = false;
    cache->addImageAsync("quiet.png", [&](Texture2D*) { called = true; });
    cache->unbindImageAsync("quiet.png");
    ASSERT_TRUE(stepUntil([&] { return cache->getTextureForKey("quiet.png") != nullptr; }));
    EXPECT_FALSE(called);
}

// A run that ends (a test case, the host going) while a decode is under way: the callbacks that
// run belonged to it must not reach the next run, but the picture still lands in the cache.
TEST_F(TextureCacheTest, ADirectorResetForgetsTheCallbacksOfLoadsUnderWay) {
    writePicture("late.png", 2, 2);
    bool called = false;
    cache->addImageAsync("late.png", [&](Texture2D*) { called = true; });
    Director::getInstance()->reset();
    ASSERT_TRUE(stepUntil([&] { return cache->getTextureForKey("late.png") != nullptr; }));
    EXPECT_FALSE(called);

    // The file is not stuck as "being decoded": a new request completes.
    cache->removeTextureForKey("late.png");
    Texture2D* again = nullptr;
    cache->addImageAsync("late.png", [&](Texture2D* texture) { again = texture; });
    ASSERT_TRUE(stepUntil([&] { return again != nullptr; }));
}

}  // namespace
