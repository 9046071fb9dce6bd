// The layout "dial_file.csb" shared by the saying and diary dialogs.
#pragma once

namespace engine {
class Node;
}
class ButtonBase;
class Dialog;

namespace file_layout {

inline constexpr const char* kLayout = "dial_file.csb";

// Loads the layout into the dialog and makes "btn_yi_yue" its back button, inactive for 0.8 s
// (with "read" in style "Btn" when `relabel`, else with the layout's own label). Null when the
// layout is missing.
engine::Node* build(Dialog* dialog, bool relabel);

// The page's ruled lines, drawn by the game under each line of "description" as it is laid out
// now (the font, and so the line spacing, differs by language), then on down the page at the
// same spacing. Call after every change of the text; replaces the rules drawn before.
inline constexpr const char* kRulesName = "rules";
void ruleLines(engine::Node* ui);

}  // namespace file_layout
