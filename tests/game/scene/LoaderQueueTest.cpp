/*
 * Tests the loading queue, which runs one load at a time over several frames, and the sheet loader
 * with its two pixel formats. Queue tests use loaders that finish only when the test sets their
 * flag, which makes the frame of each start and end countable. The sheet test writes real pictures
 * to disk and waits for a worker thread to decode them.
 */
#include <string>
#include <vector>

#include "engine/core/Data.h"
#include "engine/scene/Image.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/TextureCache.h"
#include "game/scene/AsyncLoader.h"
#include "game/scene/LoadingUtil.h"
#include "tests/game/scene/SceneTestSupport.h"

namespace scene_test {
namespace {

// Sheets written at run time into the writable folder: a 4 × 4 picture whose colours need all
// eight bits (so the automatic format keeps 32 bits) and a one-frame frame list.
class LoaderQueueTest : public SceneTest {
protected:
    // The writable folder is searched first, so sheets written by a test are found by their bare
    // names; the fixtures remain available behind it.
    void SetUp() override {
        SceneTest::SetUp();
        files().setSearchPaths({writable.string(), fixtureDir().string()});
    }

    // Writes base.png and base.plist, with one frame named after the base that covers the whole
    // picture. A failed ASSERT here leaves only this helper, not the test that called it.
    void writeSheet(const std::string& base) {
        engine::Image image;
        image.width = 4;
        image.height = 4;
        // Four bytes for each of 16 pixels. 0x5A has two different halves, so four bits per
        // channel could not hold it: they would come back as 0x55 or 0xAA.
        image.pixels.assign(4 * 4 * 4, 0x5A);
        ASSERT_TRUE(files().writeDataToFile(image.encodePng(), (writable / (base + ".png")).string()));
        const std::string plist =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
            "<key>texture</key><string>" +
            base + ".png</string><key>frames</key><dict><key>" + base +
            "_frame.png</key><dict><key>rect</key><array><integer>0</integer>"
            "<integer>0</integer><integer>4</integer><integer>4</integer></array></dict>"
            "</dict></dict></plist>\n";
        ASSERT_TRUE(files().writeStringToFile(plist, (writable / (base + ".plist")).string()));
    }

    // A loader that records when it starts and finishes only when told.
    LoaderInfo manual(int id) {
        LoaderInfo info;
        // The id is copied because the loader runs after this function has returned. It keeps the
        // address of the queue's flag, which must therefore stay in place until the load has
        // finished.
        info.loader = [this, id](bool& done) {
            starts.push_back({id, frame});
            pending.push_back(&done);
        };
        return info;
    }

    void stepCounting(int frames) {
        for (int i = 0; i < frames; ++i) {
            // Counted up before the step, so a loader started during that step records the number
            // of the current frame.
            ++frame;
            host.step(1);
        }
    }

    struct Start {
        int id;
        int frame;
    };
    std::vector<Start> starts;
    std::vector<bool*> pending;
    int frame = 0;
    int finished = 0;
};

// Only one load may run, and the finishing call comes once, after the last load has been removed.
TEST_F(LoaderQueueTest, OneLoadIsInFlightAndTheFinishingCallComesOnce) {
    LoaderQueue* queue = LoaderQueue::getInstance();
    for (int id = 0; id < 3; ++id) queue->addResources(manual(id));
    queue->start([this] { ++finished; });
    stepCounting(1);
    ASSERT_EQ(starts.size(), 1u);
    stepCounting(5);
    EXPECT_EQ(starts.size(), 1u) << "the next load waits for the first";

    // Setting the flag does not start the next load at once: one frame removes the finished load
    // and a later one starts its successor, hence a gap of at least two.
    for (int id = 1; id < 3; ++id) {
        *pending.back() = true;
        const int doneAt = frame;
        stepCounting(3);
        ASSERT_EQ(starts.size(), static_cast<std::size_t>(id + 1));
        EXPECT_GE(starts.back().frame - doneAt, 2) << "removed one frame, started the next";
    }
    *pending.back() = true;
    // The same two steps end the queue: the first frame removes the last load, the second finds
    // nothing left and calls back.
    stepCounting(1);
    EXPECT_EQ(finished, 0);
    stepCounting(1);
    EXPECT_EQ(finished, 1);
    stepCounting(10);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(queue->isRunning());
}

// Even with nothing to load, the callback must not run inside start, so callers can finish their
// own set-up first.
TEST_F(LoaderQueueTest, AnEmptyQueueFinishesInTheNextFrame) {
    LoaderQueue::getInstance()->start([this] { ++finished; });
    EXPECT_EQ(finished, 0);
    stepCounting(1);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(LoaderQueue::getInstance()->isRunning());
}

TEST_F(LoaderQueueTest, ASixteenBitSheetIsFollowedByAnAutomaticOne) {
    writeSheet("small");
    writeSheet("large");
    // The flag true asks for 16-bit textures. The sheet that follows has to be decoded in the
    // automatic format again, so the setting must not leak from one load to the next.
    AsyncLoader::addSprite("small.plist", true);
    AsyncLoader::addSprite("large.plist", false);
    AsyncLoader::start([this] { ++finished; });
    ASSERT_TRUE(host.stepUntil([this] { return finished > 0; })) << "the sheets decode on a worker thread";
    ASSERT_EQ(finished, 1);
    auto* textures = engine::TextureCache::getInstance();
    ASSERT_NE(textures->getTextureForKey("small.png"), nullptr);
    ASSERT_NE(textures->getTextureForKey("large.png"), nullptr);
    EXPECT_EQ(textures->getTextureForKey("small.png")->getPixelFormat(), engine::PixelFormat::RGBA4444);
    EXPECT_EQ(textures->getTextureForKey("large.png")->getPixelFormat(), engine::PixelFormat::RGBA8888);
    // The default format is shared by every later texture, so it must be back at Auto when the
    // queue is done.
    EXPECT_EQ(engine::Texture2D::getDefaultPixelFormat(), engine::PixelFormat::Auto);
    EXPECT_NE(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("small_frame.png"), nullptr);

    // Unloading must drop both the frames and the texture; a frame left in the cache would still
    // be found by name.
    LoadingUtil::unloadPlist("small.plist");
    EXPECT_EQ(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("small_frame.png"), nullptr);
    EXPECT_EQ(textures->getTextureForKey("small.png"), nullptr);
}

}  // namespace
}  // namespace scene_test
