// A save that fails while the game runs (the disk full, the folder read-only): the player sees
// one notice in their language, play goes on, and the notice goes once a save succeeds again.
#include <atomic>
#include <string>
#include <vector>

#include "engine/scene/Label.h"
#include "game/base/TypedEvents.h"
#include "game/ui/SaveFailedNotice.h"
#include "tests/game/scene/SceneTestSupport.h"

namespace scene_test {
namespace {

class SaveNoticeTest : public SceneTest {
protected:
    // The base set-up runs first because it resets the game's objects and points the file layer at
    // the private folder that the writer below uses.
    void SetUp() override {
        SceneTest::SetUp();
        JsonManager::getInstance()->setFileWriter(
            [this](const engine::Data& bytes, const std::string& path, std::string& reason) {
                // The attempt is counted before the disk is looked at, so refused writes count
                // too. With diskFull set, the && stops before the real write and the save fails.
                ++attempts;
                return !diskFull && files().writeDataToFile(bytes, path, reason);
            });
        // The call hands back the observer it replaces, which TearDown puts back. This observer
        // captures the fixture, so it must not stay installed once the test ends.
        previousObserver = RapidEventManager::getInstance()->setSendObserver([this](const RapidEvent& event) {
            if (event.name == events::kSaveFailed.name || event.name == events::kSaveRecovered.name)
                saveEvents.push_back(event.name);
        });
    }
    void TearDown() override {
        RapidEventManager::getInstance()->setSendObserver(previousObserver);
        SceneTest::TearDown();
    }

    // Looks only at the direct children of the current game scene, afresh at each call, so a
    // second notice would show up as a larger count.
    std::vector<SaveFailedNotice*> notices() const {
        std::vector<SaveFailedNotice*> found;
        for (engine::Node* child : game->getChildren()) {
            if (auto* notice = dynamic_cast<SaveFailedNotice*>(child)) found.push_back(notice);
        }
        return found;
    }
    std::string shownText(SaveFailedNotice* notice) const {
        for (engine::Node* child : notice->getChildren()) {
            if (auto* label = dynamic_cast<engine::Label*>(child)) return label->getString();
        }
        return "";
    }
    // A change of the user data, the frame that hands it to the save thread, the write, and the
    // frame that learns how it went.
    void changeAndSave(int value) {
        user().setIntByTag("totalTouch", value);
        savingFrames();
    }
    // The wait between the two frames makes the result certain: without it the second frame could
    // run before the save thread had finished.
    void savingFrames() {
        host.step(1);
        JsonManager::getInstance()->waitForSaves();
        host.step(1);
    }

    // Used by the save thread.
    std::atomic<bool> diskFull = false;
    std::atomic<int> attempts = 0;
    std::vector<std::string> saveEvents;
    RapidEventManager::SendObserver previousObserver;
};

TEST_F(SaveNoticeTest, OneNoticeWhileSavesFailThenItGoes) {
    startPlaying();
    ASSERT_EQ(notices().size(), 1u);
    SaveFailedNotice* notice = notices().front();
    EXPECT_FALSE(notice->isShowing());
    EXPECT_FALSE(notice->isVisible());

    diskFull = true;
    const float depthBefore = map().getDigPosition();
    const int attemptsBefore = attempts;
    // The values 100 to 104 all differ, so each round has a new change to save.
    for (int i = 0; i < 5; ++i) {
        changeAndSave(100 + i);
        tapScreen();
        host.step(2);
    }
    EXPECT_GE(attempts - attemptsBefore, 5) << "the game keeps trying";
    EXPECT_TRUE(notice->isShowing());
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(shownText(notice), "Progress not saved. Still trying.");
    // Five failed rounds give one event, so it marks the change from working to failing and not
    // each failure.
    EXPECT_EQ(saveEvents, std::vector<std::string>{events::kSaveFailed.name});
    EXPECT_EQ(notices().size(), 1u);
    EXPECT_TRUE(game->getRunning());
    EXPECT_GT(map().getDigPosition(), depthBefore) << "play goes on under the notice";

    diskFull = false;
    changeAndSave(200);
    EXPECT_FALSE(notice->isShowing());
    // The notice stops showing at once but may stay visible while it leaves, so visibility is
    // checked 60 frames later.
    host.step(60);
    EXPECT_FALSE(notice->isVisible());
    EXPECT_EQ(saveEvents, (std::vector<std::string>{events::kSaveFailed.name, events::kSaveRecovered.name}));
    // What was not saved is saved now.
    JsonManager::deleteInstance();
    // With both objects dropped, user() has to load from disk. The default of 0 would come back if
    // the value had never been written.
    UserData::destroyInstance();
    EXPECT_EQ(user().getIntByTag("totalTouch", 0), 200);
}

TEST_F(SaveNoticeTest, ASceneBuiltWhileSavesFailShowsTheNoticeInThePlayersLanguage) {
    user().setStringByTag("language", "de");
    I18N::getInstance()->setLanguageType("de");
    diskFull = true;
    // The language set above is the unsaved change that makes this save happen and fail.
    savingFrames();
    ASSERT_TRUE(user().getSaveFailing());

    // Saving already fails before this scene exists, so its notice has to start from the current
    // state and not wait for the next change.
    startScene();
    ASSERT_EQ(notices().size(), 1u);
    EXPECT_TRUE(notices().front()->isShowing());
    EXPECT_EQ(shownText(notices().front()), "Nicht gespeichert. Neuer Versuch.");
}

}  // namespace
}  // namespace scene_test
