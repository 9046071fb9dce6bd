/*
 * Fills a dialog's four effect slots with functions that drive its black layer and its UI
 * container. The zoom preset uses zoomIn for show and pull, and zoomOut for hide and push, with
 * hide also scheduling the removal. Both presets need the container to be set beforehand and keep
 * it invisible until the show effect runs.
 */
#include "game/ui/DialogEffect.h"

#include "engine/action/Actions.h"
#include "engine/core/Log.h"
#include "game/ui/Dialog.h"

namespace {

// Transitions carry this tag so that a new one replaces the one under way, while other actions on
// the same nodes (a layout's own timeline) keep running.
constexpr int kTransitionTag = 0x5a00;

void runTransition(engine::Node* node, engine::Action* action) {
    if (node == nullptr || action == nullptr) return;
    // The old transition has to stop first: a push soon after a show would otherwise leave two
    // actions setting the same scale.
    node->stopActionByTag(kTransitionTag);
    action->setTag(kTransitionTag);
    node->runAction(action);
}

void fadeBlackLayer(Dialog* dialog, int alpha) {
    // The cast keeps eight bits, so alpha must lie within 0 to 255; the default of 168 does.
    runTransition(dialog->getBlackLayer(),
                  engine::FadeTo::create(dialog->getTransSpeed(), static_cast<std::uint8_t>(alpha)));
}

void zoomIn(Dialog* dialog) {
    fadeBlackLayer(dialog, dialog->getBlackLayerAlpha());
    engine::Node* ui = dialog->getUiContainer();
    // Starts from nothing each time, even when a shrink was cut short.
    ui->setScale(0.0f);
    ui->setVisible(true);
    // The easing overshoots full size slightly before settling at 1, which gives the pop.
    runTransition(ui, engine::EaseBackOut::create(engine::ScaleTo::create(dialog->getTransSpeed(), 1.0f)));
}

void zoomOut(Dialog* dialog) {
    fadeBlackLayer(dialog, 0);
    runTransition(dialog->getUiContainer(),
                  engine::EaseExponentialIn::create(engine::ScaleTo::create(dialog->getTransSpeed(), 0.0f)));
}

void removeAfter(Dialog* dialog, float delay) {
    // Runs untagged on the dialog itself, so transitions on the layer and the container do not
    // cancel it.
    dialog->runAction(
        engine::Sequence::create(engine::DelayTime::create(delay), engine::RemoveSelf::create(true)));
}

}  // namespace

void DialogEffect::setZoomEffect(Dialog* dialog) {
    if (dialog == nullptr || dialog->getUiContainer() == nullptr) {
        engine::logWarning("a dialog without its layout cannot zoom");
        return;
    }
    engine::Node* ui = dialog->getUiContainer();
    ui->setScale(0.0f);
    ui->setVisible(false);
    dialog->setShowEffect(zoomIn);
    dialog->setHideEffect([](Dialog* closing) {
        zoomOut(closing);
        // The delay equals the length of the zoom, 0.15 seconds by default, so the dialog goes
        // when the shrink ends.
        removeAfter(closing, closing->getTransSpeed());
    });
    dialog->setPushEffect(zoomOut);
    dialog->setPullEffect(zoomIn);
}

void DialogEffect::setNoneEffect(Dialog* dialog) {
    if (dialog == nullptr || dialog->getUiContainer() == nullptr) {
        engine::logWarning("a dialog without its layout cannot be shown");
        return;
    }
    dialog->getUiContainer()->setVisible(false);
    dialog->setShowEffect([](Dialog* opening) {
        engine::LayerColor* black = opening->getBlackLayer();
        black->setVisible(true);
        black->setOpacity(static_cast<std::uint8_t>(opening->getBlackLayerAlpha()));
        opening->getUiContainer()->setVisible(true);
    });
    dialog->setHideEffect([](Dialog* closing) { removeAfter(closing, kNoneEffectRemoveDelay); });
    // A covered dialog stays visible with its dimming, which is why the pull effect has nothing to
    // restore.
    dialog->setPushEffect([](Dialog*) {});
    dialog->setPullEffect([](Dialog*) {});
}
