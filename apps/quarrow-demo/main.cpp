// quarrow-demo: runs a small scene on the headless host and prints what happens, frame by
// frame. It is what `make play` runs until the desktop window exists.
#include <cstdio>

#include "engine/action/Actions.h"
#include "engine/backends/headless/HeadlessHost.h"
#include "engine/base/Director.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/scene/Scene.h"

using namespace engine;

int main() {
    HeadlessHost host;
    const Size design = host.designSize();
    std::printf("Quarrow headless demo: no window yet, so this plays a scene without one.\n");
    std::printf("design area %.0f x %.1f units, frame time %.4f s\n", design.width, design.height, host.frameTime());

    Scene* scene = Scene::create();
    Node* digger = Node::create();
    digger->setContentSize({90, 90});
    digger->setAnchorPoint({0.5f, 0.5f});
    digger->setPosition(design.width / 2, design.height / 2);
    scene->addChild(digger);

    // The touch callback holds a reference to this counter, so it must stay alive while taps can
    // arrive; they are sent from the loop below, inside the same function.
    int strokes = 0;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch*, Event*) {
        ++strokes;
        // Every tap digs ten units deeper, with a little squash.
        digger->runAction(Sequence::create(
            {ScaleTo::create(0.05f, 1.1f, 0.9f), ScaleTo::create(0.05f, 1.0f, 1.0f)}));
        // Runs beside the squash rather than after it, as a separate action. Both take 0.1 s, the
        // squash as two halves of 0.05 s.
        digger->runAction(MoveBy::create(0.1f, {0, -10}));
        // The callback does not look at where the tap landed, so it counts each touch it is given.
        return true;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, digger);

    scene->runAction(Sequence::create({DelayTime::create(1.0f), CallFunc::create([] {
                                           std::printf("one second in: the digger waits for taps\n");
                                       })}));
    host.runScene(scene);

    // Each pass sends 5 taps with 12 frames after each, 60 frames in all. That is one second when
    // the frame time is 1/60 s; the printed seconds rest on it.
    for (int second = 0; second < 3; ++second) {
        for (int tap = 0; tap < 5; ++tap) {
            host.tap({design.width / 2, design.height / 2});
            host.step(12);
        }
        std::printf("after %d s: %d taps, digger at y = %.1f\n", second + 1, strokes, digger->getPositionY());
    }
    std::printf("demo finished after %lu frames\n", Director::getInstance()->getTotalFrames());
    return 0;
}
