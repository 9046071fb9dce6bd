// The script runner on a plain scene: what each command does to the host and what it logs.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <stdlib.h>  // Required for: lrand48()

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "apps/quarrow-sim/ScriptRunner.h"
#include "apps/quarrow-sim/SimSession.h"
#include "engine/base/Clock.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerKeyboard.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "game/base/RapidEventManager.h"
#include "game/base/SdkBridge.h"
#include "game/ui/ButtonBase.h"

namespace sim {
namespace {

// A scene that answers every kind of input with an event: a button "ok" labelled "Go on", a
// touch catcher behind it that reports where it was touched (and a random number, so that the
// seed shows), and the back key.
void runPlainScene() {
    engine::Scene* scene = engine::Scene::create();

    ButtonBase* button = ButtonBase::create();
    button->setName("ok");
    engine::Label* label = engine::Label::create();
    label->setString("Go on");
    button->setNormalView(label);
    // The area is 80 by 40 around the position (100, 100), so it covers x 60 to 140 and y 80 to
    // 120. The scripted tap at (10, 20) misses it and reaches the catcher.
    button->setTouchArea({80.0f, 40.0f}, {0.5f, 0.5f});
    button->setClickSound("");
    button->setPosition({100.0f, 100.0f});
    button->setCallBack([](engine::Node*) { sendEventByName("ok clicked"); });
    // Order 2 puts the button in front of the catcher at order 1, so it is offered a touch first.
    // In the first test "ok clicked@31" therefore has no "touched@31" beside it.
    scene->addChild(button, 2);

    // Gives the scene a name that exists but must not be found: "button hidden" has to fail with
    // the same message as a name that no node has.
    ButtonBase* hidden = ButtonBase::create();
    hidden->setName("hidden");
    hidden->setTouchArea({80.0f, 40.0f}, {0.5f, 0.5f});
    hidden->setVisible(false);
    scene->addChild(hidden, 2);

    engine::Node* catcher = engine::Node::create();
    scene->addChild(catcher, 1);
    auto* touches = engine::EventListenerTouchOneByOne::create();
    touches->onTouchBegan = [](engine::Touch* touch, engine::Event*) {
        // The order of the data matters to the tests: x is data[0], y is data[1], and the random
        // number comes last.
        RapidEvent* event = RapidEvent::create("touched", touch->getLocation().x);
        event->addData(touch->getLocation().y);
        event->addData(static_cast<std::int32_t>(lrand48() % 1000));
        RapidEventManager::getInstance()->sendEvent(event);
        // Claims the touch, so that its end comes back to this listener and is sent as "released".
        return true;
    };
    touches->onTouchEnded = [](engine::Touch*, engine::Event*) { sendEventByName("released"); };
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [](engine::KeyCode key, engine::Event*) {
        if (key == engine::KeyCode::Back) sendEventByName("back pressed");
    };
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    dispatcher->addEventListenerWithSceneGraphPriority(touches, catcher);
    dispatcher->addEventListenerWithSceneGraphPriority(keys, catcher);

    engine::Director::getInstance()->runWithScene(scene);
    // Passes what the script's "callback" command delivers on to the event bus, under the same
    // name, so that it shows up in the log as an event.
    SDK_Set_CallBack([](const std::string& name, const std::string& data) {
        RapidEventManager::getInstance()->sendEvent(RapidEvent::create(name, data));
    });
}

// Plays a script in a fresh session and returns its log, one parsed document for each line. The
// start function builds the scene and must do so before the runner reads its first command, since
// input needs something to land on.
std::vector<rapidjson::Document> runScript(const std::string& script, SimOptions options = {},
                                           const std::function<void()>& start = runPlainScene) {
    std::string text;
    {
        // The session uses the writer and the runner uses the session, so they are declared in
        // that order and destroyed in reverse. The text is declared outside the block and outlives
        // all three; it is parsed only once they are gone.
        JsonLinesWriter writer([&text](std::string_view line) { text += line; });
        SimSession session(options, writer);
        session.launch(start);
        ScriptRunner runner(session);
        std::istringstream input(script);
        runner.runLines(input);
    }
    // Comes after the session has ended and before another test can launch its own, because the
    // sdk's state is not part of the session object.
    sdk::resetForTesting();
    std::vector<rapidjson::Document> lines;
    std::istringstream output(text);
    for (std::string line; std::getline(output, line);) {
        rapidjson::Document document;
        document.Parse(line.c_str());
        EXPECT_FALSE(document.HasParseError()) << line;
        lines.push_back(std::move(document));
    }
    return lines;
}

// The line must have a "type" string, as RapidJSON asserts on a missing member.
std::string typeOf(const rapidjson::Document& line) { return line["type"].GetString(); }

// The lines of one type, as "name@frame" for events and "action@frame" for input.
std::vector<std::string> summary(const std::vector<rapidjson::Document>& lines, const std::string& type) {
    std::vector<std::string> out;
    for (const auto& line : lines) {
        if (typeOf(line) != type) continue;
        // Takes the action if there is one, then the name, and the message last, which is how
        // error lines show their text.
        const char* what = line.HasMember("action") ? line["action"].GetString()
                           : line.HasMember("name") ? line["name"].GetString()
                                                    : line["message"].GetString();
        out.push_back(std::string(what) + "@" + std::to_string(line["frame"].GetInt64()));
    }
    return out;
}

// The result points into the given vector, so keep the lines in a variable while using it. Null
// means that no event has this name.
const rapidjson::Document* firstEvent(const std::vector<rapidjson::Document>& lines,
                                      const std::string& name) {
    for (const auto& line : lines) {
        if (typeOf(line) == "event" && line["name"].GetString() == name) return &line;
    }
    return nullptr;
}

TEST(ScriptRunner, CommandsBecomeInputAtTheirFrames) {
    const auto lines = runScript(
        "# touches\n"
        "wait 0.5\n"
        "tap 10 20\n"
        "frames 1\n"
        "button Go on\n"
        "frames 1\n"
        "button ok\n"
        "back\n"
        "taps 3 6\n"
        "hold 0.25\n");
    // A frame lasts 1/60 s, so "wait 0.5" ends at frame 30. "button" and "back" use up no frames,
    // which is why "back" and the first of the taps share frame 32. Six taps a second are 60 / 6 =
    // 10 frames apart: 32, 42, 52. The gap after the last tap is waited out too, so the hold
    // begins at 62 and ends 0.25 * 60 = 15 frames later, at 77.
    EXPECT_EQ(summary(lines, "input"),
              (std::vector<std::string>{"tap@30", "button@31", "button@32", "back@32", "tap@32", "tap@42",
                                        "tap@52", "down@62", "up@77"}));
    // Each event carries the frame of the input that caused it, so input takes effect at once and
    // not at the next frame. "Go on" finds the button by its label and "ok" by its node name; both
    // click the same one.
    EXPECT_EQ(
        summary(lines, "event"),
        (std::vector<std::string>{"touched@30", "released@30", "ok clicked@31", "ok clicked@32",
                                  "back pressed@32", "touched@32", "released@32", "touched@42", "released@42",
                                  "touched@52", "released@52", "touched@62", "released@77"}));
    const auto* touched = firstEvent(lines, "touched");
    ASSERT_NE(touched, nullptr);
    EXPECT_EQ((*touched)["data"][0].GetDouble(), 10.0);
    EXPECT_EQ((*touched)["data"][1].GetDouble(), 20.0);
    // A button is pressed in the middle of its touch area.
    for (const auto& line : lines) {
        if (typeOf(line) == "input" && std::string(line["action"].GetString()) == "button") {
            EXPECT_EQ(line["x"].GetDouble(), 100.0);
            EXPECT_EQ(line["y"].GetDouble(), 100.0);
        }
    }
    // The last line is the release caused by the end of the hold: finishing the script adds no
    // closing line of another type.
    EXPECT_EQ(typeOf(lines.back()), "event");
}

TEST(ScriptRunner, BadLinesAndMissingButtonsAreReportedAndSkipped) {
    const auto lines = runScript(
        "jump 3\n"
        "button hidden\n"
        "button nobody\n"
        "tap\n"
        "frames x\n");
    // A refused command uses up no frames, so all four errors are stamped with frame 0.
    EXPECT_EQ(summary(lines, "error"),
              (std::vector<std::string>{"unknown command \"jump\"@0",
                                        "no shown button is named or labelled \"hidden\"@0",
                                        "no shown button is named or labelled \"nobody\"@0",
                                        "frames takes a whole number of frames, 0 or more@0"}));
    std::vector<long> errorLines;
    for (const auto& line : lines) {
        if (typeOf(line) == "error") errorLines.push_back(line["line"].GetInt64());
    }
    EXPECT_EQ(errorLines, (std::vector<long>{1, 2, 3, 5}));
    // The tap in between still ran, at the window's centre.
    EXPECT_EQ(summary(lines, "input"), (std::vector<std::string>{"tap@0"}));
}

TEST(ScriptRunner, CallbacksReachTheBusAndQuitEndsTheScript) {
    const auto lines = runScript(
        "callback replayDialog confirm\n"
        "state\n"
        "quit\n"
        "tap\n");
    // The three lines are the callback, the event it causes and the state. "quit" ends the script
    // before the last tap, which would have added more.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(typeOf(lines[0]), "callback");
    EXPECT_STREQ(lines[0]["data"].GetString(), "confirm");
    const auto* event = firstEvent(lines, "replayDialog");
    ASSERT_NE(event, nullptr);
    EXPECT_STREQ((*event)["data"][0].GetString(), "confirm");
    EXPECT_EQ(typeOf(lines[2]), "state");
    EXPECT_STREQ(lines[2]["playState"].GetString(), "title");
}

TEST(ScriptRunner, MutedAndSilencedEventsAreNotPrinted) {
    SimOptions muted;
    muted.mutedEvents = {"released"};
    // Muting goes by event name: the tap still reports "touched", and only its "released" is left
    // out.
    EXPECT_EQ(summary(runScript("tap\n", muted), "event"), (std::vector<std::string>{"touched@0"}));
    SimOptions silent;
    silent.events = false;
    EXPECT_TRUE(summary(runScript("tap\n", silent), "event").empty());
}

// Turns the parsed log back into one text, so that two runs are compared in full, with their
// stamps and data.
std::string textOf(const std::vector<rapidjson::Document>& lines) {
    std::string text;
    for (const auto& line : lines) text += toJsonText(line) + "\n";
    return text;
}

TEST(ScriptRunner, TheSameSeedAndScriptGiveTheSameLog) {
    const std::string script = "tap\nwait 1\ntaps 5 10\nstate\n";
    SimOptions seeded;
    seeded.seed = 7;
    const std::string first = textOf(runScript(script, seeded));
    EXPECT_EQ(textOf(runScript(script, seeded)), first);
    SimOptions other;
    other.seed = 8;
    // Both runs get the same input at the same frames. The random number in each "touched" event
    // makes the seed visible: six touches with numbers from 0 to 999 practically cannot all agree
    // by chance.
    EXPECT_NE(textOf(runScript(script, other)), first);
}

// The plain scene, and every frame that runs sends "frame" with the wall clock's seconds since
// the start.
void runTickingScene() {
    runPlainScene();
    // Only the address is used, as the target under which the callback is scheduled. It is static
    // so that the address stays valid after this function returns.
    static int target;
    // Captured by value, so that each frame measures from the same start.
    const double start = engine::Clock::wallSeconds();
    engine::Director::getInstance()->getScheduler()->scheduleUpdate(&target, 0, false, [start](float) {
        RapidEventManager::getInstance()->sendEvent(
            RapidEvent::create("frame", static_cast<float>(engine::Clock::wallSeconds() - start)));
    });
}

TEST(ScriptRunner, InTheBackgroundNoFrameRunsButTheClockGoesOn) {
    const auto lines = runScript(
        "frames 2\n"
        "background\n"
        "frames 60\n"
        "background\n"
        "foreground\n"
        "frames 1\n"
        "foreground\n",
        {}, runTickingScene);
    // "frames 2" runs frames 0 and 1, so the app goes to the background at 2. The next 60 frames
    // are counted but send no "frame" event, and the count stands at 62 on return. Asking for the
    // state the app is already in is logged as an error, not as input.
    EXPECT_EQ(summary(lines, "input"), (std::vector<std::string>{"background@2", "foreground@62"}));
    EXPECT_EQ(summary(lines, "error"), (std::vector<std::string>{"the app is in the background already@62",
                                                                 "the app is in the foreground already@63"}));
    EXPECT_EQ(summary(lines, "event"), (std::vector<std::string>{"frame@0", "frame@1", "frame@62"}));
    std::vector<double> clock;
    for (const auto& line : lines) {
        if (typeOf(line) == "event") clock.push_back(line["data"][0].GetDouble());
    }
    ASSERT_EQ(clock.size(), 3u);
    // From frame 1 to frame 62 is 61 steps, so 61/60 s or about 1.017 s must pass. A clock that
    // stopped in the background would show far less than a second.
    EXPECT_NEAR(clock[2] - clock[1], 61.0 / 60.0, 1e-3) << "the second in the background counts";
}

}  // namespace
}  // namespace sim
