// The template part of SceneNodes.h.
#pragma once

#include "engine/scene/Node.h"
#include "game/ui/DialogHelper.h"

template <typename DialogType>
void scene_nodes::openDialog(engine::Node* parent) {
    if (!parent) return;
    DialogHelper::open(DialogType::create(), parent);
}
