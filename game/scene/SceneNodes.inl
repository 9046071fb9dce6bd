// The template part of SceneNodes.h.
#pragma once

#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "game/ui/Dialog.h"
#include "game/ui/DialogStack.h"

template <typename DialogType>
void scene_nodes::openDialog(engine::Node* parent) {
    if (!parent) return;
    DialogType* dialog = DialogType::create();
    if (!dialog) {
        engine::log("the game scene could not build a dialog to open");
        return;
    }
    parent->addChild(dialog, Dialog::kZOrder);
    DialogStack::getInstance()->push(dialog);
}
