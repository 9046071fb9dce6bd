// The end of the map: the world slides up, the HUD leaves, the explosion and the closing lines
// play, then the quit and replay buttons come.
#include <string>
#include <vector>

#include "engine/action/Actions.h"
#include "engine/armature/Armature.h"
#include "engine/base/Director.h"
#include "engine/scene/Label.h"
#include "game/audio/Sound.h"
#include "game/base/RapidEventManager.h"
#include "game/base/SdkBridge.h"
#include "game/base/TypedEvents.h"
#include "game/base/WinPos.h"
#include "game/data/FontStyle.h"
#include "game/data/I18N.h"
#include "game/data/UserData.h"
#include "game/nodes/CustomActions.h"
#include "game/online/DepthRank.h"
#include "game/online/TraceMsgSender.h"
#include "game/scene/GameScene.h"
#include "game/scene/QuitQuestion.h"
#include "game/ui/ButtonBase.h"
#include "game/ui/NativeConfirm.h"
#include "game/ui/SceneNodes.h"
#include "game/world/DigWorld.h"
#include "game/world/GameControlor.h"
#include "game/world/MapControlor.h"

namespace {

// Stages the ending as one burst of calls whose later steps run from delayed actions.
// showFinalScene uploads the rank data, clears the map and HUD, queues the explosion and the text,
// and saves the position without waiting for any of it. Its last timed action calls addEndButtons,
// with a delay that grows with the number of text lines. From there control rests with the player:
// quit goes to QuitQuestion, while replay asks first and only a confirmed answer reaches the
// deletion in onReplayAnswer.
constexpr int kFinalZ = 20;
constexpr int kButtonZ = 30;

// Every "\n" ends a line; empty pieces count, and the text after the last one is a line too.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        // start may equal text.size() after a trailing newline, which substr accepts and turns
        // into an empty line. "a\n" therefore gives "a" and "", and an empty text gives a single
        // empty line.
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return lines;
        start = end + 1;
    }
}

// The label and the touch area get the same anchor, so the area that answers touches lies over the
// text. Position, name and callback are left to the caller.
ButtonBase* textButton(const std::string& key, const engine::Vec2& anchor) {
    engine::Label* label = FontStyle::createLabelWithStyle(I18N::getString(key), "B28S");
    label->setAnchorPoint(anchor);
    ButtonBase* button = ButtonBase::create();
    button->setNormalView(label);
    button->setTouchArea(label->getContentSize(), anchor);
    return button;
}

}  // namespace

void GameScene::showFinalScene() {
    DepthRank::getInstance()->uploadData();
    runAction(engine::CallFunc::create([this] { _running = false; }));
    // Without a map view the slide is skipped and the rest of the ending still runs.
    if (engine::Node* mapView = GameControlor::getInstance()->getMapView()) {
        mapView->runAction(engine::EaseQuarticActionIn::create(
            engine::MoveTo::create(kFinalSlideSeconds, WinPos::byAnchor(0.5f, 1.0f))));
    }
    // The frame listeners go before the HUD is told to leave. The bomb button sets its own
    // visibility on this event, which would otherwise go on during its fade.
    RapidEventManager::getInstance()->removeAllEventListenersByTag(events::kUpdateView.name);
    events::send(events::kFinalClean);

    engine::Armature* boom = scene_nodes::createArmature("animation_boom");
    boom->setPosition(WinPos::byAnchor(0.5f, 0.68f));
    boom->setScale(0.75f);
    boom->setVisible(false);
    addChild(boom, kFinalZ);
    boom->getAnimation()->setMovementEventCallFunc(
        [boom](engine::MovementEventType type, const std::string&) {
            // The end of a movement hands over to movement 1, so the explosion is followed by the
            // armature's second animation.
            if (type == engine::MovementEventType::Complete) boom->getAnimation()->playWithIndex(1, -1, 1);
        });
    // The sound hangs on a named frame of the animation, not on a timer, so it stays with the
    // picture if the delay before the explosion changes.
    boom->getAnimation()->setFrameEventCallFunc([](const engine::FrameEvent& event) {
        if (event.name == "boom") DigWorld::hooks().playSound("explode");
    });
    boom->runAction(engine::Sequence::create(
        {engine::DelayTime::create(1.0f), engine::Show::create(), PlayArmature::create("")}));

    const std::vector<std::string> lines = splitLines(I18N::getString("final0"));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        engine::Label* line = FontStyle::createLabelWithStyle(lines[i], "B28S");
        line->setPosition(WinPos::byOffSet(0.5f, 0.32f, 0, -40.0f * static_cast<float>(i)));
        line->setOpacity(0);
        addChild(line, kFinalZ);
        // Line i starts its one-second fade at i + 3 seconds, so the lines appear one after
        // another from the top. With three lines the fades start at 3, 4 and 5 seconds.
        line->runAction(engine::Sequence::create(
            {engine::DelayTime::create(static_cast<float>(i) + 3.0f), engine::FadeTo::create(1.0f, 255)}));
    }
    // The last fade ends at lines.size() + 3 seconds, and the buttons come one second later. With
    // three lines that is 6 and 7 seconds, so a change to the delays above needs the same change
    // here.
    runAction(engine::Sequence::create({engine::DelayTime::create(static_cast<float>(lines.size()) + 4.0f),
                                        engine::CallFunc::create([this] { addEndButtons(); })}));

    UserData* user = UserData::getInstance();
    // The stored flag keeps the trace message to the first completion; a later ending with the
    // same user data skips it.
    if (!user->getBoolByTag("mission completed", false)) {
        user->setBoolByTag("mission completed", true);
        TraceMsgSender::gotProp("mission completed");
    }
    // The end of the map is the player's goal: on disk before anything else can go wrong.
    MapControlor::getInstance()->savePosition(true);
}

// Each button is anchored at the corner it sits in, 10 units from both edges, so a longer
// translation grows towards the middle of the screen and not off it.
void GameScene::addEndButtons() {
    ButtonBase* quit = textButton("quit", {0.0f, 0.0f});
    quit->setPosition(WinPos::byOffSet(0, 0, 10, 10));
    quit->setName("quit");
    quit->setCallBack([](engine::Node*) { QuitQuestion::saveAndQuit(); });
    addChild(quit, kButtonZ);

    ButtonBase* replay = textButton("replay", {1.0f, 0.0f});
    replay->setPosition(WinPos::byOffSet(1, 0, -10, 10));
    replay->setName("replay");
    // The press deletes nothing. It only opens the question, and onReplayAnswer acts on the reply.
    replay->setCallBack([](engine::Node*) {
        native_confirm::ask(events::kReplayDialog.name,
                            {"replayTitle", "replayMessage", "replayCancel", "replayConfirm"});
    });
    addChild(replay, kButtonZ);
}

// Any answer other than "confirm" leaves the saved data alone. The deletion comes before the
// reboot request, so the game does not start again on the old save.
void GameScene::onReplayAnswer(const std::string& answer) {
    if (answer != "confirm") return;
    UserData::getInstance()->deleteSavedData();
    SDK_Call("reboot", "");
}
