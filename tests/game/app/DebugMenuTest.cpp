// The developer menu over a running dig world: its rows and their colours, how touches open
// commands or close it, the standard commands, the jump panel and the desktop shortcut.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/MessageBox.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextField.h"
#include "game/app/DebugMenu.h"
#include "game/app/DebugMenuCommands.h"
#include "game/app/DebugMenuJumpPanel.h"
#include "game/base/RapidEventManager.h"
#include "game/base/SdkBridge.h"
#include "game/online/UpdateManager.h"
#include "game/ui/ButtonBase.h"
#include "tests/game/world/WorldTestSupport.h"

namespace {

namespace fs = std::filesystem;

// Runs the menu inside the world fixture's scene, with a backend that records each SDK call as
// "command(argument)" and with the message boxes of earlier tests forgotten. The command list is
// shared by the whole test program, so the tests compare against its current size or look entries
// up by name rather than count on fixed positions.
class DebugMenuTest : public world_test::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // The reset comes before the new backend, so that the recorder is what stays installed.
        sdk::resetForTesting();
        sdk::setBackend([this](const std::string& command, const std::string& argument) {
            bridgeCalls.push_back(command + "(" + argument + ")");
            return std::string();
        });
        engine::clearRecordedMessageBoxes();
    }
    void TearDown() override {
        UpdateManager::destoryInstance();
        // Drops the backend, which captures this fixture, before the world is taken down.
        sdk::resetForTesting();
        WorldTest::TearDown();
    }

    // The list is never cleared: the standard set goes in once for the whole test program.
    static void registerStandardCommandsOnce() {
        // A static local is initialised once per program, so later calls do nothing however many
        // tests make them.
        static const bool registered = [] {
            addDebugCommands();
            return true;
        }();
        (void)registered;
    }
    // The command of the first entry of that name.
    static void run(const std::string& name) {
        const auto& list = DebugMenu::getDebugCommands();
        const auto entry =
            std::find_if(list.begin(), list.end(), [&](const DebugMenuInfo& e) { return e.name == name; });
        // A failed ASSERT leaves this helper only; the calling test goes on with its next line.
        ASSERT_NE(entry, list.end()) << name;
        entry->command();
    }
    static int indexOfLast(const std::string& name) {
        const auto& list = DebugMenu::getDebugCommands();
        // Searches from the back, so a test finds the row it has just added even if an older entry
        // has the same name. The index is signed so that the loop can end below zero.
        for (int i = static_cast<int>(list.size()) - 1; i >= 0; --i) {
            if (list[static_cast<std::size_t>(i)].name == name) return i;
        }
        return -1;
    }

    // Looks the menu up by name in the scene, so a closed menu shows as nullptr.
    engine::Node* openMenu() const { return scene->getChildByName(DebugMenu::kName); }
    DebugMenuJumpPanel* openPanel() const {
        return dynamic_cast<DebugMenuJumpPanel*>(scene->getChildByName(DebugMenuJumpPanel::kName));
    }
    // Brings the row into the window and returns a point on it in window coordinates.
    engine::Vec2 showRow(DebugMenu& menu, int row) {
        ButtonBase* button = menu.getRowButton(row);
        // The button sits in the scroll view's inner container, hence two parents up.
        auto* rows = dynamic_cast<engine::ScrollView*>(button->getParent()->getParent());
        // New commands are appended and the first entry is the top row, so the rows a test has
        // just added are at the bottom.
        rows->jumpToBottom();
        host.step(1);
        // Half the height of a 60 high row and close to its left edge, which puts the point on the
        // label.
        return button->convertToWorldSpace({5.0f, 30.0f});
    }

    std::vector<std::string> bridgeCalls;
};

TEST_F(DebugMenuTest, RowsCycleThroughTheSixColoursFromTheTop) {
    // One more row than there are colours, so the palette has to start over within these rows.
    for (int i = 0; i < 7; ++i) DebugMenu::addDebugCommands("colour row " + std::to_string(i), [] {});
    DebugMenu* menu = DebugMenu::showDebugMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(openMenu(), menu);
    EXPECT_EQ(menu->getLocalZOrder(), 10000);

    const std::vector<engine::Color3B> palette = {
        {97, 187, 70}, {253, 184, 39}, {245, 130, 31}, {224, 58, 62}, {150, 61, 151}, {0, 157, 220},
    };
    const int count = static_cast<int>(DebugMenu::getDebugCommands().size());
    ASSERT_GE(count, 7);
    // Checks rows left by other tests as well. With seven rows, row 0 lies at 60 * 6 + 1 = 361 and
    // row 6 at 1, and row 6 has colour 6 % 6 = 0.
    for (int row = 0; row < count; ++row) {
        SCOPED_TRACE(row);
        ButtonBase* button = menu->getRowButton(row);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getNormalView()->getColor(), palette[static_cast<std::size_t>(row % 6)]);
        // The first entry is the top row; rows are 60 apart.
        EXPECT_FLOAT_EQ(button->getPositionY(), 60.0f * static_cast<float>(count - 1 - row) + 1.0f);
        EXPECT_FLOAT_EQ(button->getNormalView()->getContentSize().height, 60.0f);
    }
    // One past the last row gives nullptr, so callers can ask for a row without checking the count
    // first.
    EXPECT_EQ(menu->getRowButton(count), nullptr);
    // Seven rows in a row: the seventh takes the colour of the first again.
    EXPECT_EQ(menu->getRowButton(indexOfLast("colour row 6"))->getNormalView()->getColor(),
              menu->getRowButton(indexOfLast("colour row 0"))->getNormalView()->getColor());
}

TEST_F(DebugMenuTest, TappingARowRunsItsCommandOnceAndClosesTheMenu) {
    int runs = 0;
    DebugMenu::addDebugCommands("tap me", [&runs] { ++runs; });
    DebugMenu* menu = DebugMenu::showDebugMenu();
    const engine::Vec2 point = showRow(*menu, indexOfLast("tap me"));

    host.tap(point);
    host.step(2);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(openMenu(), nullptr);
}

TEST_F(DebugMenuTest, OnlyTouchesOutsideTheColumnCloseTheMenu) {
    int runs = 0;
    DebugMenu::addDebugCommands("do not run", [&runs] { ++runs; });
    DebugMenu* menu = DebugMenu::showDebugMenu();
    const engine::Vec2 onRow = showRow(*menu, indexOfLast("do not run"));

    // Inside the column but right of every label: the scroll view keeps it.
    host.tap({295.0f, onRow.y});
    host.step(1);
    // A touch in the empty part of a row neither closes the menu nor runs the command; the count
    // at the end covers the latter.
    EXPECT_EQ(openMenu(), menu);

    // A drag that starts on a row scrolls instead of clicking.
    host.touchDown(onRow);
    host.touchMove(onRow + engine::Vec2(0.0f, 80.0f));
    host.touchUp(onRow + engine::Vec2(0.0f, 80.0f));
    host.step(1);
    EXPECT_EQ(openMenu(), menu);

    host.tap({500.0f, 500.0f});
    host.step(1);
    EXPECT_EQ(openMenu(), nullptr);
    // Checked once at the end, so it holds for the tap beside the label, the drag and the closing
    // tap together.
    EXPECT_EQ(runs, 0);
}

TEST_F(DebugMenuTest, LeavingTheSceneDropsTheMenusBusListeners) {
    DebugMenu* menu = DebugMenu::showDebugMenu();
    int heard = 0;
    // The listener is registered with the menu as its owner, which is what ties it to the menu's
    // time in the scene.
    RapidEventManager::getInstance()->addEventListener(
        "debug probe", RapidEventListener::create(menu, [&heard](RapidEvent*) { ++heard; }));
    sendEventByName("debug probe");
    // Shows that the listener worked before the removal; otherwise the silence afterwards would
    // prove nothing.
    ASSERT_EQ(heard, 1);

    menu->removeFromParent();
    sendEventByName("debug probe");
    EXPECT_EQ(heard, 1);
}

TEST_F(DebugMenuTest, TheStandardCommandsComeInMenuOrder) {
    const std::size_t before = DebugMenu::getDebugCommands().size();
    // Called directly and not through the once-only helper, because the test needs to see what one
    // call appends. The names may then be in the list twice, which run() copes with by taking the
    // first.
    addDebugCommands();
    const auto& list = DebugMenu::getDebugCommands();
    ASSERT_EQ(list.size(), before + 8);
    std::vector<std::string> names;
    for (std::size_t i = before; i < list.size(); ++i) names.push_back(list[i].name);
    EXPECT_EQ(names, (std::vector<std::string>{"fps toggle", "debug view toggle", "clean process", "jump to",
                                               "snickers", "3m", "update resources", "reboot"}));
}

TEST_F(DebugMenuTest, StandardCommandsReachTheEngineTheBusAndTheBridge) {
    registerStandardCommandsOnce();
    engine::Director* director = engine::Director::getInstance();
    const bool statsBefore = director->isDisplayStats();
    run("fps toggle");
    EXPECT_NE(director->isDisplayStats(), statsBefore);
    // The second toggle also puts the director, which other tests share, back as it was.
    run("fps toggle");
    EXPECT_EQ(director->isDisplayStats(), statsBefore);

    listen({"debug view toggle"});
    run("debug view toggle");
    EXPECT_EQ(events, std::vector<std::string>{"debug view toggle"});

    run("reboot");
    EXPECT_EQ(bridgeCalls, std::vector<std::string>{"reboot()"});

    // The save goes before the restart.
    const fs::path save = fs::path(files().getWritablePath()) / "QuarrowUserData.json";
    std::ofstream(save) << "{}";
    bridgeCalls.clear();
    // Notes at the moment of the call whether the save still exists. Looking at the disk
    // afterwards could not tell a save deleted before the restart from one deleted after it.
    sdk::setBackend([&](const std::string& command, const std::string& argument) {
        bridgeCalls.push_back(command + "(" + argument + ")" +
                              (fs::exists(save) ? " with save" : " without save"));
        return std::string();
    });
    run("clean process");
    EXPECT_EQ(bridgeCalls, std::vector<std::string>{"reboot() without save"});
}

TEST_F(DebugMenuTest, UpdateResourcesShowsTheResultAndDropsTheManager) {
    registerStandardCommandsOnce();
    // No manifest anywhere: the update fails at once.
    run("update resources");
    EXPECT_EQ(engine::recordedMessageBoxes(),
              (std::vector<engine::MessageBoxRecord>{{"Update Fail", "Update Fail"}}));

    struct Case {
        int result;
        const char* text;
    };
    // A result outside the known ones, such as 7, reads as a failure.
    for (const Case c : {Case{0, "Update Fail"}, Case{1, "Update Success"}, Case{2, "Already Up to date"},
                         Case{7, "Update Fail"}}) {
        EXPECT_EQ(debugUpdateResultText(c.result), c.text) << c.result;
    }
}

TEST_F(DebugMenuTest, JumpToMovesTheMapToTheTypedDepthReachingItemsSilently) {
    registerStandardCommandsOnce();
    struct Case {
        const char* typed;
        float expected;
    };
    // A marker that no real expectation can equal, since even "-40" ends at 0.
    constexpr float kTheEnd = -1.0f;  // the map's length, known once the map is built
    // Leading digits count, so "75m" is 75; text without a number and negative depths give 0.
    // Depths beyond the map stop at its end, even one too large for a 32-bit integer.
    const std::vector<Case> cases = {{"", 0.0f},    {"150", 150.0f},  {"abc", 0.0f},           {"75m", 75.0f},
                                     {"-40", 0.0f}, {"250", kTheEnd}, {"99999999999", kTheEnd}};
    for (const auto& caseAsTyped : cases) {
        SCOPED_TRACE(std::string("typed '") + caseAsTyped.typed + "'");
        // Each case gets a fresh world. The test framework has already called SetUp and calls
        // TearDown after the body, so the extra pair in this order keeps the calls balanced.
        TearDown();
        SetUp();
        registerStandardCommandsOnce();
        Case c = caseAsTyped;
        // The length belongs to the world just built, so the marker is replaced here, in a copy of
        // the constant case.
        if (c.expected == kTheEnd) c.expected = static_cast<float>(map().getTotalLength());
        // Starts between two metres: the panel offers the whole ones, so 20.6 shows as "20".
        map().setMapPositionWithDebug(20.6f, true);
        listen({"show bomb button"});
        // Forgets what the set-up and the move to the start left behind, so that the check below
        // sees the jump alone.
        trace.clear();

        run("jump to");
        DebugMenuJumpPanel* panel = openPanel();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->getLocalZOrder(), 10000);
        engine::TextField* field = panel->getTextField();
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->getPlaceHolder(), "20");
        field->insertText(c.typed);

        // Any touch off the field ends the panel with the jump.
        host.tap({30.0f, 30.0f});
        host.step(1);
        EXPECT_FLOAT_EQ(map().getMapPosition(), c.expected);
        EXPECT_EQ(openPanel(), nullptr);
        // Gifts and triggers on the way count as reached, but open nothing and send nothing.
        EXPECT_TRUE(trace.empty()) << trace.front();
        for (const MapItem& item : map().getItems()) {
            // Items at the target depth or deeper are not looked at: after a jump to 75, one at 75
            // is skipped and one at 74 must be reached. Items named "npc" are left out of the
            // check.
            if (item.name == "npc" || static_cast<float>(item.position) >= c.expected) continue;
            EXPECT_TRUE(item.isReached()) << item.name << " at " << item.position;
        }
    }
}

TEST_F(DebugMenuTest, ATapOnTheFieldKeepsThePanelOpen) {
    registerStandardCommandsOnce();
    run("jump to");
    DebugMenuJumpPanel* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    // The point is given in the field's own coordinates and converted, so the tap follows the
    // field wherever the panel puts it.
    host.tap(panel->getTextField()->convertToWorldSpace({150.0f, 15.0f}));
    host.step(1);
    EXPECT_EQ(openPanel(), panel);
    EXPECT_TRUE(panel->getTextField()->isAttached());
}

TEST_F(DebugMenuTest, WithoutAMapViewThereIsNoJumpPanel) {
    // The world still exists but has no view, so show() must refuse with a log line instead of
    // building a panel.
    game().setMapView(nullptr);
    EXPECT_EQ(DebugMenuJumpPanel::show(), nullptr);
    EXPECT_TRUE(logs.contains("no dig world to jump in yet"));
    EXPECT_EQ(openPanel(), nullptr);
}

TEST_F(DebugMenuTest, TheDeveloperKeyOpensAndClosesTheMenuOnTheDesktop) {
    // With false the shortcut is installed and the menu stays closed; with true, further down, the
    // menu opens as well.
    DebugMenu::installDesktopShortcut(false);
    // Taken after the first install, which makes sure that the standard commands are in the list.
    const std::size_t afterFirstInstall = DebugMenu::getDebugCommands().size();
    EXPECT_GE(indexOfLast("update resources"), 0);

    // F1 is the players' help key: it must never reach a menu that can wipe the progress.
    host.pressKey(engine::KeyCode::F1);
    host.step(1);
    EXPECT_EQ(openMenu(), nullptr);
    host.pressKey(DebugMenu::kDesktopKey);
    host.step(1);
    EXPECT_NE(openMenu(), nullptr);
    host.pressKey(DebugMenu::kDesktopKey);
    host.step(1);
    EXPECT_EQ(openMenu(), nullptr);

    // Installing again registers nothing twice, and the key still toggles once per press.
    DebugMenu::installDesktopShortcut(true);
    EXPECT_EQ(DebugMenu::getDebugCommands().size(), afterFirstInstall);
    host.step(1);
    EXPECT_NE(openMenu(), nullptr);
    // A second key listener would toggle twice for this one press and leave the menu open.
    host.pressKey(DebugMenu::kDesktopKey);
    host.step(1);
    EXPECT_EQ(openMenu(), nullptr);
}

}  // namespace
