// The tool badge above the diggers: the level of the current tool and the life bar, which
// shows the charge towards the next level once the tool is overcharged.
#pragma once

#include "engine/scene/Node.h"

namespace engine {
class ProgressTimer;
class Sprite;
}  // namespace engine
class Prop;

class LevelView : public engine::Node {
public:
    static constexpr const char* kBlinkName = "blink";
    // The badge of the last tool of the chain.
    static constexpr const char* kTopBadge = "lv5";
    // The badge and bar blink while the tool falls back within this many seconds.
    static constexpr float kWarningSeconds = 3.0f;

    static LevelView* create();
    bool init() override;

    // The badge of the current tool, popping in for every tool but the first.
    void setLevel();
    // Place, bar and blinking from the current tool, once per frame.
    void updateProgress();

    engine::Sprite* getLabel() const { return _label; }
    engine::Sprite* getBackground() const { return _background; }
    engine::ProgressTimer* getProgress() const { return _progress; }

protected:
    LevelView() = default;

private:
    void setBlinking(bool blinking);
    // Until the overcharge is lost, or until the tool wears out; infinite for a tool that lasts.
    static float secondsBeforeFallBack(const Prop& tool);

    engine::Sprite* _label = nullptr;
    engine::Sprite* _background = nullptr;
    engine::ProgressTimer* _progress = nullptr;
};
