/*
 * Builds the menu as a node added to the running scene, from a process-wide list of commands that
 * lives apart from any menu. Opening copies the list into one button per entry inside a scroll
 * view; a click runs the entry's command and then closes the menu, and a touch elsewhere just
 * closes it. No pointer to an open menu is kept: it is found by name among the scene's children,
 * so a scene change leaves nothing stale. The desktop shortcut adds a key listener and, on
 * request, a scheduled check that waits for the first scene.
 */
#include "game/app/DebugMenu.h"

#include <array>
#include <utility>

#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerKeyboard.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ScrollView.h"
#include "game/app/DebugMenuCommands.h"
#include "game/base/RapidEventManager.h"
#include "game/ui/ButtonBase.h"
#include "game/ui/UIHelper.h"

namespace {

engine::Director& theDirector() { return *engine::Director::getInstance(); }

constexpr std::array<engine::Color3B, 6> kRowColors{{
    {97, 187, 70},
    {253, 184, 39},
    {245, 130, 31},
    {224, 58, 62},
    {150, 61, 151},
    {0, 157, 220},
}};

// getRowButton finds the scroll view again by this name.
constexpr const char* kRowsName = "debug menu rows";
constexpr float kLabelFontSize = 32.0f;
constexpr float kLabelLeft = 10.0f;
constexpr float kLabelPadding = 20.0f;
const engine::Color4B kLabelColor{255, 255, 255, 255};
const engine::Color4B kLabelOutlineColor{0, 0, 0, 255};

constexpr const char* kOpenAtStartKey = "debug menu at start";

// Created on first use, so registering a command does not depend on the order in which static
// objects are initialised.
std::vector<DebugMenuInfo>& commandList() {
    static std::vector<DebugMenuInfo> list;
    return list;
}

// Accepts a null scene, which is what the director gives before one runs, and answers null for it
// as for a scene without a menu.
engine::Node* openMenuOf(engine::Scene* scene) {
    return scene ? scene->getChildByName(DebugMenu::kName) : nullptr;
}

void toggleMenu() {
    if (engine::Node* open = openMenuOf(theDirector().getRunningScene())) {
        open->removeFromParent();
    } else {
        DebugMenu::showDebugMenu();
    }
}

}  // namespace

void DebugMenu::addDebugCommands(const std::string& name, std::function<void()> command) {
    commandList().push_back({name, std::move(command)});
}

const std::vector<DebugMenuInfo>& DebugMenu::getDebugCommands() { return commandList(); }

DebugMenu* DebugMenu::showDebugMenu() {
    engine::Scene* scene = theDirector().getRunningScene();
    if (scene == nullptr) {
        engine::logWarning("DebugMenu: no running scene to show the menu over");
        return nullptr;
    }
    DebugMenu* menu = create();
    // Does not look for a menu that is already open; the key handler and the start check do that
    // before they call.
    scene->addChild(menu, kZOrder, kName);
    return menu;
}

engine::Color3B DebugMenu::getRowColor(int row) {
    const auto count = static_cast<int>(kRowColors.size());
    // The second modulo keeps negative rows in range: -1 % 6 is -1, plus 6 is 5, so row -1 takes
    // the last colour. Row 7 gives 1, then 7, then 1 again.
    return kRowColors[static_cast<std::size_t>(((row % count) + count) % count)];
}

DebugMenu* DebugMenu::create() {
    auto* menu = new DebugMenu();
    if (!menu->init()) {
        // Deleted directly because it has not been handed to the autorelease pool yet.
        delete menu;
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

bool DebugMenu::init() {
    if (!Node::init()) return false;
    // A copy: a command may register more commands while the menu is open.
    const std::vector<DebugMenuInfo> entries = commandList();
    const int count = static_cast<int>(entries.size());
    const float height = theDirector().getWinSize().height;

    // The view is as high as the window, while the content grows with the list: eight commands
    // make it 8 * 60 = 480 high.
    engine::ScrollView* rows =
        UIHelper::makeScrollView({kWidth, height}, {kWidth, static_cast<float>(count) * kRowHeight});
    rows->setName(kRowsName);
    rows->setPosition(0.0f, 0.0f);
    addChild(rows);
    for (int row = 0; row < count; ++row) {
        rows->addChild(makeRowButton(row, count, entries[static_cast<std::size_t>(row)]));
    }

    // Asked after the rows and the scroll view, so only touches outside them get here.
    auto* outside = engine::EventListenerTouchOneByOne::create();
    outside->setSwallowTouches(true);
    outside->onTouchBegan = [this](engine::Touch*, engine::Event*) {
        close();
        // Claiming the touch, together with swallowing, keeps the tap that closes the menu from
        // also reaching the game below.
        return true;
    };
    theDirector().getEventDispatcher()->addEventListenerWithSceneGraphPriority(outside, this);
    return true;
}

ButtonBase* DebugMenu::makeRowButton(int row, int rowCount, const DebugMenuInfo& entry) {
    ButtonBase* button = ButtonBase::create();
    // The tag is the row index, by which getRowButton looks the button up.
    button->setTag(row);

    engine::Label* label = engine::Label::createWithSystemFont(entry.name, "", kLabelFontSize);
    label->setTextColor(kLabelColor);
    label->enableOutline(kLabelOutlineColor, 1);
    label->setAnchorPoint({0.0f, 0.5f});
    label->setPosition(kLabelLeft, kRowHeight / 2.0f);
    button->addChild(label, 1);

    const engine::Color3B color = getRowColor(row);
    // The coloured strip is as wide as its text plus the padding, not as the menu: a label 100
    // wide gives a strip of 120. The touch area below takes the same size, so a tap to the right
    // of a short name misses the row.
    engine::LayerColor* view = engine::LayerColor::create(
        {color.r, color.g, color.b, 255}, label->getContentSize().width + kLabelPadding, kRowHeight);
    view->setAnchorPoint({0.0f, 0.0f});
    button->setNormalView(view);
    button->setTouchArea(view->getContentSize(), {0.0f, 0.0f});

    // The command is copied into the callback because the entry belongs to a local list in init
    // that is gone by the time of a click.
    button->setCallBack([this, command = entry.command](engine::Node*) {
        // The command may add panels to the scene or destroy what it likes; the menu goes after.
        if (command) command();
        close();
    });
    button->setPosition(UIHelper::getNodePosInGrid(row, rowCount, 1, kWidth, kRowHeight, {0.0f, 0.0f}) +
                        engine::Vec2(0.0f, 1.0f));
    // A drag that starts on a row still scrolls the column.
    button->setSwallowTouch(false);
    return button;
}

void DebugMenu::close() {
    // Closing from inside one of its own touch handlers: the menu lives to the end of the frame.
    retain();
    // Pays back the retain above, but later. The retain has to come before the removal, which may
    // drop the last other reference.
    autorelease();
    removeFromParent();
}

void DebugMenu::onExit() {
    // Listeners are registered under their owner's address, so they must be gone before this node
    // can be destroyed.
    RapidEventManager::getInstance()->removeAllEventListenersByOwner(this);
    Node::onExit();
}

ButtonBase* DebugMenu::getRowButton(int row) const {
    auto* rows = dynamic_cast<engine::ScrollView*>(getChildByName(kRowsName));
    if (rows == nullptr) return nullptr;
    // The buttons are looked up in the inner container, the part that scrolls; a tag that no row
    // carries gives null.
    return dynamic_cast<ButtonBase*>(rows->getInnerContainer()->getChildByTag(row));
}

void DebugMenu::installDesktopShortcut(bool openAtStart) {
    static bool commandsRegistered = false;
    // The global function appends its commands on each call, so a second install without this
    // guard would list them twice. The leading :: picks that function over the member of the same
    // name.
    if (!commandsRegistered) {
        commandsRegistered = true;
        ::addDebugCommands();
    }

    engine::Director& director = theDirector();
    // Not bound to a node: the key works over every scene the program runs.
    static engine::RefPtr<engine::EventListenerKeyboard> shortcut;
    // With the old listener still in place one key press would toggle twice, opening the menu and
    // closing it at once.
    if (shortcut) director.getEventDispatcher()->removeEventListener(shortcut.get());
    shortcut = engine::EventListenerKeyboard::create();
    shortcut->onKeyPressed = [](engine::KeyCode key, engine::Event*) {
        if (key == kDesktopKey) toggleMenu();
    };
    director.getEventDispatcher()->addEventListenerWithFixedPriority(shortcut.get(), 1);

    if (!openAtStart) return;
    // Only the address is used, to identify the scheduled check; being static, it stays valid and
    // needs no capture.
    static const int startTarget = 0;
    director.getScheduler()->schedule(
        [](float) {
            engine::Director& now = theDirector();
            // Runs on each update until a scene exists. Returning before the unschedule is what
            // keeps the check alive meanwhile.
            if (now.getRunningScene() == nullptr) return;
            now.getScheduler()->unschedule(kOpenAtStartKey, &startTarget);
            // The key may have opened the menu before this check got its turn; a second one would
            // lie on top of it.
            if (openMenuOf(now.getRunningScene()) == nullptr) showDebugMenu();
        },
        &startTarget, 0.0f, engine::kRepeatForever, 0.0f, false, kOpenAtStartKey);
}
