// Opens the dialog of a gift the digger reaches: the dig world's seam for its item dialogs.
#pragma once

#include <string>

#include "game/world/DigWorld.h"

namespace engine {
class Node;
}

// Creates the dialog of the kind, adds it to `parent` at the dialogs' z-order, pushes it on the
// dialog stack and only then gives it its content. Nothing (logged) when it cannot be built.
void openGiftDialog(GiftDialogKind kind, const std::string& parameter, engine::Node* parent);

// Makes the dig world open its gifts through openGiftDialog; the game scene calls it at start.
void installGiftDialogs();
