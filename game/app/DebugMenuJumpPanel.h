// The developer menu's "jump to" panel: a number field over the running scene; the next touch
// outside the field moves the map position to that number, reaching the items on the way
// silently.
#pragma once

#include <string>

#include "engine/scene/Node.h"

namespace engine {
class TextField;
}

class DebugMenuJumpPanel : public engine::Node {
public:
    static constexpr const char* kName = "debug jump panel";
    static constexpr int kZOrder = 10000;

    // A panel at the centre of the running scene, its placeholder the whole metres of the
    // current map position; null (after a log line) when no scene runs or the game scene has
    // not built its map view yet.
    static DebugMenuJumpPanel* show();
    // The leading integer of the text as the jump target: "" and text without digits give 0.
    static int targetOf(const std::string& text);

    bool init() override;
    engine::TextField* getTextField() const;

protected:
    DebugMenuJumpPanel() = default;

private:
    void jump();
};
