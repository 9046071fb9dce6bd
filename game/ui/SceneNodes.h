// Small node recipes the game scene and its HUD share: fading a node out for good, localised
// armature animations, labels that survive a missing font file, and opening a dialog.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Vec2.h"

namespace engine {
class Armature;
class Label;
class Node;
class Scene;
}  // namespace engine

namespace scene_nodes {

// Stops the node's actions, fades it to nothing in `seconds`, then removes it.
void fadeAndRemove(engine::Node* node, float seconds);
// The animation of a localised armature: 0 for Chinese, 1 for every other language.
int languageAnimationIndex();
// Registers "<name>.ExportJson" if needed and makes the armature (empty when unknown).
engine::Armature* createArmature(const std::string& name);
// A bitmap-font label; a font that cannot be read gives an empty TrueType label and a log line.
engine::Label* createBMFontLabel(const std::string& fntFile, const std::string& text);
// A label in a named font style with a black shadow two points down and right, no blur.
engine::Label* createShadowedLabel(const std::string& text, const std::string& styleName);
// Adds the dialog to `parent` at the dialogs' z-order and puts it on the dialog stack; null
// dialogs (a layout that could not be built) are ignored.
template <typename DialogType>
void openDialog(engine::Node* parent);
// Where a dialog opened from outside the game's own screens goes: the running scene's game
// layer, else the scene itself; null when no scene runs.
engine::Node* dialogParentOfRunningScene();
// Tells the game layer apart from the scene's other children. The game scene installs it when it
// builds itself: the UI sits below the scene and does not know its class. Until then no child is
// the game layer.
void setGameLayerTest(std::function<bool(engine::Node* child)> isGameLayer);

}  // namespace scene_nodes

#include "game/ui/SceneNodes.inl"
