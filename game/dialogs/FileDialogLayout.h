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

}  // namespace file_layout
