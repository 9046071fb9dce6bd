// The layout "dial_buff.csb" shared by the tool and buff dialogs: its buttons, its content and
// its show effect, which plays the layout's own animation.
#pragma once

#include <functional>
#include <string>

namespace engine {
class Node;
}
class ButtonBase;
class Dialog;

namespace buff_layout {

inline constexpr const char* kLayout = "dial_buff.csb";
inline constexpr const char* kUseButton = "bgContainer/btn_shi_yong";

struct Built {
    engine::Node* ui = nullptr;
    // The layout node of the use button (now the button's normal view, with its "label").
    engine::Node* useButtonNode = nullptr;
};

// Loads the layout into the dialog; the use button ("use") closes it, the share button shares
// the id `shownId` answers; both wait 0.8 s. A null ui when the layout is missing.
Built build(Dialog* dialog, std::function<std::string()> shownId);
// The zoom preset, shown instead by the layout's own opening animation (after the dialog has
// taken the layout as its UI container).
void installEffects(Dialog* dialog);
// The description text and the icon of `id`.
void fill(engine::Node* ui, const std::string& id);

}  // namespace buff_layout
